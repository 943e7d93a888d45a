// The song analyser on a 16-track song (one part per track over the whole
// song, a few notes per beat and bass lines), at 250 and 500 bars.  Prints
// analyse_ms_250, analyse_ms_500 (medians of five runs) and the chords
// written; the time should grow with the bars, not their square.  Times
// are processor time of this process, so a busy machine does not skew them.
#include "BenchClock.h"

#include "actions/SongAnalyser.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Tracks = 16;
constexpr int Runs = 5;
constexpr int Ppq = 96;
constexpr int BarTicks = 4 * Ppq;
// A I-vi-IV-V progression, one chord a bar.
constexpr int Roots[] = {0, 9, 5, 7};
constexpr bool MinorChord[] = {false, true, false, false};

std::unique_ptr<TTapeSong> MakeSong(int bars)
{
    TickerResolution().SetResolution(Ppq);
    auto song = std::make_unique<TTapeSong>("bench");
    const int32_t end = bars * BarTicks - 1;
    for (int t = 1; t <= Tracks; ++t) {
        TTrackHeader *track = song->Track(t);
        track->Setup("Track", 2, uint8_t(t == 10 ? 11 : t - 1), 0, 100, 0, nullptr, true);
        TPart *part = track->CreatePartSorted("P", 0, 0, bars, 2, end);
        TNoteCounterColl &notes = *part->Notes;
        const bool bass = t % 4 == 0;
        for (int bar = 0; bar < bars; ++bar) {
            const int root = Roots[bar % 4];
            const int third = MinorChord[bar % 4] ? 3 : 4;
            const int chord[] = {root, root + third, root + 7};
            for (int beat = 0; beat < 4; ++beat) {
                const int32_t tick = bar * BarTicks + beat * Ppq;
                if (bass) {
                    const int key = 36 + root + (beat % 2 ? 7 : 0);
                    notes.InsertEvent(tick, 0x90, uint8_t(key), 90);
                    notes.InsertEvent(tick + Ppq - 8, 0x80, uint8_t(key), 0);
                    continue;
                }
                for (int n = 0; n < 2; ++n) {
                    const int key = 60 + chord[(beat + n + t) % 3] + 12 * (t % 2);
                    notes.InsertEvent(tick + n * (Ppq / 2), 0x90, uint8_t(key), 80);
                    notes.InsertEvent(tick + n * (Ppq / 2) + Ppq / 2 - 4, 0x80, uint8_t(key), 0);
                }
            }
        }
    }
    return song;
}

double AnalyseMs(int bars, int &chords)
{
    std::vector<double> runs;
    for (int run = 0; run < Runs; ++run) {
        auto song = MakeSong(bars);
        const double start = CpuMs();
        AnalyseSong(*song, 1, true);
        runs.push_back(CpuMs() - start);
        chords = song->ChordList->Count();
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

// Other bar counts may be given as arguments.
int main(int argc, char **argv)
{
    std::vector<int> sizes = {250, 500};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::max(1, std::atoi(argv[i])));
    }
    for (int bars : sizes) {
        int chords = 0;
        const double ms = AnalyseMs(bars, chords);
        std::printf("analyse_ms_%d: %.1f\nchords_%d: %d\n", bars, ms, bars, chords);
    }
    return 0;
}
