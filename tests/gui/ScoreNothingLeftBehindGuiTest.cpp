// What the page view leaves drawn on the layouts fixture after an edit lays
// the score out anew: the frame and handles of a mark stand on the object
// marked, not on notes no longer marked.
#include "../common/DrawnChange.h"
#include "GuiDriver.h"
#include "ScorePagePixels.h"
#include "ScoreSheetGuiTest.h"

#include "controls/C2_ToolBttns.h"
#include "engraving/ScoreSymbols.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>

namespace score_nothing_left_behind_gui_test {

namespace {

using TNothingLeftBehindGuiTest = TScoreSheetGuiTest;

constexpr int ArrangePalette = 1;

// The pixels in the notation's mark colour.
QRect MarkColoured(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// What the view draws over the page: the marks' frames and handles, apart
// from the song-position line.
QRect Overlays(TScorePageView &view)
{
    const QImage page = view.PageImage().copy();
    QImage shown = view.grab().toImage().convertToFormat(page.format());
    const QRect cursor = view.PlayCursor();
    if (cursor.left() >= 0) {
        const int x = PixelOf(view, cursor.topLeft()).x();
        for (int y = 0; y < shown.height(); ++y)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < shown.width() && y < page.height())
                    shown.setPixel(x + dx, y, page.pixel(x + dx, y));
    }
    return ChangedPixels(page, shown);
}

// The pointer off the staves, then gone from the view: nothing follows it.
void PointerAway(TScorePageView &view)
{
    QTest::mouseMove(&view, QPoint(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
}

} // namespace

// Notes marked with a rubber band, then a bar-line symbol of the
// arrangement palette clicked near a bar's start: the whole score is laid
// out anew and the symbol is the only mark; its frame and handles are drawn
// around it as it is drawn, at the bar line it closes, and nowhere else.
// The arrangement palette's bar-line buttons, by their number.
const char *BarLineName(int button)
{
    switch (button) {
    case 1: return "DoubleBar";
    case 2: return "StartRepeat";
    case 3: return "FinalBar";
    case 4: return "EndRepeat";
    default: return "Other";
    }
}

class TBarLineSymbolMarkGuiTest : public TNothingLeftBehindGuiTest,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(TBarLineSymbolMarkGuiTest, APlacedBarLineSymbolIsFramedWhereItIsDrawn)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    MarkTheFirstLine(*view);
    ASSERT_GE(view->MarkedObjects().Count(), 2) << "notes are marked";

    ClickButton(*form->Grid(pgPalettes), ArrangePalette);
    ClickButton(*form->Grid(pgSymbols), GetParam());
    const TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      PixelInside(*view, {left + (right - left) / 5, staff.FirstLine + 20}));
    ASSERT_EQ(view->MarkedObjects().Count(), 1);
    ASSERT_TRUE(view->MarkedObjects().HasKind(mkGlobalSymbol)) << "the placed symbol is the mark";
    PointerAway(*view);

    const QRect drawn = MarkColoured(view->PageImage().copy());
    ASSERT_FALSE(drawn.isEmpty()) << "the marked symbol is drawn in the mark colour";
    const QRect overlays = Overlays(*view);
    ASSERT_FALSE(overlays.isEmpty()) << "the mark's frame is drawn";
    // The handles stand a few pixels outside the frame.
    const int handles = 2 * view->HandleTolerance() + 8;
    EXPECT_TRUE(drawn.adjusted(-handles, -handles, handles, handles).contains(overlays))
        << BarLineName(GetParam()) << ": the frame from x " << overlays.left() << " to " << overlays.right()
        << ", the symbol from " << drawn.left() << " to " << drawn.right();
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BarLineSymbolMarked%1").arg(GetParam())).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ArrangePaletteBarLines, TBarLineSymbolMarkGuiTest, ::testing::Values(2, 4, 1, 3),
                         [](const auto &info) { return std::string(BarLineName(info.param)); });

// A sign of the arrangement palette pressed in the second bar of the first
// line, with the pointer gone from the view before each picture.
class THeldArrangeSymbolGuiTest : public TNothingLeftBehindGuiTest {
protected:
    bool Open(int button)
    {
        TScoreEditorForm *form = nullptr;
        View = OpenScoreWindow(form);
        if (!View || !ChooseScoreSelectTool(View))
            return false;
        ClickButton(*form->Grid(pgPalettes), ArrangePalette);
        ClickButton(*form->Grid(pgSymbols), button);
        const TPageLineObject &line = *View->Core()->ScoreData()->CurrentPage->Lines->First();
        if (line.BarCount() < 3)
            return false;
        const TBarInfoObject &bar = *line.BarInfos->Items(1);
        const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
        Press = PixelInside(*View, {left + (right - left) / 5, line.Staves.First()->FirstLine + 20});
        PointerAway(*View);
        View->setFocus();
        return true;
    }

