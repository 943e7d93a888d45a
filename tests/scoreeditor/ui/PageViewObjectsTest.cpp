// The page view's page objects, hidden bars and breaks: each change is one
// undo step handed up, does what it says to the layout, and undo gives the
// layout back.

#include "HitRig.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"

#include <QTest>
#include <functional>
#include <QTimer>
#include <QMouseEvent>
#include <QApplication>

namespace page_view_objects_test {

using namespace hitrig;

namespace {

struct TObjectsRig : THitRig {
    explicit TObjectsRig(int32_t bars = 8) : THitRig({}, bars) { RegisterUndoAppliers(ProgramUndoAppliers()); }
    TScoreData &Layout() { return *View.Core()->ScoreData(); }
    TFreeDrawList &Drawings()
    {
        TPageObject &page = Page();
        if (!page.FreeDrawList)
            page.FreeDrawList = std::make_unique<TFreeDrawList>();
        return *page.FreeDrawList;
    }
    int DrawingCount() { return Page().FreeDrawList ? Page().FreeDrawList->Count() : 0; }
    // The newest step handed up goes onto an undo list and is undone.
    void UndoLast()
    {
        ASSERT_FALSE(Host.Steps.empty());
        PushUndoStep(Undo, std::move(Host.Steps.back()));
        Host.Steps.pop_back();
        ASSERT_TRUE(RunUndoRedo(Song(), Undo, true, ProgramUndoAppliers(), false).Ran);
    }
    void RedoLast() { ASSERT_TRUE(RunUndoRedo(Song(), Undo, false, ProgramUndoAppliers(), false).Ran); }
    TUndoContainer Undo{10};
};

} // namespace

TEST(PageViewObjects, BoxesAreNormalisedPlacedMarkedAloneAndUndone)
{
    struct TCase {
        const char *Name;
        QPoint At;
        int32_t H, W;
        QRect Want; // x, y, w, h
    } cases[] = {
        {"dragged down right", {300, 400}, 120, 200, {300, 400, 200, 120}},
        {"dragged up left", {300, 400}, -120, -200, {100, 280, 200, 120}},
        {"a click", {300, 400}, 0, 0, {300, 400, 4, 4}},
        {"up right", {300, 400}, -50, 70, {300, 350, 70, 50}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TObjectsRig rig;
        const int before = rig.DrawingCount();
        ASSERT_TRUE(rig.View.InsertBox(c.At, c.H, c.W));
        ASSERT_EQ(rig.DrawingCount(), before + 1);
        const TFreeDrawMainObject &box = *rig.Page().FreeDrawList->Last();
        EXPECT_EQ(box.Kind, fdkPaintBox);
        EXPECT_EQ(QRect(box.x, box.y, box.w, box.h), c.Want);
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(rig.Host.Steps[0]->DescriptionId, 13250);
        const auto marked = rig.View.MarkedObjects().CollectMarkedPageObjects();
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0], &box);
        rig.View.UnmarkAll(false);
        rig.UndoLast();
        EXPECT_EQ(rig.DrawingCount(), before);
    }
}

TEST(PageViewObjects, NothingIsPlacedWithoutAPictureFileOrAChordName)
{
    TObjectsRig rig;
    EXPECT_FALSE(rig.View.InsertPicture({50, 50}, false, "/no/such/picture.png"));
    EXPECT_FALSE(rig.View.InsertPicture({50, 50}, true, ""));
    EXPECT_FALSE(rig.View.InsertChordDiagram({50, 50}, ""));
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(rig.DrawingCount(), 0);

    ASSERT_TRUE(rig.View.InsertChordDiagram({50, 50}, "C"));
    const auto &diagram = static_cast<const TFreeDrawGuitarObject &>(*rig.Page().FreeDrawList->Last());
    EXPECT_EQ(diagram.Kind, fdkGuitar);
    EXPECT_EQ(diagram.s, 20) << "one scale for placing and the dialog";
    EXPECT_EQ(QPoint(diagram.x, diagram.y), rig.View.PagePoint({50, 50}));
}

