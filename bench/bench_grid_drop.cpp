// A drag in the grid base on a big part: one part of 200 bars with 20,000
// notes on 24 keys.  Prints mark_all_ms (every note marked), drop_all_ms
// (all of them moved one sixteenth right, merged and handed to a host that
// applies the edit), drop_100_ms (a hundred of them moved), remark_ms (the
// 20,000 notes marked again by tick and key after the edit) and
// ruler_paint_ms (the bar ruler of 1600 pixels painted at the finest level),
// medians of several runs.  The goal for what a user drags is 16 ms.

#include "BenchClock.h"
#include "SongBuilder.h"

#include "sequencer/TBarRoll.h"
#include "sequencer/TFirstGridWindow.h"
#include "song/TNoteCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Bars = 200;
constexpr int Notes = 20000;
constexpr int Keys = 24;
constexpr int Runs = 5;

class TApplyingHost : public TGridHost {
public:
    void GridReplaceEvents(int, int32_t, TNoteMsgList added, TNoteMsgList removed, TPart *part) override
    {
        for (const auto &n : removed)
            TakeNoteOut(*part->Notes, n->Start, n->Key);
        for (const auto &n : added)
            PutNoteIn(*part->Notes, *n);
    }
    void GridEditEvents(int, int, TOutDevice *, TNoteMsgList, TPart *, int32_t) override {}
    void GridSelectionChanged(TMarkedList &) override {}
    void GridSelectionCleared() override {}
    void GridScrollToBar(int32_t) override {}
    void GridScrollToRow(int32_t) override {}
    void GridRightClick(int32_t, int32_t) override {}
    void StepKeyReleased(int) override {}
    void QORFarbverlaufClick() override {}
};

class TBenchGrid : public TFirstGridWindow {
public:
    TBenchGrid() : TFirstGridWindow(nullptr, 8) { resize(1600, 800); }
    void Drop(int dx)
    {
        MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
        MoveOrCopyMarked(100 + dx, 100, false, true);
        MouseUp(Qt::LeftButton, Qt::NoModifier, 100 + dx, 100);
    }
};

class TBenchRuler : public TBarRoll {
public:
    TBenchRuler() : TBarRoll(nullptr) { resize(1600, 34); }
    void PaintInto(QImage &img)
    {
        QPainter p(&img);
        Paint(p);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<double> markAll, dropAll, drop100, remark, ruler;
    for (int run = 0; run < Runs; ++run) {
        TSongBuilder b(96, Bars + 4);
        b.Track(2).Part(1, Bars);
        const int32_t step = Bars * 384 / Notes;
        for (int i = 0; i < Notes; ++i)
            b.Note(i * step, step - 2, uint8_t(48 + i % Keys));
        TPart &part = *b.Song().Track(2)->PartList->Items(0);
        TApplyingHost host;
        TBenchGrid grid;
        grid.SetHost(&host);
        grid.LoadPart(&b.Song(), 2, 127, 40, 6, &part);

        auto t = Clock::now();
        grid.MarkAllNotes();
        markAll.push_back(MsSince(t));

        t = Clock::now();
        grid.Drop(4); // one sixteenth at 6 ticks a pixel
        dropAll.push_back(MsSince(t));

        grid.ClearMarksAndRepaint(false);
        grid.MarkNotesInRange(0, 100 * step - 1, 127, 0);
        t = Clock::now();
        grid.Drop(4);
        drop100.push_back(MsSince(t));

        grid.ClearMarksAndRepaint(false);
        std::vector<TSaveObj> saves;
        for (int i = 0; i < Notes; ++i)
            saves.push_back({i * step + 24, 48 + i % Keys});
        t = Clock::now();
        grid.RemarkNotes(saves);
        remark.push_back(MsSince(t));

        TBenchRuler bar;
        bar.SetSong(&b.Song());
        bar.SetZoom(TBarRoll::ZoomOfLevel(9));
        QImage img(bar.size(), QImage::Format_RGB32);
        t = Clock::now();
        bar.PaintInto(img);
        ruler.push_back(MsSince(t));
    }
    std::printf("mark_all_ms: %.2f\n", Median(markAll));
    std::printf("drop_all_ms: %.2f\n", Median(dropAll));
    std::printf("drop_100_ms: %.2f\n", Median(drop100));
    std::printf("remark_ms: %.2f\n", Median(remark));
    std::printf("ruler_paint_ms: %.2f\n", Median(ruler));
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}
