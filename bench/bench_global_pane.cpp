// The global pane on a 64-track song with 10,000 tempo changes, 20,000
// syllables and 5,000 chords, drawn offscreen.  Prints meter_tick_ms (one
// 180 ms tick over 64 strips: every meter falls, then rises again),
// tempo_paint_ms (a full repaint of a 1920 x 300 tempo lane), fill_text_ms
// (the karaoke view filled from the lyrics) and follow_ms (one play
// position report in the karaoke view), each the median of its runs.
// Goals: meter tick and follow under 1 ms, repaint under 16 ms, fill under
// 100 ms.

#include "BenchClock.h"
#include "SongBuilder.h"
#include "fakes/PlaceholderFactories.h"

#include "sequencer/TCtrlRoll.h"
#include "sequencer/TGlobalCtrlForm.h"
#include "sequencer/TMixerWin.h"
#include "shell/TTapeForm.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TStrCounterColl.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Bars = 2000;
constexpr int Tempos = 10000;
constexpr int Syllables = 20000;
constexpr int Chords = 5000;
constexpr int Runs = 30;

template <class F>
double Time(F f)
{
    std::vector<double> runs;
    for (int i = 0; i < Runs; ++i) {
        const auto start = Clock::now();
        f(i);
        runs.push_back(MsSince(start));
    }
    return Median(runs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pane is measured alone: the tape view's other windows are the
    // shell's placeholders.
    InstallPlaceholderFactories();
    TSongBuilder b(96, Bars);
    for (int n = 1; n <= 64; ++n)
        b.Track(n);
    TTapeSong& song = b.Song();
    const int32_t end = Bars * 4 * 96;
    for (int i = 0; i < Tempos; ++i)
        song.GlobalCtrlColl->InsertTempo(i * (end / Tempos), uint16_t(60 + i % 120));
    for (int i = 0; i < Syllables; ++i)
        song.KaraokeList->AddText(i * (end / Syllables), 1, false, i % 12 == 11 ? "\r" : (i % 2 ? "la " : "Sing-"));
    for (int i = 0; i < Chords; ++i)
        song.ChordList->AddText(i * (end / Chords), 1, false, i % 2 ? "F$m7@1" : "C");

    TTapeForm tape(nullptr, nullptr);
    tape.resize(2800, 420);
    auto* pane = new TGlobalCtrlForm(tape);
    pane->ShowView(gvMixer, false);
    pane->resize(64 * 40 + 232, 420);
    pane->LayoutControls();
    pane->SetSong(&song);
    TMixerWin* mixer = pane->Mixer();
    QImage strips(mixer->size(), QImage::Format_RGB32);
    mixer->render(&strips);
    std::printf("strips: %d\n", mixer->StripCount());
    const double meterTick = Time([&](int i) {
        pane->DecayMeters();
        for (int n = 1; n <= 64; ++n)
            pane->SetTrackMeter(n, 60 + (n + i) % 60);
    });

    pane->ShowView(gvTempo, false);
    pane->resize(1920 + 280, 300);
    pane->LayoutControls();
    TCtrlRoll* lane = pane->TempoLane();
    lane->SetZoom(4.0);
    QImage laneImage(lane->size(), QImage::Format_RGB32);
    lane->render(&laneImage);
    const double tempoPaint = Time([&](int) { lane->render(&laneImage); });

    pane->ShowView(gvKaraoke, false);
    const double fill = Time([&](int) { pane->FillTextView(*song.KaraokeList); });
    const double follow = Time([&](int i) { pane->FollowSongPosition((i * 7919 * 96) % end, false); });

    std::printf("meter_tick_ms: %.3f\n", meterTick);
    std::printf("tempo_paint_ms: %.3f\n", tempoPaint);
    std::printf("fill_text_ms: %.3f\n", fill);
    std::printf("follow_ms: %.3f\n", follow);
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}
