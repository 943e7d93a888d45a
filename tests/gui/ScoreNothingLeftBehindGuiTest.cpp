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

// A rubber band over the page's first line, dragged with the select tool.
void MarkTheFirstLine(TScorePageView &view)
{
    const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    const QPoint from = PixelInside(view, {line.Left - 10, line.Top - 10});
    const QPoint to = PixelInside(view, {line.Left + line.BarInfos->RightEdge(), line.Bottom});
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, (from + to) / 2);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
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
    // The pointer off the staves, then gone from the view: no bar cursor,
    // no symbol under it.
    QTest::mouseMove(view, QPoint(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);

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

// The bar-repeat sign of the arrangement palette pressed in the second bar
// of the first line: while the button is held the sign is drawn in that
// bar, where it lands on release, not bars further along the line.
TEST_F(TNothingLeftBehindGuiTest, ABarRepeatHeldOverABarIsShownInThatBar)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    int button = 1;
    while (button <= SymbolPaletteButtons(ArrangePalette) && SymbolPaletteCode(ArrangePalette, button) != scBarRepeat)
        ++button;
    ASSERT_LE(button, SymbolPaletteButtons(ArrangePalette));
    ClickButton(*form->Grid(pgPalettes), ArrangePalette);
    ClickButton(*form->Grid(pgSymbols), button);
    const TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    ASSERT_GE(line.BarCount(), 3);
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
    const QPoint at = PixelInside(*view, {left + (right - left) / 5, staff.FirstLine + 20});
    const int barLeft = PixelInside(*view, {left, staff.FirstLine}).x();
    const int barRight = PixelInside(*view, {right, staff.FirstLine}).x();
    // The pointer gone from the view: no symbol drawn under it.
    QTest::mouseMove(view, QPoint(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    view->setFocus();
    const QImage before = view->grab().toImage();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    const QRect held = ChangedPixels(before, view->grab().toImage());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BarRepeatHeld")).isEmpty());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_FALSE(held.isEmpty()) << "the sign shows while the button is held";
    EXPECT_GE(held.left(), barLeft - 2);
    EXPECT_LE(held.right(), barRight + 2) << "held: drawn from x " << held.left() << " to " << held.right()
                                          << ", the bar from " << barLeft << " to " << barRight;
    ASSERT_TRUE(view->MarkedObjects().HasKind(mkGlobalSymbol)) << "the placed sign is the mark";
    QTest::mouseMove(view, QPoint(2, 2));
    const TPageLineObject &after = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TBarInfoObject &placedBar = *after.BarInfos->Items(1);
    const QRect placed = MarkColoured(view->PageImage().copy());
    ASSERT_FALSE(placed.isEmpty());
    EXPECT_GE(placed.left(), PixelInside(*view, {after.Left + placedBar.BarRect.Left, staff.FirstLine}).x());
    EXPECT_LE(placed.right(), PixelInside(*view, {after.Left + placedBar.BarRect.Right, staff.FirstLine}).x());
}

} // namespace score_nothing_left_behind_gui_test
