// Track commands while a 64-track song of 500,000 events plays on the
// loopback engine: the time from the tape view's track command to the
// engine playing with the new conditions (mute, solo, boost), median of
// several runs.  Prints mute_ms, solo_ms and boost_ms.
#include "BenchClock.h"
#include "QuietTapeHost.h"
#include "fakes/PlaceholderFactories.h"

#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "shell/TapeHost.h"
#include "song/TSongSchedule.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Measures how long one track command on the tape form takes while the engine plays. FillSong
// spreads note pairs evenly over the tracks, the schedule is built from that song and started on a
// loopback backend, and the form then works on the same song through a host that hands it the
// engine. Each command is timed alone, checked in a track's Condition and followed by its opposite
// before the next one; if a check fails, no times are printed and the exit code is 1.
constexpr int Tracks = 64;
constexpr int PartsPerTrack = 8;
constexpr int BarsPerPart = 8;
constexpr int32_t BarTicks = 384;
constexpr int Events = 500000;
constexpr int Runs = 15;

class TEngineHost : public TQuietTapeHost {
public:
    // Only a reference is kept, so the engine has to outlive the host; main declares the engine
    // first, and locals are destroyed in reverse order.
    explicit TEngineHost(TMidiEngine& engine) : FEngine(engine) {}
    bool IsPlaying() const override { return true; }
    TMidiEngine* Engine() const override { return &FEngine; }

private:
    TMidiEngine& FEngine;
};

void FillSong(TTapeSong& song)
{
    std::mt19937 rng(1);
    const int perPart = Events / (Tracks * PartsPerTrack);
    const int32_t partTicks = BarsPerPart * BarTicks;
    for (int nr = 1; nr <= Tracks; ++nr) {
        TTrackHeader* t = song.Track(nr);
        t->Setup("Track", 2, uint8_t((nr - 1) % 16), 0, 100, 0, nullptr, false);
        for (int p = 0; p < PartsPerTrack; ++p) {
            const int32_t start = p * partTicks;
            TPart* part = t->CreatePartSorted("P", start, p * BarsPerPart, BarsPerPart, 2, start + partTicks - 1);
            const int notes = perPart / 2;
            // A part gets 500000 / 512 = 976 events, so 488 notes, and 3072 / 488 gives a step of
            // 6 ticks. The last note starts at 487 * 6 = 2922, still inside the part. The minimum
            // of 2 keeps a note-off, one tick after its note-on, ahead of the next note-on.
            const int32_t step = std::max(2, partTicks / notes);
            for (int i = 0; i < notes; ++i) {
                const uint8_t key = uint8_t(36 + rng() % 48);
                part->Notes->InsertEvent(i * step % partTicks, 0x90, key, 100);
                part->Notes->InsertEvent(i * step % partTicks + 1, 0x80, key, 0);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so the variable must be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The tape view's windows are the shell's placeholders: the arrangement
    // a list of the used tracks.
    InstallPlaceholderFactories();
    TTapeSong song("bench");
    FillSong(song);
    TPlayRequest request;
    song.PreparePlayRecord(request);

    auto backend = TLoopbackBackend::CreateDefault();
    backend->SetKeepSent(false);
    TMidiEngine engine(std::move(backend));
    TPortSet outputs;
    outputs.set(0);
    engine.EngineOpenPorts(outputs, TPortSet(), -1);
    TSongScheduleBuilder builder;
    engine.EnginePreparePlayback(builder.Build(song, nullptr));
    engine.EngineStart();

    TEngineHost host(engine);
    TTapeForm tape(nullptr, &host);
    tape.resize(1200, 800);
    tape.SetSong(&song);

    bool applied = true;
    auto time = [&](int on, int off, int track, uint8_t bit) {
        const auto t0 = Clock::now();
        tape.DoTrackCommand(on, track, true);
        const double ms = Ms(Clock::now() - t0);
        // Solo shows on the other tracks.
        const int shown = bit == NTC_SoloHide && on == tcSolo ? track % Tracks + 1 : track;
        // Checked after the clock is read, so it adds nothing to the time. Solo on track 57 is
        // looked for on track 58; track 64 would wrap to 1.
        applied = applied && (song.Track(shown)->Condition & bit);
        tape.DoTrackCommand(off, track, true);
        return ms;
    };
    std::vector<double> mute, solo, boost;
    for (int run = 0; run < Runs; ++run) {
        const int track = 1 + run * 4 % Tracks;
        mute.push_back(time(tcMute, tcToggleMute, track, NTC_SoloHide));
        solo.push_back(time(tcSolo, tcUnsolo, track, NTC_SoloHide));
        boost.push_back(time(tcBoostOn, tcBoostOff, track, NTC_BoostTrack));
    }
    engine.EngineStop();
    if (!applied) {
        std::fprintf(stderr, "a command did not reach the song\n");
        return 1;
    }
    std::printf("events: %d\n", Events);
    std::printf("mute_ms: %.3f\n", Median(mute));
    std::printf("solo_ms: %.3f\n", Median(solo));
    std::printf("boost_ms: %.3f\n", Median(boost));
    return 0;
}