TEST(PageViewObjects, GraphicToolsPlaceAtTheReleaseAndGoBackToMarking)
{
    TObjectsRig rig;
    rig.View.SelectBoxTool();
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_InsertMode);
    EXPECT_EQ(rig.View.ScreenSubInsertMode(), sum_GlobalInsertSymbole);
    ASSERT_TRUE(rig.View.PlaceGraphicTool({100, 100}, {160, 130}));
    const TFreeDrawMainObject &box = *rig.Page().FreeDrawList->Last();
    const QPoint a = rig.View.PagePoint({100, 100}), b = rig.View.PagePoint({160, 130});
    EXPECT_EQ(QRect(box.x, box.y, box.w, box.h), QRect(a, QSize(b.x() - a.x(), b.y() - a.y())));
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(rig.View.ScreenSubSelectMode(), ssm_Global);

    rig.View.SelectChordDiagramTool("G");
    EXPECT_EQ(rig.View.GlobalToolText(), "G");
    EXPECT_EQ(rig.View.LayerColours(), 2) << "the notation is greyed";
    ASSERT_TRUE(rig.View.PlaceGraphicTool({10, 10}, {200, 220}));
    EXPECT_EQ(QPoint(rig.Page().FreeDrawList->Last()->x, rig.Page().FreeDrawList->Last()->y),
              rig.View.PagePoint({200, 220}));
}

TEST(PageViewObjects, MarkedObjectsMoveCopyReorderAndDelete)
{
    TObjectsRig rig;
    ASSERT_TRUE(rig.View.InsertBox({100, 100}, 50, 50));
    ASSERT_TRUE(rig.View.InsertBox({400, 100}, 50, 50));
    TFreeDrawList &list = *rig.Page().FreeDrawList;
    TFreeDrawMainObject *second = list.Last();
    rig.Host.Steps.clear();

    // The topmost object cannot come further forward: no step.
    rig.View.ShiftMarkedObjectsInOrder(1);
    EXPECT_TRUE(rig.Host.Steps.empty());
    rig.View.ShiftMarkedObjectsInOrder(-1);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(list.Items(0), second);
    rig.UndoLast();
    EXPECT_EQ(list.Last(), second);

    // A copy of at most one unit is a click: nothing.
    rig.View.CopyMarkedFreeObjects(1, -1);
    EXPECT_TRUE(rig.Host.Steps.empty());
    rig.View.CopyMarkedFreeObjects(30, 20);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(QPoint(list.Last()->x, list.Last()->y), QPoint(second->x + 30, second->y + 20));
    rig.UndoLast();
    EXPECT_EQ(list.Count(), 2);

    ASSERT_TRUE(rig.View.EditFreeObjects(false, 0, 15, -25));
    EXPECT_EQ(QPoint(second->x, second->y), QPoint(375, 115));
    EXPECT_EQ(rig.Host.Steps.back()->DescriptionId, 13252);
    rig.UndoLast();
    EXPECT_EQ(QPoint(second->x, second->y), QPoint(400, 100));

    ASSERT_TRUE(rig.View.DeleteMarkedFreeObjects());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(rig.View.MarkedObjects().HasMarks());
    EXPECT_FALSE(rig.View.DeleteMarkedFreeObjects()) << "nothing marked: nothing to delete";
    rig.UndoLast();
    EXPECT_EQ(list.Count(), 2);
    rig.RedoLast();
    EXPECT_EQ(list.Count(), 1);
}

TEST(PageViewObjects, ResizeByAHandleStretchesTheMarkedObject)
{
    TObjectsRig rig;
    ASSERT_TRUE(rig.View.InsertBox({100, 100}, 100, 200));
    TFreeDrawMainObject &box = *rig.Page().FreeDrawList->Last();
    rig.View.MarkedObjects().UpdateBounds();
    rig.Host.Steps.clear();
    // The right middle handle dragged right: the box widens, its left stays.
    const QPoint drag(TruncToInt(100 * rig.View.Zoom()), 0);
    rig.View.ResizeMarkedFreeObjects(ssm_GHotSpot_rm, drag);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(box.x, 100);
    // The bounds the scale measures against include the frame's edge.
    EXPECT_NEAR(box.w, 300, 10);
    EXPECT_EQ(box.h, 100);
    rig.UndoLast();
    // Undo puts the object as it was back in its place.
    const TFreeDrawMainObject &back = *rig.Page().FreeDrawList->Last();
    EXPECT_EQ(QRect(back.x, back.y, back.w, back.h), QRect(100, 100, 200, 100));
}

