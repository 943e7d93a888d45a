// The play schedule of a 64-track song with 500,000 events (note-ons,
// note-offs and controllers in 8 parts per track): the time to build it from
// the song, and to rebuild it after one note was added to one part, as the
// song window does when the song is edited during playback.  Prints the
// median of several runs: build_ms, rebuild_ms, and the events scheduled;
// build_cpu_ms is the processor time of a build, apart from waiting for a
// busy machine.  One builder serves every run, as in the song window:
// first_build_ms is its first build, build_ms the later ones; the *_faults
// lines count the pages first touched (minor page faults), which on a
// loaded machine cost more than the instructions.
#include "BenchClock.h"
#include "song/TSongSchedule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Tracks = 64;
constexpr int PartsPerTrack = 8;
constexpr int BarsPerPart = 8;
constexpr int32_t BarTicks = 384;
constexpr int Events = 500000;
constexpr int PartCount = Tracks * PartsPerTrack;

// Events of the n-th part (0-based), so that all parts make exactly Events.
int EventsOfPart(int n) { return int(int64_t(Events) * (n + 1) / PartCount - int64_t(Events) * n / PartCount); }

void FillSong(TTapeSong &song)
{
    std::mt19937 rng(1);
    const int32_t partTicks = BarsPerPart * BarTicks;
    for (int nr = 1; nr <= Tracks; ++nr) {
        TTrackHeader *t = song.Track(nr);
        t->Setup("Track", 2, uint8_t((nr - 1) % 16), 0, 100, 0, nullptr, false);
        for (int p = 0; p < PartsPerTrack; ++p) {
            const int32_t start = p * partTicks;
            TPart *part = t->CreatePartSorted("P", start, p * BarsPerPart, BarsPerPart, 2, start + partTicks - 1);
            // Two events per note plus a controller every tenth note.
            const int wanted = EventsOfPart((nr - 1) * PartsPerTrack + p);
            const int notes = wanted * 10 / 21 + 2;
            const int32_t step = partTicks / notes;
            int made = 0;
            for (int i = 0; i < notes && made < wanted; ++i) {
                const int32_t tick = i * step;
                const uint8_t key = uint8_t(36 + rng() % 48);
                part->Notes->InsertEvent(tick, 0x90, key, 100);
                ++made;
                if (made < wanted) {
                    part->Notes->InsertEvent(tick + std::max(1, step - 1), 0x80, key, 0);
                    ++made;
                }
                if (i % 10 == 0 && made < wanted) {
                    part->Ctrls->InsertEvent(tick, 0xB0, 1, uint8_t(rng() % 128));
                    ++made;
                }
            }
        }
    }
}

} // namespace

int main()
{
    TTapeSong song("bench");
    FillSong(song);
    TPlayRequest req;
    song.PreparePlayRecord(req);

    // One builder for every run, as the song window keeps one: the first
    // build finds no storage of a schedule before it, later builds do once
    // the previous schedule was let go (playback ended).
    TSongScheduleBuilder builder;
    std::vector<double> build, buildCpu, rebuild;
    std::vector<double> buildFaults, rebuildFaults;
    double firstMs = 0, firstFaults = 0;
    size_t scheduled = 0, first = 0;
    for (int run = 0; run < 8; ++run) {
        const double cpu0 = CpuMs();
        long faults = MinorFaults();
        auto t0 = Clock::now();
        auto s = builder.Build(song, nullptr);
        const double ms = Ms(Clock::now() - t0);
        if (run == 0) {
            firstMs = ms;
            firstFaults = double(MinorFaults() - faults);
            first = s->Events.size();
        } else {
            build.push_back(ms);
            buildCpu.push_back(CpuMs() - cpu0);
            buildFaults.push_back(double(MinorFaults() - faults));
        }
        scheduled = s->Events.size();

        // One edit: a note added to a part of track 17.
        TPart *part = song.GetPart(17, 3);
        part->Notes->InsertEvent(100 + run, 0x90, 90, 64);
        part->Notes->InsertEvent(150 + run, 0x80, 90, 0);
        faults = MinorFaults();
        t0 = Clock::now();
        builder.TrackChanged(17);
        auto r = builder.Rebuild(song, nullptr);
        rebuild.push_back(Ms(Clock::now() - t0));
        rebuildFaults.push_back(double(MinorFaults() - faults));
        if (r->Events.size() != scheduled + 2) {
            std::fprintf(stderr, "rebuild lost events: %zu after %zu\n", r->Events.size(), scheduled);
            return 1;
        }
    }
    std::printf("events: %zu\n", first);
    std::printf("first_build_ms: %.2f\n", firstMs);
    std::printf("first_build_faults: %.0f\n", firstFaults);
    std::printf("build_ms: %.2f\n", Median(build));
    std::printf("build_cpu_ms: %.2f\n", Median(buildCpu));
    std::printf("build_faults: %.0f\n", Median(buildFaults));
    std::printf("rebuild_ms: %.2f\n", Median(rebuild));
    std::printf("rebuild_faults: %.0f\n", Median(rebuildFaults));
    return 0;
}
