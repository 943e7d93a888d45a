// What the page view draws after a stretch or an undo on the layouts
// fixture, as a new user does them: a crescendo dragged out and stretched
// by its handle leaves its line spaced as before, also once the graphic
// palette's arrow is chosen; and each Edit > Undo shows the page as it was
// before the step, without a mark of what it took away.
#include "../common/DrawnChange.h"
#include "GuiDriver.h"
#include "ScorePagePixels.h"
#include "ScoreSheetGuiTest.h"

#include "base/CheckedMath.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/TSpaceObject.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"

#include <QImage>
#include <QTest>

#include <optional>
#include <vector>

namespace score_drawn_in_place_gui_test {

namespace {

constexpr int DynamicsPalette = 2, CrescendoButton = 10;
constexpr int GraphicArrowButton = 6;
constexpr int SelectToolButton = 1;

using TDrawnInPlaceGuiTest = TScoreSheetGuiTest;

// The page as the view keeps it drawn, without the marks and the pointer's
// overlays.
QImage DrawnPage(TScorePageView &view) { return view.PageImage().copy(); }

// Every bar's width and the places of its notes, over the shown page.
std::vector<int32_t> Spacing(TScorePageView &view)
{
    std::vector<int32_t> out;
    for (const auto &line : *view.Core()->ScoreData()->CurrentPage->Lines)
        for (const auto &bar : *line->BarInfos) {
            out.push_back(bar->BarRect.Right - bar->BarRect.Left);
            for (const auto &point : bar->Points)
                out.push_back(point.XPos);
        }
    return out;
}

} // namespace

// A crescendo dragged out below the melody staff, stretched further by its
// right handle with the select tool, then the graphic palette's arrow:
// the bars keep their spacing.  Each Edit > Undo shows the page as it was
// before that step and leaves no mark on what went.
TEST_F(TDrawnInPlaceGuiTest, AStretchedCrescendoKeepsItsLineSpacedAndEachUndoShowsThePageBefore)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    // One step closer than the window opens the page.
    const int zoom = view->ZoomStep();
    Trigger(QStringLiteral("ZoomInBttn"));
    ASSERT_NE(view->ZoomStep(), zoom);
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value()) << "no note under any pixel of the first bars";
    const TPageLineTrackObject &staff = *view->Core()->ScoreData()->CurrentPage->Lines->First()->Staves.First();
    const QPoint below = PixelInside(*view, {view->PagePoint(*note).x(), staff.StaffBottom - 10});
    const std::vector<int32_t> spacing = Spacing(*view);
    const QImage start = DrawnPage(*view);

    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    DragMouse(view, below, below + QPoint(30, 0));
    const QImage placed = DrawnPage(*view);
    ASSERT_FALSE(ChangedPixels(start, placed).isEmpty()) << "the crescendo is drawn";

    ClickButton(*form->LeftTool()->ScoreEditorTool, SelectToolButton);
    const TMarkedList &marks = view->MarkedObjects();
    ASSERT_EQ(marks.Count(), 1) << "the placed crescendo is marked";
    const int32_t middle = marks.BoundsTop + (marks.BoundsBottom - marks.BoundsTop) / 2;
    const QPoint handle = PixelOf(*view, {marks.BoundsRight + view->HandleTolerance() / 2, middle});
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_EQ(view->DragKind(), ssm_GHotSpot_rm);
    QTest::mouseMove(view, handle + QPoint(40, 0));
    QTest::mouseMove(view, handle + QPoint(80, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, handle + QPoint(80, 0));
    const QImage stretched = DrawnPage(*view);
    ASSERT_FALSE(ChangedPixels(placed, stretched).isEmpty()) << "the stretch is drawn";
    EXPECT_EQ(Spacing(*view), spacing) << "a crescendo takes no room of its bars";

    ClickButton(*form->Grid(pgGraphics), GraphicArrowButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Spacing(*view), spacing) << "the arrow leaves the bars as they were";
    EXPECT_TRUE(ChangedPixels(stretched, DrawnPage(*view)).isEmpty()) << "and draws them as before";

    // The stretch undone: the crescendo is back at its first length (no
    // longer marked, so drawn in black where it was blue).
    Trigger(QStringLiteral("UndoMenu"));
    const QRect firstLength = ChangedPixels(start, placed);
    const QRect shown = ChangedPixels(start, DrawnPage(*view));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(firstLength.contains(shown)) << "the stretch undone shows the first length";
    EXPECT_EQ(view->MarkedObjects().Count(), 0) << "no mark stays on the stretched crescendo taken away";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(ChangedPixels(start, DrawnPage(*view)).isEmpty()) << "the placing undone shows the page before";
    EXPECT_EQ(Spacing(*view), spacing);
}

} // namespace score_drawn_in_place_gui_test