TEST(PageViewObjects, SelectedBarsAreHiddenAndShownAgainAtTheEnd)
{
    TObjectsRig rig;
    TFieldCollection &fields = *rig.Layout().FieldList;
    const int32_t total = fields.TotalBarCount();
    auto bar = [](int32_t index) {
        auto b = std::make_unique<TSelBarObj>();
        b->BarIndex = index;
        return b;
    };
    rig.View.SelectedBars().SetSingle(bar(4));
    rig.View.SelectedBars().Add(bar(5));
    rig.View.HideSelectedBars();
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(rig.Host.Steps[0]->DescriptionId, 13238);
    EXPECT_EQ(fields.TotalBarCount(), total - 2);
    EXPECT_EQ(fields.LayoutBarToSongBar(5), 7) << "song bars 5 and 6 are hidden";
    EXPECT_TRUE(fields.IsRangeStartBar(5));
    rig.UndoLast();
    EXPECT_EQ(fields.TotalBarCount(), total);

    // The last two bars hidden, then shown again one at a time at the end.
    rig.View.SelectedBars().SetSingle(bar(total - 2));
    rig.View.SelectedBars().Add(bar(total - 1));
    rig.View.HideSelectedBars();
    EXPECT_EQ(fields.SongBarEnd(), total - 2);
    rig.View.ShowBarsAtEnd(1);
    EXPECT_EQ(fields.SongBarEnd(), total - 1);
    EXPECT_EQ(rig.Host.Steps.back()->DescriptionId, 13239);
}

TEST(PageViewObjects, HiddenBarsBetweenFieldsAreShownAtTheirMarker)
{
    struct TCase {
        int32_t Count;
        int32_t ShownAfter; // bars of the song shown afterwards
    } cases[] = {{-1, 8}, {1, 6}, {4, 8}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Count);
        TObjectsRig rig;
        TFieldCollection &fields = *rig.Layout().FieldList;
        ASSERT_EQ(fields.TotalBarCount(), 8);
        rig.View.SelectedBars().SetSingle([] {
            auto b = std::make_unique<TSelBarObj>();
            b->BarIndex = 2;
            return b;
        }());
        auto last = std::make_unique<TSelBarObj>();
        last->BarIndex = 4;
        rig.View.SelectedBars().Add(std::move(last));
        rig.View.HideSelectedBars();
        ASSERT_EQ(fields.TotalBarCount(), 5);
        // The marker stands where the fields part: find it on the page.
        int32_t count = 0;
        int kind = 0;
        bool found = false;
        const QRect view = rig.View.Viewport();
        for (int y = 0; y < view.height() && !found; y += 1)
            for (int x = 0; x < view.width() && !found; x += 1)
                found = rig.View.HitTestHiddenBarMarker({x, y}, count, kind) && kind == 2;
        ASSERT_TRUE(found);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(rig.View.HiddenBarMarkerBar(), 6);
        rig.View.ShowHiddenBars(c.Count);
        EXPECT_EQ(fields.TotalBarCount(), c.ShownAfter);
        EXPECT_EQ(rig.View.HiddenBarMarkerBar(), -1) << "the marker is forgotten";
    }
}

