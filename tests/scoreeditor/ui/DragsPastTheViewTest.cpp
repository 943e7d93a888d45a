// Drags whose pointer leaves the view (past each edge, far past the window)
// and is released there: page objects, the boxes drawn with the graphic
// tools and slur points stop at the page's edge, where they stay in reach;
// nothing of the drag stays drawn; and a drag that comes back to where it
// began and is released there changes nothing and makes no undo step.

#include "FakeScoreHost.h"
#include "HitRig.h"

#include "actions/UndoCycle.h"
#include "scorelayout/TFreeDrawList.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TMainAttribut.h"
#include "song/TMidiCounterColl.h"

#include <QTest>

#include <functional>

namespace drags_past_the_view_test {

using namespace hitrig;

namespace {

// Where the pointer is let go, in the view's pixels: just past each edge,
// far past the window, and past two edges at once.
std::vector<std::pair<const char *, QPoint>> PastTheView(const QWidget &v)
{
    const int w = v.width(), h = v.height();
    return {{"just past the left edge", {-40, h / 3}},  {"far past the left edge", {-5000, h / 3}},
            {"far past the right edge", {w + 5000, h / 3}}, {"far above", {w / 2, -5000}},
            {"far below", {w / 2, h + 5000}},           {"far past the top left corner", {-100000, -100000}}};
}

// The page's paper in page units.
QRect PaperUnits(const TScorePageView &v)
{
    const QRect paper = v.PageRect();
    return {v.PagePoint(paper.topLeft()), v.PagePoint(paper.bottomRight())};
}

QRect Bounds(const TFreeDrawMainObject &object) { return {object.x, object.y, object.w, object.h}; }

QPoint PixelOfUnit(const TScorePageView &v, int32_t x, int32_t y) { return PixelOf(v, {x, y}); }

// A box of the page, marked; the press pixel of a move (its middle) or of
// its right handle.
TFreeDrawMainObject &MarkedBox(THitRig &rig)
{
    TScorePageView &v = rig.View;
    EXPECT_TRUE(v.InsertBox({600, 900}, 300, 600));
    TFreeDrawMainObject &box = *rig.Page().FreeDrawList->Last();
    v.SelectFreeObjectTool();
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOfUnit(v, box.x + box.w / 2, box.y + box.h / 2));
    rig.Host.Steps.clear();
    rig.Song().Modified = false;
    return box;
}

QPoint BoxMiddle(THitRig &rig, const TFreeDrawMainObject &box)
{
    return PixelOfUnit(rig.View, box.x + box.w / 2, box.y + box.h / 2);
}

QPoint RightHandle(THitRig &rig)
{
    const TMarkedList &marks = rig.View.MarkedObjects();
    return PixelOfUnit(rig.View, marks.BoundsRight, (marks.BoundsTop + marks.BoundsBottom) / 2);
}

// The slur ending on the fixture's note of key 64 in bar 2, its note
// marked and drawn, so that its control points can be grabbed.
struct TSlurGrip {
    QPoint Pixel;
    TBogenAttribut *Slur = nullptr;
};

TSlurGrip GrabbableSlur(THitRig &rig)
{
    TScorePageView &v = rig.View;
    TPart &part = *rig.Song().Track(3)->PartAtBar(2);
    const int32_t endTick = rig.Rig.Build.BarTick(2) + 2 * rig.Rig.Build.Quarter() - part.PartStart;
    EXPECT_TRUE(v.MarkNoteAt(3, part, 64, rig.Rig.Build.Quarter(), endTick));
    v.PageImage();
    const TSlurPoint grip = v.MarkedObjects().Items(0)->GetInfo()->Bow1[1];
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    part.Notes->FindNoteStartingAt(endTick, 64, onTick, &on, offTick, &off);
    auto *slur = on ? dynamic_cast<TBogenAttribut *>(on->Attributes->FindForPart(0, atSlurEnd)) : nullptr;
    EXPECT_NE(slur, nullptr);
    rig.Song().Modified = false;
    return {PixelOf(v, {grip.X, grip.Y}), slur};
}

// A crescendo placed over the first staff's second bar and marked: the
// pixel of its right handle.
QPoint MarkedCrescendosHandle(THitRig &rig)
{
    constexpr int CrescendoButton = 10;
    TScorePageView &v = rig.View;
    v.SelectDynamicsTool(CrescendoButton);
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const int32_t y = spot.Staff->StaffBottom - 10;
    const QPoint from = PixelOf(v, {spot.At.x(), y});
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&v, from + QPoint(40, 0));
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    v.SetWorkMode(swm_SelectMode);
    EXPECT_EQ(v.MarkedObjects().Count(), 1);
    rig.Host.Steps.clear();
    rig.Song().Modified = false;
    const TMarkedList &marks = v.MarkedObjects();
    return PixelOf(v, {marks.BoundsRight + v.HandleTolerance() / 2, (marks.BoundsTop + marks.BoundsBottom) / 2});
}

// Press, a first step inside the view, the pointer out to the point and
// the release there.
void DragOut(QWidget &v, QPoint from, QPoint to)
{
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&v, from + QPoint(30, 20));
    QTest::mouseMove(&v, to);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
}

