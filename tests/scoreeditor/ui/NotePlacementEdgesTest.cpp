// Placing notes at the edges of what the views show: the pointer jump at a
// press never leaves the view or the screen, and the move event it causes
// leaves the note where the press put it.

#include "FakeScoreHost.h"
#include "HitRig.h"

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

constexpr int QuarterTool = 8;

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

} // namespace note_placement_edges_test
