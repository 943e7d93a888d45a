// The generated song laid out into lines of an A4 page's usable width (page
// view, automatic, standard spacing), headless, as the PDF export does.

#include "GeneratedSong.h"

#include "base/TConfigFile.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TScoreBase.h"
#include "scorelayout/NoteTables.h"
#include "song/TTrackHeader.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include "BenchClock.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t Ppq = 96;
constexpr int StandardSpacing = 1;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    UpdateNoteWidthTable(StandardSpacing, nullptr);

    const auto s0 = Clock::now();
    TSongBuilder build(Ppq, GeneratedSongBars);
    BuildGeneratedSong(build);
    TConfigFile store("unused", 1);
    auto layout = build.Layout(store);
    UpdateDurationTable();
    const auto s1 = Clock::now();

    long notes = 0;
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (const TTrackHeader *t = build.Song().Track(n); t && !t->IsUnusedSlot())
            for (const auto &p : *t->PartList)
                for (int i = 0; i < p->Notes->Count(); ++i)
                    for (const TMidiMsg &m : p->Notes->Items(i)->Messages)
                        notes += (m.Status & 0xF0) == 0x90 && m.Data2 > 0;

    TScoreBase engine;
    engine.BindSong(&build.Song());
    engine.BindLayout(layout.get(), 0, vkPage, false);
    engine.FScale = 1.0;
    TMeasuringCanvas canvas;
    const auto l0 = Clock::now();
    engine.UpdateLineWidth();
    std::vector<std::unique_ptr<TPageLineObject>> lines;
    const int32_t last = engine.CountLayoutBars();
    for (int32_t first = 1; first <= last;) {
        lines.push_back(std::make_unique<TPageLineObject>(first, 0, 0, 400));
        TPageLineObject &line = *lines.back();
        engine.LayoutLine(canvas, first, last, line, nullptr, 0, true, false);
        if (!line.BarInfos || line.BarInfos->Empty())
            break;
        first = line.BarInfos->LastBarNumber() + 1;
    }
    const auto l1 = Clock::now();

    std::printf("bars: %d\nstaves: %d\nnotes: %ld\nlines: %zu\nsong_ms: %.2f\nlayout_ms: %.2f\npeak_rss_kb: %ld\n",
                last, layout->PrintSection->PrintTrackList->Count(), notes, lines.size(), Ms(s1 - s0), Ms(l1 - l0),
                PeakRssKb());
    return 0;
}
