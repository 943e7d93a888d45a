// Placing notes at the edges of what the views show and of the bars: the
// pointer jump at a press never leaves the view or the screen, and the
// move event it causes leaves the note where the press put it; a long note
// on the finest grid at the end of a bar, also of the song's last bar, is
// stored at its grid tick with its length and the score's bars still add
// up.

#include "FakeScoreHost.h"
#include "HitRig.h"

#include "drawing/RecordingCanvas.h"
#include "engraving/TLayoutReport.h"
#include "engraving/TScoreBase.h"

#include "scoreeditor/ui/TLineEditor.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"

#include <QCursor>
#include <QTest>


namespace note_placement_edges_test {

using namespace hitrig;

namespace {

constexpr int WholeTool = 2, QuarterTool = 8, ThirtySecondTool = 15;

struct TLineRig {
    explicit TLineRig(int32_t bars = 24) : Song(bars, 2)
    {
        View.resize(900, 300);
        View.SetSongAndLayout(&Song.Song(), 0, 0);
    }
    TLayoutSong Song;
    TFakeHost Host;
    TLineEditor View{nullptr, Host};
};

} // namespace

// What a press across a view's staff does with the note and the pointer.
struct TSweep {
    int Placed = 0;
    int JumpsOffTheScreen = 0; // jumped-to x outside the view or the screen
    int MovedByTheJump = 0;    // the pointer's own move changed the note
    int Unstored = 0;          // a release that made no step
};

// Presses every few pixels along a staff row: each note being placed gets
// the move the pointer jump causes and its release, and is undone again.
template <typename TView>
TSweep SweepAcross(TView &v, TTapeSong &song, TFakeHost &host, int y, int from, int to)
{
    TSweep out;
    const int screenLeft = v.screen()->geometry().left() - v.mapToGlobal(QPoint(0, 0)).x();
    const int screenRight = v.screen()->geometry().right() - v.mapToGlobal(QPoint(0, 0)).x();
    for (int x = from; x < to; x += 3) {
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        if (v.PlayInfo().Key == 255) {
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            continue;
        }
        ++out.Placed;
        const int32_t tick = v.PlayInfo().Tick;
        const int jumped = v.PointerJumpX();
        out.JumpsOffTheScreen += jumped < std::max(0, screenLeft) || jumped > std::min(v.width() - 1, screenRight);
        QTest::mouseMove(&v, QPoint(jumped, y));
        out.MovedByTheJump += v.PlayInfo().Tick != tick;
        const std::size_t steps = host.Steps.size();
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, QPoint(jumped, y));
        out.Unstored += host.Steps.size() != steps + 1;
        UndoLast(song, host.Steps);
    }
    return out;
}

void ExpectSane(const TSweep &s)
{
    EXPECT_GT(s.Placed, 20);
    EXPECT_EQ(s.JumpsOffTheScreen, 0);
    EXPECT_EQ(s.MovedByTheJump, 0);
    EXPECT_EQ(s.Unstored, 0);
}

// In insert mode a press moves the pointer onto the note being placed; the
// move event that jump causes must not move the note (it did by a grid step
// where the note snapped to a neighbour), nor may the pointer leave the
// view or the screen, whatever the zoom, the grid and the window's place.
TEST(NotePlacementEdges, ThePointerJumpsOntoTheNoteAndTheNoteStaysWhereThePressPutIt)
{
    const struct {
        const char *What;
        int ZoomSteps;
        int WindowX; // the window's left on the screen
        int ScrollX; // page units scrolled
    } cases[] = {
        {"page view", 0, 0, 0},
        {"page view zoomed in", 5, 0, 0},
        {"page view scrolled", 5, 0, 170},
        {"page view, window past the screen's left edge", 3, -300, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.move(c.WindowX, 0);
        for (int i = 0; i < c.ZoomSteps; ++i)
            v.ZoomIn();
        v.SetScroll(c.ScrollX, 0);
        v.SetNoteValue(QuarterTool, false);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int y = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine}).y();
        ExpectSane(SweepAcross(v, rig.Song(), rig.Host, y, 0, v.width()));
    }
}

TEST(NotePlacementEdges, TheLineViewsPointerJumpLeavesTheNoteWhereThePressPutItOnEveryGrid)
{
    const TTickerResolution &r = TickerResolution();
    for (const int32_t snap : {int32_t(r.Quarter), int32_t(r.Eighth), int32_t(r.ThirtySecond), int32_t(r.SixtyFourth)})
        for (const int zoomOut : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "snap " << snap << " zoomed out " << zoomOut);
            TLineRig rig;
            TLineEditor &v = rig.View;
            for (int i = 0; i < zoomOut; ++i)
                v.ZoomOut();
            v.SetSnap(snap);
            v.SetNoteValue(QuarterTool, false);
            const TPageLineTrackObject &staff = *v.Line()->Staves[0];
            const int y = int((staff.FirstLine + 20) * v.Scale()) - int(v.ScrollUnits().y() * v.Scale());
            ExpectSane(SweepAcross(v, rig.Song.Song(), rig.Host, y, 0, v.width()));
        }
}

