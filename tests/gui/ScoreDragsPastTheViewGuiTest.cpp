// Page objects dragged past the score window as a new user does it on the
// layouts fixture: a box drawn with the graphic palette out past the
// window's bottom right, then marked with the palette's select button and
// moved far past the window's left edge. Both stop at the paper's edge,
// where they can be grabbed again.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"

#include <QTest>

namespace score_drags_past_the_view_gui_test {

namespace {

constexpr int BoxButton = 2, SelectButton = 6;

// The page's paper in page units.
QRect PaperUnits(const TScorePageView &v)
{
    const QRect paper = v.PageRect();
    return {v.PagePoint(paper.topLeft()), v.PagePoint(paper.bottomRight())};
}

} // namespace

TEST_F(TGuiTest, PageObjectsDraggedPastTheScoreWindowStopAtThePapersEdge)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 11 && view->ZoomStep() > 0; ++i)
        Trigger(QStringLiteral("ZoomOutBttn"));
    view->SetScroll(0, 0);
    const QRect paper = PaperUnits(*view);

    // A box drawn from the middle of the paper out past the window.
    const int drawings = DrawingCount(*view);
    ClickButton(*form->Grid(pgGraphics), BoxButton);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_GlobalInsertSymbole);
    const QPoint middle = view->PageRect().center();
    DragMouse(view, middle, middle + QPoint(view->window()->width() + 3000, view->window()->height() + 3000));
    ASSERT_NE(Drawings(*view), nullptr);
    ASSERT_EQ(Drawings(*view)->Count(), drawings + 1);
    TFreeDrawMainObject &box = *Drawings(*view)->Items(drawings);
    const QRect drawn(box.x, box.y, box.w, box.h);
    EXPECT_TRUE(paper.contains(drawn)) << "box " << box.x << "," << box.y << " " << box.w << "x" << box.h;
    EXPECT_TRUE(view->XorBoxRect().isNull()) << "the rubber band goes with the release";

    // Marked with the select button, moved far past the window's left edge.
    ClickButton(*form->Grid(pgGraphics), SelectButton);
    const QPoint grab = PixelOf(*view, drawn.center());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, grab);
    ASSERT_EQ(view->MarkedObjects().CollectMarkedPageObjects().size(), 1u);
    DragMouse(view, grab, grab - QPoint(view->window()->width() + 5000, 0));
    const QRect moved(box.x, box.y, box.w, box.h);
    EXPECT_LT(moved.left(), drawn.left()) << "the box went left";
    EXPECT_TRUE(paper.intersects(moved)) << "box " << box.x << "," << box.y;
    const int pixel = int(1 / view->Zoom()) + 1;
    EXPECT_LE(std::abs(moved.center().x() - paper.left()), pixel) << "its grabbed middle stops at the paper's edge";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScorePageObjectsPastTheWindow")).isEmpty());
}

} // namespace score_drags_past_the_view_gui_test