// Nothing of a drag is left on the view after its release.
void ExpectDragGone(const TScorePageView &v)
{
    EXPECT_FALSE(v.ResizePreviewShown());
    EXPECT_TRUE(v.XorBoxRect().isNull());
    EXPECT_FALSE(v.FrameShown());
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
}

} // namespace

TEST(DragsPastTheView, PageObjectsBoxesAndSlurPointsStopAtThePagesEdge)
{
    struct TCase {
        const char *What;
        std::function<void(THitRig &, QPoint)> Drag;
        std::function<void(THitRig &)> Expect;
    } cases[] = {
        {"a box drawn out with the box tool",
         [](THitRig &rig, QPoint to) {
             rig.View.SelectBoxTool();
             DragOut(rig.View, PixelOfUnit(rig.View, 900, 1000), to);
         },
         [](THitRig &rig) {
             ASSERT_TRUE(rig.Page().FreeDrawList && rig.Page().FreeDrawList->Count() == 1);
             EXPECT_TRUE(PaperUnits(rig.View).contains(Bounds(*rig.Page().FreeDrawList->Last())));
         }},
        {"a marked box moved",
         [](THitRig &rig, QPoint to) {
             TFreeDrawMainObject &box = MarkedBox(rig);
             DragOut(rig.View, BoxMiddle(rig, box), to);
         },
         [](THitRig &rig) {
             // The grabbed middle is on the paper, give or take the units
             // of the pixel grabbed.
             const QRect box = Bounds(*rig.Page().FreeDrawList->Last());
             const int pixel = int(1 / rig.View.Zoom()) + 1;
             EXPECT_TRUE(PaperUnits(rig.View).adjusted(-pixel, -pixel, pixel, pixel).contains(box.center()));
         }},
        {"a marked box pulled by its right handle",
         [](THitRig &rig, QPoint to) {
             MarkedBox(rig);
             DragOut(rig.View, RightHandle(rig), to);
         },
         [](THitRig &rig) {
             const QRect box = Bounds(*rig.Page().FreeDrawList->Last());
             EXPECT_GT(box.width(), 0);
             EXPECT_TRUE(PaperUnits(rig.View).intersects(box));
             EXPECT_LE(box.right(), PaperUnits(rig.View).right() + rig.View.HandleTolerance());
         }},
        {"a slur point",
         [](THitRig &rig, QPoint to) {
             const TSlurGrip grip = GrabbableSlur(rig);
             DragOut(rig.View, grip.Pixel, to);
         },
         [](THitRig &rig) {
             // The point is kept relative to its note: never farther away
             // than the paper is wide or high.
             const TScoreData &layout = *rig.View.Core()->ScoreData();
             const TSlurGrip grip = GrabbableSlur(rig);
             ASSERT_NE(grip.Slur, nullptr);
             EXPECT_LE(std::abs(grip.Slur->AnkerP1X), layout.PWith);
             EXPECT_LE(std::abs(grip.Slur->AnkerP1Y), layout.PHeight);
         }},
    };
    for (const TCase &c : cases) {
        THitRig probe;
        for (const auto &[where, to] : PastTheView(probe.View)) {
            SCOPED_TRACE(testing::Message() << c.What << ", " << where);
            THitRig rig(AddSlur);
            rig.View.show();
            c.Drag(rig, to);
            EXPECT_EQ(rig.Host.Steps.size(), 1u);
            ExpectDragGone(rig.View);
            c.Expect(rig);
        }
    }
}

// Out of the view and back to the press point before the release: the
// drag changed nothing, so no undo step and the song is not modified.
TEST(DragsPastTheView, ADragBackToWhereItBeganChangesNothingInThePageView)
{
    struct TCase {
        const char *What;
        std::function<QPoint(THitRig &)> Press; // sets up, gives the press pixel
    } cases[] = {
        {"a marked box moved", [](THitRig &rig) { return BoxMiddle(rig, MarkedBox(rig)); }},
        {"a marked box pulled by its right handle",
         [](THitRig &rig) {
             MarkedBox(rig);
             return RightHandle(rig);
         }},
        {"a slur point", [](THitRig &rig) { return GrabbableSlur(rig).Pixel; }},
        {"a marked crescendo's right handle", MarkedCrescendosHandle},
        {"a marked note's pitch",
         [](THitRig &rig) {
             const QPoint on = PixelOn(rig, Spot(rig, 0, 0, 1, ssm_Noten), ssm_Noten);
             QTest::mouseClick(&rig.View, Qt::LeftButton, Qt::NoModifier, on);
             rig.Song().Modified = false;
             return on;
         }},
        {"a rubber band",
         [](THitRig &rig) {
             const TPageLineObject &line = rig.Line(0);
             return PixelOf(rig.View, {line.Left - 10, line.Staves[0]->StaffTop - 60});
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig(AddSlur);
        rig.View.show();
        const QPoint from = c.Press(rig);
        QTest::mousePress(&rig.View, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&rig.View, from + QPoint(30, 20));
        QTest::mouseMove(&rig.View, {-5000, -5000});
        QTest::mouseMove(&rig.View, from);
        QTest::mouseRelease(&rig.View, Qt::LeftButton, Qt::NoModifier, from);
        EXPECT_TRUE(rig.Host.Steps.empty());
        EXPECT_FALSE(rig.Song().Modified);
        ExpectDragGone(rig.View);
    }
}

} // namespace drags_past_the_view_test