namespace {

// Every staff's bar as the score draws it, against its meter: the number
// of bars drawn and how many of them do not add up.
std::pair<std::size_t, int> BarsDrawn(TScoreEditor &core)
{
    TLayoutReport report;
    core.Engine().SetLayoutReport(&report);
    TMeasuringCanvas pages(skPDF);
    core.DrawPages(pages);
    core.Engine().SetLayoutReport(nullptr);
    int wrong = 0;
    for (const TLayoutReportBar &bar : report.Bars())
        for (const int64_t voice : bar.Voices)
            wrong += voice != bar.Length;
    return {report.Bars().size(), wrong};
}

struct TPlaced {
    int32_t Tick = -1, Length = -1;
};

// The note a press and release at the pixel placed on the staff's track.
template <typename TView>
TPlaced PlaceAt(TView &v, TTapeSong &song, TFakeHost &host, QPoint pixel)
{
    const std::size_t steps = host.Steps.size();
    QTest::mousePress(&v, Qt::LeftButton, Qt::ShiftModifier, pixel);
    const TPlayMIDIMsgInfos placing = v.PlayInfo();
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::ShiftModifier, pixel);
    EXPECT_EQ(host.Steps.size(), steps + 1);
    TTrackHeader *track = song.Track(placing.Track);
    TPart *part = nullptr;
    int index = 0;
    int32_t on = 0, off = 0;
    if (placing.Key > 127 || !track || !track->PartAtTick(placing.Tick, &part, index) || !part ||
        part->Notes->FindNoteStartingAt(placing.Tick - part->PartStart, placing.Key, on, nullptr, off, nullptr) != 1)
        return {};
    return {placing.Tick, off - on};
}

struct TLongNote {
    const char *What;
    int Tool;
    int32_t LineViewSnap; // 0: the page view, whose note value sets the grid
    int Bar;              // index of the shown bar; the song has four
};

// Checks the note placed at the last pixel of the bar: on the grid, late in
// the bar and before its end, its length the tool's less a 64th.
void ExpectLateInBar(const TPlaced &placed, int32_t barStart, int32_t barLength, int32_t grid, int32_t length)
{
    EXPECT_GE(placed.Tick, barStart + barLength * 3 / 4);
    EXPECT_LT(placed.Tick, barStart + barLength);
    EXPECT_EQ((placed.Tick - barStart) % grid, 0);
    EXPECT_EQ(placed.Length, length - TickerResolution().SixtyFourth);
    EXPECT_GT(placed.Length, 0);
}

} // namespace

// A whole note with the finest grid each view offers (the line view's
// 1/32 menu entry, and a 64th grid set directly), and the smallest note on
// its own grid, pressed at the last pixel of a bar and of the song's last
// bar: the note starts late in that bar and keeps its whole length past the
// bar line (it may run on, as notes placed anywhere do), and the score still
// lays out bars that add up.
TEST(NotePlacementEdges, ALongNoteOnAFineGridAtABarsEndIsStoredSaneAndTheBarsAddUp)
{
    const TTickerResolution &r = TickerResolution();
    const TLongNote cases[] = {
        {"page view, whole note, second bar", WholeTool, 0, 1},
        {"page view, whole note, last bar", WholeTool, 0, 3},
        {"page view, 32nd note, last bar", ThirtySecondTool, 0, 3},
        {"line view, whole note on 32nds, second bar", WholeTool, r.ThirtySecond, 1},
        {"line view, whole note on 32nds, last bar", WholeTool, r.ThirtySecond, 3},
        {"line view, whole note on 64ths, last bar", WholeTool, r.SixtyFourth, 3},
        {"line view, 32nd note on 64ths, last bar", ThirtySecondTool, r.SixtyFourth, 3},
    };
    constexpr int32_t SongBars = 4;
    for (const TLongNote &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.LineViewSnap == 0) {
            THitRig rig({}, SongBars);
            TScorePageView &v = rig.View;
            v.SetNoteValue(c.Tool, false);
            const std::size_t barsBefore = BarsDrawn(*v.Core()).first;
            TPageLineObject &line = rig.Line(0);
            ASSERT_GT(line.BarCount(), c.Bar);
            const TBarInfoObject &bar = *line.BarInfos->Items(c.Bar);
            const int32_t start = bar.StartTick, length = bar.Length, grid = v.SnapTicks();
            const int32_t lastUnit = line.Left + TruncToInt((bar.BarRect.Right - 1) * v.NoteSizeZoom());
            const QPoint pixel = PixelOf(v, {lastUnit, line.Staves[0]->FirstLine + 20}) - QPoint(1, 0);
            ExpectLateInBar(PlaceAt(v, rig.Song(), rig.Host, pixel), start, length, grid, v.NoteLength());
            const auto [bars, wrong] = BarsDrawn(*v.Core());
            EXPECT_EQ(bars, barsBefore);
            EXPECT_EQ(wrong, 0);
        } else {
            TLineRig rig(SongBars);
            TLineEditor &v = rig.View;
            v.SetNoteValue(c.Tool, false);
            v.SetSnap(c.LineViewSnap);
            const TPageLineObject &line = *v.Line();
            ASSERT_GT(line.BarCount(), c.Bar);
            const TBarInfoObject &bar = *line.BarInfos->Items(c.Bar);
            const int32_t start = bar.StartTick, length = bar.Length;
            const int x = TruncToInt((line.Left + bar.BarRect.Right - 1) * v.Scale()) - 1;
            const int y = TruncToInt((line.Staves[0]->FirstLine + 20) * v.Scale());
            ExpectLateInBar(PlaceAt(v, rig.Song.Song(), rig.Host, {x, y}), start, length, c.LineViewSnap, v.NoteLength());
            EXPECT_EQ(BarsDrawn(*v.Core()).second, 0);
        }
    }
}

} // namespace note_placement_edges_test
