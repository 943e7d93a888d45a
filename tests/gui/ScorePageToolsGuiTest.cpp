// The page view's layout tools on the layouts fixture, driven through the
// view as the score editor window's palettes and menus will drive it (the
// window is not there yet): the left margin dragged with the mouse in
// margin mode and undone from the Edit menu, a box drawn with the box tool
// and deleted, bars hidden and shown again, and a page break put in and
// undone.  Song and layout are checked after each step.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "base/CheckedMath.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"

#include <QTest>

namespace score_page_tools_gui_test {

namespace {

int DrawingsOnPage(const TScorePageView &v)
{
    const TPageObject *page = v.Core()->ScoreData()->CurrentPage;
    return page && page->FreeDrawList ? page->FreeDrawList->Count() : 0;
}

int Breaks(const TScoreData &layout, uint8_t code)
{
    int n = 0;
    for (int i = 0; layout.GlobalGraficList && i < layout.GlobalGraficList->Count(); ++i)
        n += layout.GlobalGraficList->Items(i)->GetKind() == code ? 1 : 0;
    return n;
}

} // namespace

TEST_F(TGuiTest, PageViewMarginsBoxesHiddenBarsAndBreaks)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    for (int i = 0; i < 11 && view->ZoomStep() > 0; ++i)
        Trigger(QStringLiteral("ZoomOutBttn"));
    view->SetScroll(0, 0);
    TScoreData &layout = *view->Core()->ScoreData();

    // Margin mode from the left tool window: the left margin dragged to
    // 12.7 mm with the mouse.
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ClickButton(*form->LeftTool()->ScoreEditorTool, 2);
    ASSERT_EQ(view->ScreenMarginMode(), smm_GlobalMargin);
    const int32_t leftBefore = layout.LM, y = layout.PHeight / 2;
    const QPoint grab = PixelOf(*view, {view->Core()->LeftMargin(), y});
    const QPoint drop = PixelOf(*view, {300, y});
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, grab);
    EXPECT_EQ(view->MarginHandle(), 3);
    EXPECT_TRUE(view->ValueHintText().endsWith(QStringLiteral("mm")));
    QTest::mouseMove(view, drop);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, drop);
    EXPECT_NEAR(layout.LM, 300, int(1 / view->Zoom()) + 2);
    EXPECT_NEAR(view->Core()->LeftMargin(), layout.LM, 1) << "the page is laid out with the new margin";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewMarginMode")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(layout.LM, leftBefore);
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    EXPECT_EQ(view->ScreenMarginMode(), smm_None);

    // The box tool: a rectangle drawn on the page, marked, then deleted.
    const int drawings = DrawingsOnPage(*view);
    view->SelectBoxTool();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 200));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(140, 260));
    ASSERT_EQ(DrawingsOnPage(*view), drawings + 1);
    EXPECT_EQ(view->MarkedObjects().CollectMarkedPageObjects().size(), 1u);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewBoxPlaced")).isEmpty());
    EXPECT_TRUE(view->DeleteMarkedFreeObjects());
    EXPECT_EQ(DrawingsOnPage(*view), drawings);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(DrawingsOnPage(*view), drawings + 1);

    // Bars 5 to 8 hidden and shown again with the fixed count 4 at the end.
    TFieldCollection &fields = *layout.FieldList;
    const int32_t shown = fields.TotalBarCount();
    ASSERT_GE(shown, 8);
    for (int32_t b = 4; b <= 7; ++b) {
        auto bar = std::make_unique<TSelBarObj>();
        bar->BarIndex = b;
        if (b == 4)
            view->SelectedBars().SetSingle(std::move(bar));
        else
            view->SelectedBars().Add(std::move(bar));
    }
    view->HideSelectedBars();
    EXPECT_EQ(fields.TotalBarCount(), shown - 4);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(fields.TotalBarCount(), shown);

    // A page break at the second bar of the first line, then undone: that
    // bar starts the second page.
    TPageLineObject &line = *layout.CurrentPage->Lines->First();
    ASSERT_GE(line.BarCount(), 2);
    const int32_t second = line.BarInfos->Items(1)->BarNumber;
    view->SetCurrent(&line, line.Staves.First(), line.BarInfos->Items(1));
    const int breaks = Breaks(layout, 242);
    view->InsertPageBreak();
    EXPECT_EQ(Breaks(layout, 242), breaks + 1);
    ASSERT_GE(view->PrintPageCount(), 2);
    EXPECT_EQ(layout.GetPage(1)->FirstBar, second);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(Breaks(layout, 242), breaks);
}

} // namespace score_page_tools_gui_test