TEST(PageViewObjects, BreaksGoInAtTheCurrentBarAndOutOnlyThere)
{
    TObjectsRig rig;
    TGraficCollection &globals = *rig.Layout().GlobalGraficList;
    const int before = globals.Count();
    TPageLineObject &line = rig.Line(0);
    TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int32_t tick = bar.StartTick;
    rig.View.SetCurrent(&line, line.Staves.First(), &bar);
    rig.View.InsertPageBreak();
    ASSERT_EQ(globals.Count(), before + 1);
    const TGraficCharCounter *brk = nullptr;
    for (int i = 0; i < globals.Count(); ++i)
        if (globals.Items(i)->GetKind() == 242)
            brk = globals.Items(i);
    ASSERT_NE(brk, nullptr);
    EXPECT_EQ(brk->Tick, tick);
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_GE(rig.View.PrintPageCount(), 2) << "the bar starts a new page";

    // Another bar holds no break: nothing to remove there.
    TPageLineObject &first = *rig.Page().Lines->First();
    rig.View.SetCurrent(&first, first.Staves.First(), first.BarInfos->First());
    rig.View.DeleteBreakAtBar();
    EXPECT_EQ(globals.Count(), before + 1);
    EXPECT_EQ(rig.Host.Steps.size(), 1u);

    rig.UndoLast();
    EXPECT_EQ(globals.Count(), before);
    rig.RedoLast();
    EXPECT_EQ(globals.Count(), before + 1);
}

