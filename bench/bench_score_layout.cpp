// The generated song laid out into lines of an A4 page's usable width (page
// view, automatic, standard spacing), headless, as the PDF export does;
// then a size sweep from 1,000 to 8,000 bars of a song with the same
// tracks, the same music in every bar and its key changes spread over the
// whole song (so that a song twice as long is the same song twice), with
// the growth of the layout time per doubling (sweep_growth_*).  With
// --lines-alone each line is laid out on its own, outside a walk, as a score
// view relays out one page: each line's start is then searched from its
// part's start.  "--sweep-only BARS" lays out only the sweep's song of that
// many bars, once: for counting the instructions of LayOutLines.

#include "GeneratedSong.h"

#include "base/TConfigFile.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TScoreBase.h"
#include "engraving/TSongWalk.h"
#include "scorelayout/NoteTables.h"
#include "song/TTrackHeader.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include "BenchClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint16_t Ppq = 96;
constexpr int StandardSpacing = 1;
// The size sweep: the song doubled from the first size to the last; a
// layout that grows with the song takes about twice the time a doubling.
constexpr int32_t SweepFirstBars = 1000;
constexpr int32_t SweepLastBars = 8000;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct TLayoutRun {
    int32_t Bars = 0;
    int Staves = 0;
    long Notes = 0;
    std::size_t Lines = 0;
    double SongMs = 0;
    double LayoutMs = 0;
    double LayoutCpuMs = 0;
    long LayoutFaults = 0;
};

long CountNotes(TTapeSong &song)
{
    long notes = 0;
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (const TTrackHeader *t = song.Track(n); t && !t->IsUnusedSlot())
            for (const auto &p : *t->PartList)
                for (int i = 0; i < p->Notes->Count(); ++i)
                    for (const TMidiMsg &m : p->Notes->Items(i)->Messages)
                        notes += (m.Status & 0xF0) == 0x90 && m.Data2 > 0;
    return notes;
}

// Every line of the bound song, in one walk or each alone; the bar count.
// Kept apart so that callgrind can count it alone (--toggle-collect).
[[gnu::noinline]] int32_t LayOutLines(TScoreBase &engine, TMeasuringCanvas &canvas, bool walked,
                                      std::vector<std::unique_ptr<TPageLineObject>> &lines)
{
    engine.UpdateLineWidth();
    const int32_t bars = engine.CountLayoutBars();
    std::optional<TSongWalk> walk;
    if (walked)
        walk.emplace(engine);
    for (int32_t first = 1; first <= bars;) {
        lines.push_back(std::make_unique<TPageLineObject>(first, 0, 0, 400));
        TPageLineObject &line = *lines.back();
        engine.LayoutLine(canvas, first, bars, line, nullptr, 0, true, false);
        if (!line.BarInfos || line.BarInfos->Empty())
            break;
        first = line.BarInfos->LastBarNumber() + 1;
    }
    return bars;
}

// A song of that many bars laid out line by line, in one walk as
// pagination does: the generated song, or the sweep's self-similar one.
TLayoutRun LayoutSong(int32_t bars, bool walked, bool selfSimilar)
{
    TLayoutRun run;
    const auto s0 = Clock::now();
    TSongBuilder build(Ppq, bars);
    if (selfSimilar)
        BuildSelfSimilarSong(build, bars);
    else
        BuildGeneratedSong(build, 1, bars);
    TConfigFile store("unused", 1);
    auto layout = build.Layout(store);
    UpdateDurationTable();
    run.SongMs = MsSince(s0);
    run.Notes = CountNotes(build.Song());
    run.Staves = layout->PrintSection->PrintTrackList->Count();

    TScoreBase engine;
    engine.BindSong(&build.Song());
    engine.BindLayout(layout.get(), 0, vkPage, false);
    engine.FScale = 1.0;
    TMeasuringCanvas canvas;
    const long faults = MinorFaults();
    const double cpu0 = CpuMs();
    const auto l0 = Clock::now();
    std::vector<std::unique_ptr<TPageLineObject>> lines;
    run.Bars = LayOutLines(engine, canvas, walked, lines);
    run.LayoutMs = MsSince(l0);
    run.LayoutCpuMs = CpuMs() - cpu0;
    run.LayoutFaults = MinorFaults() - faults;
    run.Lines = lines.size();
    return run;
}

TLayoutRun LayoutSweepSong(int32_t bars, bool walked) { return LayoutSong(bars, walked, true); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    UpdateNoteWidthTable(StandardSpacing, nullptr);

    const bool walked = !(argc > 1 && std::string(argv[1]) == "--lines-alone");
    if (argc > 2 && std::string(argv[1]) == "--sweep-only") {
        const TLayoutRun run = LayoutSweepSong(std::atoi(argv[2]), true);
        std::printf("bars: %d\nnotes: %ld\nlines: %zu\nlayout_ms: %.2f\n", run.Bars, run.Notes, run.Lines,
                    run.LayoutMs);
        return 0;
    }
    const TLayoutRun run = LayoutSong(GeneratedSongBars, walked, false);
    std::printf("bars: %d\nstaves: %d\nnotes: %ld\nlines: %zu\nsong_ms: %.2f\nlayout_ms: %.2f\nlayout_faults: %ld\n"
                "peak_rss_kb: %ld\n",
                run.Bars, run.Staves, run.Notes, run.Lines, run.SongMs, run.LayoutMs, run.LayoutFaults, PeakRssKb());

    // The growth is taken from the processor time: on a loaded machine the
    // wall-clock time of a short run says more about the load than the song.
    // Each size is laid out twice and the faster run counts: the first run
    // of a larger song touches fresh pages, whose first write costs the
    // kernel far more on a loaded machine than the layout's own work, and the
    // second finds them (the faults of both are printed).
    double previous = 0, worst = 0;
    for (int32_t bars = SweepFirstBars; bars <= SweepLastBars; bars *= 2) {
        const TLayoutRun first = LayoutSweepSong(bars, walked);
        const TLayoutRun second = LayoutSweepSong(bars, walked);
        const TLayoutRun &sized = second.LayoutCpuMs < first.LayoutCpuMs ? second : first;
        std::printf("sweep_%d_bars_ms: %.2f\nsweep_%d_bars_cpu_ms: %.2f\nsweep_%d_bars_faults: %ld %ld\n", bars,
                    sized.LayoutMs, bars, sized.LayoutCpuMs, bars, first.LayoutFaults, second.LayoutFaults);
        if (previous > 0) {
            const double growth = sized.LayoutCpuMs / previous;
            worst = std::max(worst, growth);
            std::printf("sweep_growth_%d_bars: %.2f\n", bars, growth);
        }
        previous = sized.LayoutCpuMs;
    }
    std::printf("sweep_growth_max: %.2f\n", worst);
    return 0;
}
