// What the page view shows while the button is held: the line from the
// snap point of a symbol being placed to the symbol, and the stretched
// outline of a marked crescendo whose handle is dragged; both go with the
// release, and only the release changes the song.

#include "HitRig.h"

#include "actions/UndoAppliers.h"
#include "song/TGraficCollection.h"

#include <QTest>

namespace page_view_drag_feedback_test {

using namespace hitrig;

namespace {

constexpr int FortePalette = 2, ForteButton = 4, CrescendoButton = 10;
constexpr int ArrangeDoubleBar = 1, StaffBarLineButton = 14;
constexpr uint8_t CrescendoCode = 161;

// The share of the segment's middle half (its ends left out: the staff
// line and the symbol lie there) where the two images differ, allowing a
// pixel of rounding sideways.
double ChangedShare(const QImage &a, const QImage &b, const std::pair<QPoint, QPoint> &line)
{
    int changed = 0, all = 0;
    for (int i = 25; i <= 75; ++i) {
        const QPoint p = line.first + (line.second - line.first) * i / 100;
        if (!a.rect().adjusted(1, 0, -1, 0).contains(p))
            continue;
        ++all;
        bool differs = false;
        for (int dx = -1; dx <= 1; ++dx)
            differs = differs || a.pixel(p.x() + dx, p.y()) != b.pixel(p.x() + dx, p.y());
        changed += differs ? 1 : 0;
    }
    return all ? double(changed) / all : 0;
}

int CountDiffering(const QImage &a, const QImage &b, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

const TGraficCharCounter *OnlySymbol(const TGraficCollection &list, uint8_t code)
{
    const TGraficCharCounter *found = nullptr;
    for (const auto &g : list)
        if (g->Char == code) {
            if (found)
                return nullptr;
            found = g.get();
        }
    return found;
}

// The part of the staff's track at the spot.
TPart &PartAt(THitRig &rig, const TSpot &spot)
{
    return *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
}

} // namespace

// A symbol pressed onto a staff shows a line from the snap point at the
// staff's top line to where the symbol stands, as long as the button is
// held; the arrangement's own symbols belong to no staff and show none.
TEST(PageViewDragFeedback, ASymbolBeingPlacedShowsItsAnchorLineUntilTheRelease)
{
    const struct {
        const char *What;
        int Palette; // 1 arrangement, 2 dynamics
        int Button;
        bool Anchored;
    } cases[] = {
        {"forte", FortePalette, ForteButton, true},
        {"crescendo", FortePalette, CrescendoButton, true},
        {"staff bar line", 1, StaffBarLineButton, true},
        {"double bar of the layout", 1, ArrangeDoubleBar, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        if (c.Palette == 1)
            v.SelectArrangeTool(c.Button);
        else
            v.SelectDynamicsTool(c.Button);
        const TSpot spot = Spot(rig, 0, 0, 2, ssm_Noten);
        // Low in the staff's area, so the line is long enough to look at.
        const QPoint press = PixelOf(v, {spot.At.x(), spot.Staff->StaffBottom - 10});
        EXPECT_FALSE(v.AnchorLine().has_value()) << "nothing placed yet";
        const QImage empty = v.grab().toImage();
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, press);
        const auto line = v.AnchorLine();
        ASSERT_EQ(line.has_value(), c.Anchored);
        ASSERT_EQ(v.CurStaff(), spot.Staff);
        if (c.Anchored) {
            const QImage held = v.grab().toImage();
            held.save(QStringLiteral(MV_BINARY_DIR "/page_view_anchor_line.png"));
            // From the top staff line at the snap point, near the press...
            EXPECT_NEAR(line->first.y(), PixelOf(v, {0, spot.Staff->FirstLine}).y(), 1);
            EXPECT_NEAR(line->first.x(), press.x(), 12);
            // ...to the symbol, below the staff's lines near the press.
            EXPECT_GT(line->second.y(), line->first.y() + 20);
            EXPECT_NEAR(line->second.y(), press.y(), 12);
            EXPECT_GT(ChangedShare(empty, held, *line), 0.9) << "the line is not drawn";
        }
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, press);
        EXPECT_FALSE(v.AnchorLine().has_value()) << "the release takes the line away";
        if (line) {
            const QImage released = v.grab().toImage();
            EXPECT_LT(ChangedShare(empty, released, *line), 0.3) << "the line stays";
        }
        EXPECT_EQ(rig.Host.Steps.size(), 1u) << "placed once, at the release";
    }
}

// The right handle of a marked crescendo dragged to the right: past the
// threshold the marks give way to their outline stretched to the pointer;
// the release stretches the crescendo in one step and the marks return.
// Escape takes the drag back: the release changes nothing.
TEST(PageViewDragFeedback, AHandleDragShowsTheStretchedOutlineUntilTheRelease)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const struct {
        const char *What;
        bool Escape;
    } cases[] = {
        {"stretched and released", false},
        {"taken back with Escape", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SelectDynamicsTool(CrescendoButton);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        TPart &part = PartAt(rig, spot);
        const int32_t q = rig.Rig.Build.Quarter();
        const int32_t quarterX = TruncToInt(
            (spot.Bar->TickToX(spot.Bar->StartTick + q, false) - spot.Bar->TickToX(spot.Bar->StartTick, false)) *
            v.NoteSizeZoom());
        const int32_t y = spot.Staff->StaffBottom - 10;
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x(), y}));
        QTest::mouseMove(&v, PixelOf(v, {spot.At.x() + quarterX, y}), -1);
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x() + quarterX, y}));
        const TGraficCharCounter *placed = OnlySymbol(*part.Grafics, CrescendoCode);
        ASSERT_NE(placed, nullptr);
        const int32_t length = placed->LengthT;
        rig.Host.Steps.clear();
        v.SetWorkMode(swm_SelectMode);
        const TMarkedList &marks = v.MarkedObjects();
        ASSERT_EQ(marks.Count(), 1);
        const QPoint handle{marks.BoundsRight + v.HandleTolerance() / 2,
                            marks.BoundsTop + (marks.BoundsBottom - marks.BoundsTop) / 2};
        const QPoint oldEdge = PixelOf(v, {marks.BoundsRight, handle.y()});
        const QImage marked = v.grab().toImage();
        const QPoint to = handle + QPoint(2 * quarterX, 0);

        // Before the press the pointer over the handle shows what a press
        // takes hold of; beside the marks the arrow again.
        v.MouseMove(Qt::NoButton, Qt::NoModifier, PixelOf(v, handle));
        EXPECT_EQ(v.HoverHandle(), ssm_GHotSpot_rm);
        EXPECT_EQ(v.cursor().shape(), Qt::SizeHorCursor);
        v.MouseMove(Qt::NoButton, Qt::NoModifier, PixelOf(v, handle + QPoint(0, 200)));
        EXPECT_EQ(v.HoverHandle(), ssm_None);
        EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
        v.MouseMove(Qt::NoButton, Qt::NoModifier, PixelOf(v, handle));

        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, handle));
        ASSERT_EQ(v.DragKind(), ssm_GHotSpot_rm);
        QTest::mouseMove(&v, PixelOf(v, handle + QPoint(3, 0)), -1);
        EXPECT_FALSE(v.ResizePreviewShown()) << "not before the drag threshold";
        QTest::mouseMove(&v, PixelOf(v, to), -1);
        ASSERT_TRUE(v.ResizePreviewShown());
        EXPECT_EQ(v.ResizePreviewOffset(), PixelOf(v, handle) - PixelOf(v, to));
        const QImage dragged = v.grab().toImage();
        dragged.save(QStringLiteral(MV_BINARY_DIR "/page_view_resize_preview.png"));
        // The outline's right edge follows the pointer; the handles of the
        // marks are gone meanwhile.
        const QPoint newEdge = PixelOf(v, {marks.BoundsRight + 2 * quarterX, handle.y()});
        const QRect strip(newEdge - QPoint(2, 4), QSize(5, 9));
        EXPECT_GT(CountDiffering(marked, dragged, strip), 2) << "no outline edge at the pointer";
        const QRect oldHandle(oldEdge + QPoint(1, -4), QSize(6, 9));
        EXPECT_GT(CountDiffering(marked, dragged, oldHandle), 10) << "the old handle still shows";
        EXPECT_EQ(OnlySymbol(*part.Grafics, CrescendoCode)->LengthT, length) << "nothing changes before the release";
        EXPECT_TRUE(rig.Host.Steps.empty());

        if (c.Escape) {
            QTest::keyClick(&v, Qt::Key_Escape);
            EXPECT_FALSE(v.ResizePreviewShown());
            EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
            QTest::mouseMove(&v, PixelOf(v, to + QPoint(40, 40)), -1);
            EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode) << "the held button starts no rubber band";
        }
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, to));
        EXPECT_FALSE(v.ResizePreviewShown());
        EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
        EXPECT_EQ(v.MarkedObjects().Count(), 1) << "the crescendo stays marked";
        const int32_t now = OnlySymbol(*part.Grafics, CrescendoCode)->LengthT;
        if (!c.Escape) {
            EXPECT_GT(now, length);
            ASSERT_EQ(rig.Host.Steps.size(), 1u);
            EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, 13305);
        } else {
            EXPECT_EQ(now, length);
            EXPECT_TRUE(rig.Host.Steps.empty());
            // The marks are drawn as before the drag.
            EXPECT_EQ(CountDiffering(marked, v.grab().toImage(), v.Viewport()), 0);
        }
    }
}

} // namespace page_view_drag_feedback_test