    QImage Page() { return View->PageImage().copy(); }

    TScorePageView *View = nullptr;
    QPoint Press;
};

// While the bar-repeat sign is held the page shows it as it stands once
// placed: in that bar, the bar laid out with it.
TEST_F(THeldArrangeSymbolGuiTest, ABarRepeatHeldIsDrawnAsItIsPlaced)
{
    int button = 1;
    while (button <= SymbolPaletteButtons(ArrangePalette) && SymbolPaletteCode(ArrangePalette, button) != scBarRepeat)
        ++button;
    ASSERT_TRUE(Open(button));
    const QImage before = Page();
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, Press);
    const QImage held = Page();
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BarRepeatHeld")).isEmpty());
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, Press);
    ASSERT_TRUE(View->MarkedObjects().HasKind(mkGlobalSymbol)) << "the placed sign is the mark";
    View->UnmarkAll(false);
    PointerAway(*View);
    const QImage placed = Page();
    ASSERT_NE(placed, before) << "the sign is placed";
    const QRect differs = ChangedPixels(held, placed);
    EXPECT_TRUE(differs.isEmpty()) << "held and placed differ from x " << differs.left() << " to " << differs.right()
                                   << ", y " << differs.top() << " to " << differs.bottom();
}

// Escape while a sign is held gives the page back as it was, for every
// button of the palette.
class TEscapedArrangeSymbolGuiTest : public THeldArrangeSymbolGuiTest, public ::testing::WithParamInterface<int> {};

TEST_P(TEscapedArrangeSymbolGuiTest, EscapeWhileHeldGivesThePageBack)
{
    ASSERT_TRUE(Open(GetParam()));
    const QImage before = Page();
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, Press);
    QTest::keyClick(View, Qt::Key_Escape);
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, Press);
    PointerAway(*View);
    EXPECT_FALSE(View->MarkedObjects().HasMarks());
    const QRect differs = ChangedPixels(before, Page());
    EXPECT_TRUE(differs.isEmpty()) << "symbol " << SymbolPaletteCode(ArrangePalette, GetParam())
                                   << ": the page differs from x " << differs.left() << " to " << differs.right();
}

INSTANTIATE_TEST_SUITE_P(ArrangePalette, TEscapedArrangeSymbolGuiTest,
                         ::testing::Range(1, SymbolPaletteButtons(ArrangePalette) + 1),
                         [](const auto &info) { return "Button" + std::to_string(info.param); });

// The pointer moved over the second bar of the first staff frames it with
// the bar cursor; leaving the view from there, as a quick move out of the
// window over the palettes leaves it, takes the frame away.
TEST_F(TNothingLeftBehindGuiTest, TheBarCursorGoesWhenThePointerLeavesTheView)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    const TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int32_t middle = line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2;
    QTest::mouseMove(view, PixelInside(*view, {middle, line.Staves.First()->FirstLine + 20}));
    ASSERT_GE(view->BarCursor().left(), 0) << "the bar under the pointer is framed";
    ASSERT_FALSE(Overlays(*view).isEmpty());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_LT(view->BarCursor().left(), 0);
    const QRect left = Overlays(*view);
    EXPECT_TRUE(left.isEmpty()) << "drawn over the page from x " << left.left() << " to " << left.right();
}

} // namespace score_nothing_left_behind_gui_test