// The bar under the right click starts the new line. The line left before
// it ends before the score's last bar, so it is filled to the line's full
// width however few bars it keeps; only the score's last line keeps its
// natural widths.
TEST(PageViewObjects, ALineBreakStartsANewLineAtTheClickedBar)
{
    struct TCase {
        const char *Name;
        int Clicked; // the clicked bar's index in the first line
        int Kept;    // bars left in the first line
    } cases[] = {
        {"one bar left", 1, 1},
        {"two bars left", 2, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        constexpr int32_t Bars = 24;
        TObjectsRig rig(Bars);
        TPageLineObject &first = rig.Line(0);
        ASSERT_GT(first.BarInfos->Count(), c.Clicked);
        ASSERT_LT(first.BarInfos->Last()->BarNumber, Bars) << "the first line is not the score's last";
        const int32_t fullWidth = first.BarInfos->RightEdge();
        const int32_t clickedBar = first.BarInfos->Items(c.Clicked)->BarNumber;
        const std::optional<QPoint> px = EmptyStaffPixel(rig, 0, 0, c.Clicked);
        ASSERT_TRUE(px.has_value());
        bool canTakeOne = true;
        ASSERT_TRUE(rig.View.HitTestBreakMarker(*px, canTakeOne));
        ASSERT_TRUE(canTakeOne) << "the menu offers the line break";

        rig.View.InsertLineBreak();
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        TPageLineObject &kept = rig.Line(0);
        EXPECT_EQ(kept.BarInfos->Count(), c.Kept);
        EXPECT_EQ(kept.BarInfos->RightEdge(), fullWidth);
        EXPECT_EQ(rig.Line(1).BarInfos->First()->BarNumber, clickedBar);
    }
}

TEST(PageViewObjects, TheMouseMarksMovesCopiesAndResizesPageObjects)
{
    TObjectsRig rig;
    ASSERT_TRUE(rig.View.InsertBox({600, 900}, 300, 600));
    TFreeDrawList &list = *rig.Page().FreeDrawList;
    TFreeDrawMainObject *box = list.Last();
    rig.View.UnmarkAll(false);
    rig.Host.Steps.clear();
    rig.View.SelectFreeObjectTool();
    const double z = rig.View.Zoom();
    auto pixel = [&](int32_t x, int32_t y) {
        return QPoint(TruncToInt(x * z) - TruncToInt(rig.View.ScrollUnits().x() * z),
                      TruncToInt(y * z) - TruncToInt(rig.View.ScrollUnits().y() * z));
    };
    const QPoint inside = pixel(900, 1050);
    QTest::mouseClick(&rig.View, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_EQ(rig.View.MarkedObjects().CollectMarkedPageObjects().size(), 1u);
    EXPECT_TRUE(rig.Host.Steps.empty()) << "marking is no edit";

    // A drag of the marked object moves it; with Ctrl it copies.
    const QPoint right = inside + QPoint(20, 0);
    QTest::mousePress(&rig.View, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&rig.View, Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    const int32_t moved = rig.View.PagePoint(right).x() - rig.View.PagePoint(inside).x();
    EXPECT_EQ(box->x, 600 + moved);
    const QPoint onBox = pixel(box->x + 300, 1050);
    QTest::mousePress(&rig.View, Qt::LeftButton, Qt::ControlModifier, onBox);
    QTest::mouseRelease(&rig.View, Qt::LeftButton, Qt::ControlModifier, onBox + QPoint(0, 20));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Last()->x, box->x);
    EXPECT_GT(list.Last()->y, box->y);

    // A Ctrl click that does not move takes the mark away.
    rig.View.UnmarkAll(false);
    QTest::mouseClick(&rig.View, Qt::LeftButton, Qt::NoModifier, onBox);
    ASSERT_EQ(rig.View.MarkedObjects().CollectMarkedPageObjects().size(), 1u);
    const size_t steps = rig.Host.Steps.size();
    QTest::mouseClick(&rig.View, Qt::LeftButton, Qt::ControlModifier, onBox);
    EXPECT_TRUE(rig.View.MarkedObjects().CollectMarkedPageObjects().empty());
    EXPECT_EQ(rig.Host.Steps.size(), steps);
}

// A marked box pressed inside or on its right handle and let go where it
// was, at once or after holding the button: nothing moves or stretches, no
// undo step, the song unmodified, the box still marked.
TEST(PageViewObjects, AMarkedBoxPressedAndLetGoInPlaceChangesNothing)
{
    constexpr int HeldMs = 400; // past the grab's press timer
    const struct {
        const char *What;
        bool Handle;
        int HoldMs;
    } cases[] = {
        {"clicked inside", false, 0},
        {"held inside", false, HeldMs},
        {"its handle clicked", true, 0},
        {"its handle held", true, HeldMs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TObjectsRig rig;
        rig.View.show();
        ASSERT_TRUE(rig.View.InsertBox({600, 900}, 300, 600));
        const TFreeDrawMainObject &box = *rig.Page().FreeDrawList->Last();
        rig.View.UnmarkAll(false);
        rig.View.SelectFreeObjectTool();
        const double z = rig.View.Zoom();
        auto pixel = [&](int32_t x, int32_t y) {
            return QPoint(TruncToInt(x * z) - TruncToInt(rig.View.ScrollUnits().x() * z),
                          TruncToInt(y * z) - TruncToInt(rig.View.ScrollUnits().y() * z));
        };
        QTest::mouseClick(&rig.View, Qt::LeftButton, Qt::NoModifier, pixel(box.x + box.w / 2, box.y + box.h / 2));
        const TMarkedList &marks = rig.View.MarkedObjects();
        ASSERT_EQ(marks.CollectMarkedPageObjects().size(), 1u);
        // The right handle sits just outside the frame's right edge.
        const QPoint at = c.Handle ? pixel(marks.BoundsRight + rig.View.HandleTolerance() / 2,
                                           (marks.BoundsTop + marks.BoundsBottom) / 2)
                                   : pixel(box.x + box.w / 2, box.y + box.h / 2);
        rig.Host.Steps.clear();
        rig.Song().Modified = false;
        const QRect before(box.x, box.y, box.w, box.h);
        QTest::mousePress(&rig.View, Qt::LeftButton, Qt::NoModifier, at);
        if (c.HoldMs > 0)
            QTest::qWait(c.HoldMs);
        QTest::mouseRelease(&rig.View, Qt::LeftButton, Qt::NoModifier, at);
        const TFreeDrawMainObject &after = *rig.Page().FreeDrawList->Last();
        EXPECT_EQ(QRect(after.x, after.y, after.w, after.h), before);
        EXPECT_EQ(rig.DrawingCount(), 1);
        EXPECT_TRUE(rig.Host.Steps.empty());
        EXPECT_FALSE(rig.Song().Modified);
        EXPECT_EQ(marks.CollectMarkedPageObjects().size(), 1u);
    }
}

// The pixels of the view with its overlays, as the screen shows them.
QImage Shown(TScorePageView &v) { return v.grab().toImage().convertToFormat(QImage::Format_RGB32); }

int ChangedPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// While the button is held the user sees what the release will do: the
// rubber band of a box or text box being drawn out, the outline of a
// marked page object moved, and of one pulled by a handle; the release
// takes the picture away and does the edit.
TEST(PageViewObjects, DragsShowTheirPictureWhileTheButtonIsHeld)
{
    struct TCase {
        const char *What;
        std::function<QPoint(TObjectsRig &)> Press; // sets the tool, gives the press pixel
        bool Placed;                                // the release puts a new object on the page
    } cases[] = {
        {"a box drawn out",
         [](TObjectsRig &r) {
             r.View.SelectBoxTool();
             return QPoint(100, 100);
         },
         true},
        {"a text box drawn out",
         [](TObjectsRig &r) {
             r.View.SelectTextBoxTool();
             return QPoint(100, 100);
         },
         false},
        {"a marked box moved",
         [](TObjectsRig &r) {
             EXPECT_TRUE(r.View.InsertBox({600, 900}, 300, 600));
             r.View.SelectFreeObjectTool();
             const TFreeDrawMainObject &box = *r.Page().FreeDrawList->Last();
             const double z = r.View.Zoom();
             const QPoint inside(TruncToInt((box.x + box.w / 2) * z) - TruncToInt(r.View.ScrollUnits().x() * z),
                                 TruncToInt((box.y + box.h / 2) * z) - TruncToInt(r.View.ScrollUnits().y() * z));
             QTest::mouseClick(&r.View, Qt::LeftButton, Qt::NoModifier, inside);
             return inside;
         },
         false},
        {"a marked box pulled by its right handle",
         [](TObjectsRig &r) {
             EXPECT_TRUE(r.View.InsertBox({600, 900}, 300, 600));
             r.View.SelectFreeObjectTool();
             const TFreeDrawMainObject &box = *r.Page().FreeDrawList->Last();
             const double z = r.View.Zoom();
             auto pixel = [&](int32_t x, int32_t y) {
                 return QPoint(TruncToInt(x * z) - TruncToInt(r.View.ScrollUnits().x() * z),
                               TruncToInt(y * z) - TruncToInt(r.View.ScrollUnits().y() * z));
             };
             QTest::mouseClick(&r.View, Qt::LeftButton, Qt::NoModifier, pixel(box.x + box.w / 2, box.y + box.h / 2));
             const TMarkedList &marks = r.View.MarkedObjects();
             // The handle in the middle of the group's right edge.
             return pixel(marks.BoundsRight, (marks.BoundsTop + marks.BoundsBottom) / 2);
         },
         false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TObjectsRig rig;
        rig.View.show();
        const QPoint press = c.Press(rig);
        rig.Host.Steps.clear();
        const int drawings = rig.DrawingCount();
        const QImage before = Shown(rig.View);
        QTest::mousePress(&rig.View, Qt::LeftButton, Qt::NoModifier, press);
        const QPoint to = press + QPoint(60, 40);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), rig.View.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.View, &move);
        const QImage dragging = Shown(rig.View);
        const QString name = QString::fromLatin1(c.What).split(QLatin1Char(' ')).last();
        dragging.save(QStringLiteral(MV_BINARY_DIR "/page_view_drag_%1.png").arg(name));
        EXPECT_GT(ChangedPixels(before, dragging), 100) << "the drag shows its picture";
        EXPECT_TRUE(rig.Host.Steps.empty()) << "nothing changes before the release";
        // A text box asks for its text at the release: cancelled here.  The
        // timer goes with the case, so that where no dialog opened it never
        // closes a later test's dialog.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(0);
        QTest::mouseRelease(&rig.View, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_FALSE(rig.View.ResizePreviewShown());
        EXPECT_TRUE(rig.View.XorBoxRect().isNull()) << "the band goes with the release";
        if (c.Placed) {
            EXPECT_EQ(rig.DrawingCount(), drawings + 1);
        }
    }
}

} // namespace page_view_objects_test
