// Symbols placed in the score's page view as a new user places them on the
// layouts fixture: a crescendo from the dynamics palette dragged out along
// the first staff, then a repeat sign from the symbol macros of the menu
// beside the palette, clicked onto the staff; Edit > Undo takes each back.
// A marked crescendo's handle shows the stretch while it is dragged, and a
// repeat sign of the arrangement palette is the mark once placed.  A
// dynamic held on the staff follows the pointer to where it is let go.  A
// rubber band over only the end of a crescendo reaching into the next bar
// marks it.
#include "GuiDriver.h"
#include "ScoreSheetGuiTest.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TGraficCollection.h"
#include "song/TGraficLibrary.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace score_symbol_insert_gui_test {

namespace {

constexpr int DynamicsPalette = 2, CrescendoButton = 10;
constexpr uint8_t CrescendoCode = 161;

// The crescendos of every part, and the longest one's length.
int CountCrescendos(TTapeSong &song, int32_t *length = nullptr)
{
    int n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t) {
        const TTrackHeader *track = song.Track(t);
        if (!track || !track->PartList)
            continue;
        for (const auto &part : *track->PartList)
            for (int i = 0; part->Grafics && i < part->Grafics->Count(); ++i)
                if (const TGraficCharCounter &g = *part->Grafics->Items(i); g.Char == CrescendoCode) {
                    ++n;
                    if (length)
                        *length = std::max(*length, g.LengthT);
                }
    }
    return n;
}

// The lengths of every part's crescendos, in order.
std::vector<int32_t> CrescendoLengths(TTapeSong &song)
{
    std::vector<int32_t> out;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (const TTrackHeader *track = song.Track(t); track && track->PartList)
            for (const auto &part : *track->PartList)
                for (int i = 0; part->Grafics && i < part->Grafics->Count(); ++i)
                    if (part->Grafics->Items(i)->Char == CrescendoCode)
                        out.push_back(part->Grafics->Items(i)->LengthT);
    std::sort(out.begin(), out.end());
    return out;
}

// The macros standing on the staves of the view's layout.
int CountMacros(TScorePageView &view)
{
    int n = 0;
    for (const auto &track : *view.Core()->ScoreData()->PrintSection->PrintTrackList)
        for (const auto &text : *track->FreeTrackTextList)
            n += text->Macro ? 1 : 0;
    return n;
}

} // namespace

TEST_F(TScoreSheetGuiTest, ACrescendoDraggedOutAndAMacroFromTheMenuArePlacedAndUndone)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value()) << "no note under any pixel of the first bars";
    // Below the melody staff at that note for the crescendo, above it for
    // the macro.
    const TPageLineTrackObject &staff = *view->Core()->ScoreData()->CurrentPage->Lines->First()->Staves.First();
    const int32_t noteX = view->PagePoint(*note).x();
    const QPoint below = PixelInside(*view, {noteX, staff.StaffBottom - 10});
    const QPoint above = PixelInside(*view, {noteX, staff.FirstLine - 30});
    const int crescendos = CountCrescendos(song);

    // The dynamics palette's crescendo, dragged a little to the right.
    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_GraficInsertSymbole);
    ASSERT_EQ(view->ScreenGraficSymbol(), CrescendoCode);
    const QPoint end = below + QPoint(60, 0);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseMove(view, (below + end) / 2);
    QTest::mouseMove(view, end);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end);
    int32_t length = 0;
    EXPECT_EQ(CountCrescendos(song, &length), crescendos + 1);
    EXPECT_GT(length, 10) << "stretched by the drag";
    EXPECT_TRUE(view->MarkedObjects().HasKind(mkSymbol));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreCrescendoPlaced")).isEmpty());
    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountCrescendos(song), crescendos) << "the crescendo undone";

    // The symbol macros beside the palette: the menu opens from its button
    // and offers the library's groups.
    ASSERT_TRUE(form->FreeTextButton()->isVisible());
    QTest::mouseClick(form->FreeTextButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return form->FreeTextMenu()->isVisible(); }));
    QMenu *macros = form->MacroMenu();
    ASSERT_NE(macros, nullptr);
    ASSERT_TRUE(macros->menuAction()->isEnabled()) << "the shipped macro library offers its groups";
    QMenu *group = macros->actions().isEmpty() ? nullptr : macros->actions().first()->menu();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->actions().isEmpty());
    form->FreeTextMenu()->hide();
    group->actions().first()->trigger();
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_MacroGrafic);
    const int before = CountMacros(*view);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, above);
    EXPECT_EQ(CountMacros(*view), before + 1);
    EXPECT_TRUE(view->MarkedObjects().HasKind(mkMacro));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreMacroPlaced")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountMacros(*view), before) << "the macro undone";
}

// The crescendo's right handle, grabbed in select mode, dragged further
// right: before the release the view shows the crescendo's outline
// stretched to the pointer; the release lengthens it in one step.  Then a
// repeat sign from the arrangement palette, clicked into the second bar,
// is the mark afterwards like any symbol placed.
TEST_F(TScoreSheetGuiTest, ACrescendosHandleShowsItsStretchAndAPlacedRepeatSignIsMarked)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value()) << "no note under any pixel of the first bars";
    TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const QPoint below = PixelInside(*view, {view->PagePoint(*note).x(), staff.StaffBottom - 10});

    const int crescendos = CountCrescendos(song);
    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(view->AnchorLine().has_value()) << "the held crescendo is tied to its snap point";
    QTest::mouseMove(view, below + QPoint(30, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, below + QPoint(30, 0));
    EXPECT_FALSE(view->AnchorLine().has_value());
    ASSERT_EQ(CountCrescendos(song), crescendos + 1);
    ASSERT_TRUE(view->MarkedObjects().HasKind(mkSymbol));

    // The select tool of the left palette keeps the mark; its right handle
    // sits just outside the frame's right edge.
    ClickButton(*form->LeftTool()->ScoreEditorTool, 1);
    ASSERT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    const TMarkedList &marks = view->MarkedObjects();
    ASSERT_EQ(marks.Count(), 1);
    const int32_t mid = marks.BoundsTop + (marks.BoundsBottom - marks.BoundsTop) / 2;
    const QPoint handle = PixelOf(*view, {marks.BoundsRight + view->HandleTolerance() / 2, mid});
    const QImage marked = view->grab().toImage();
    const std::vector<int32_t> before = CrescendoLengths(song);
    const QPoint to = handle + QPoint(80, 0);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_EQ(view->DragKind(), ssm_GHotSpot_rm);
    QTest::mouseMove(view, handle + QPoint(40, 0));
    QTest::mouseMove(view, to);
    EXPECT_TRUE(view->ResizePreviewShown()) << "the outline shows while the button is held";
    const QImage dragged = view->grab().toImage();
    // The outline's right edge at the pointer, where nothing was drawn
    // before.
    int differing = 0;
    for (int y = to.y() - 3; y <= to.y() + 3; ++y)
        for (int x = to.x() - 2 - view->HandleTolerance(); x <= to.x() + 2; ++x)
            differing += QRect(QPoint(), marked.size()).contains(x, y) && marked.pixel(x, y) != dragged.pixel(x, y);
    EXPECT_GT(differing, 0) << "no outline near the pointer";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreCrescendoHandleDragged")).isEmpty());
    EXPECT_EQ(CrescendoLengths(song), before) << "nothing changes before the release";
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(view->ResizePreviewShown());
    EXPECT_NE(CrescendoLengths(song), before) << "the release stretches the crescendo";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CrescendoLengths(song), before) << "the stretch undone";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountCrescendos(song), crescendos);

    // A repeat start from the arrangement palette in the second bar: the
    // whole score is laid out anew, and the sign is the mark afterwards.
    constexpr int ArrangePalette = 1, RepeatStartButton = 10;
    constexpr uint8_t RepeatStartCode = 110;
    ClickButton(*form->Grid(pgPalettes), ArrangePalette);
    ClickButton(*form->Grid(pgSymbols), RepeatStartButton);
    ASSERT_EQ(view->ScreenGraficSymbol(), RepeatStartCode);
    const auto repeats = [&] {
        int n = 0;
        for (const auto &g : *view->Core()->ScoreData()->GlobalGraficList)
            n += g->Char == RepeatStartCode ? 1 : 0;
        return n;
    };
    const int signs = repeats();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      PixelInside(*view, {left + (right - left) / 5, staff.FirstLine + 20}));
    EXPECT_EQ(repeats(), signs + 1);
    EXPECT_EQ(view->MarkedObjects().Count(), 1);
    EXPECT_TRUE(view->MarkedObjects().HasKind(mkGlobalSymbol)) << "the placed repeat sign is marked";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreRepeatSignPlaced")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(repeats(), signs) << "the repeat sign undone";
}

// A dynamic of the dynamics palette pressed below the melody staff at its
// first note and held while the pointer goes on to the right: it follows
// the pointer, with its anchor line, and stands where it is let go;
// Edit > Undo takes it away.
TEST_F(TScoreSheetGuiTest, AHeldDynamicFollowsThePointerAndStandsWhereItIsReleased)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    constexpr int PianoButton = 1;
    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), PianoButton);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_GraficSymbole);
    const uint8_t code = view->ScreenGraficSymbol();
    const auto ticks = [&] {
        std::vector<int32_t> out;
        for (int t = 1; t <= TrackSlotCount; ++t)
            if (const TTrackHeader *track = song.Track(t); track && track->PartList)
                for (const auto &part : *track->PartList)
                    for (int i = 0; part->Grafics && i < part->Grafics->Count(); ++i)
                        if (const TGraficCharCounter &g = *part->Grafics->Items(i); g.Char == code)
                            out.push_back(g.Tick + part->PartStart);
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<int32_t> before = ticks();
    // Below the melody staff at its first note, then a sixth of the view
    // further right.
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value()) << "no note under any pixel of the first bars";
    const TPageLineTrackObject &staff = *view->Core()->ScoreData()->CurrentPage->Lines->First()->Staves.First();
    const QPoint from = PixelInside(*view, {view->PagePoint(*note).x(), staff.StaffBottom - 10});
    const QPoint to = from + QPoint(view->width() / 6, 0);
    const auto added = [&] {
        std::vector<int32_t> now = ticks(), out;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(out));
        return out;
    };
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    const std::vector<int32_t> pressed = added();
    ASSERT_EQ(pressed.size(), 1u) << "the press places it";
    QTest::mouseMove(view, to);
    const std::vector<int32_t> held = added();
    ASSERT_EQ(held.size(), 1u) << "held, it stands once";
    EXPECT_GT(held.front(), pressed.front() + TickerResolution().Quarter) << "held, it follows the pointer";
    const auto anchor = view->AnchorLine();
    ASSERT_TRUE(anchor.has_value()) << "the anchor line follows it";
    EXPECT_LT(std::abs(anchor->first.x() - to.x()), std::abs(anchor->first.x() - from.x()))
        << "from a snap point near the pointer";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreDynamicHeld")).isEmpty());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(added(), held) << "it stands where it was let go";
    EXPECT_TRUE(view->MarkedObjects().HasKind(mkSymbol));
    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(ticks(), before) << "the dynamic undone";
}

// A crescendo dragged out from a note of the first bar into the next one,
// then, with the select tool, a rubber band drawn over only its end in that
// next bar: the crescendo is marked, its frame over the whole drawing.
TEST_F(TScoreSheetGuiTest, ARubberBandOverTheEndOfACrescendoInTheNextBarMarksIt)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value()) << "no note under any pixel of the first bars";
    TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const int32_t noteX = view->PagePoint(*note).x();
    // The bar of the note and the middle of the bar after it.
    int barIndex = 0;
    while (barIndex + 1 < line.BarInfos->Count() && line.Left + line.BarInfos->Items(barIndex)->BarRect.Right <= noteX)
        ++barIndex;
    ASSERT_LT(barIndex + 1, line.BarInfos->Count());
    const TBarInfoObject &next = *line.BarInfos->Items(barIndex + 1);
    const int32_t barEdge = line.Left + next.BarRect.Left;
    const int32_t nextMiddle = line.Left + (next.BarRect.Left + next.BarRect.Right) / 2;
    const QPoint below = PixelInside(*view, {noteX, staff.StaffBottom - 10});
    const QPoint end = PixelInside(*view, {nextMiddle, staff.StaffBottom - 10});
    ASSERT_GT(end.x(), below.x());

    const int crescendos = CountCrescendos(song);
    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseMove(view, (below + end) / 2);
    QTest::mouseMove(view, end);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end);
    ASSERT_EQ(CountCrescendos(song), crescendos + 1);
    ASSERT_TRUE(view->MarkedObjects().HasKind(mkSymbol));

    // The select tool keeps the mark: the crescendo is drawn in the marks'
    // colour, so the pixels that change when the mark goes are its own.
    ClickButton(*form->LeftTool()->ScoreEditorTool, 1);
    ASSERT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    const QImage coloured = view->PageImage().copy();
    view->UnmarkAll(true);
    const QImage placed = view->PageImage().copy();
    QRect drawn;
    for (int y = 0; y < std::min(coloured.height(), placed.height()); ++y)
        for (int x = 0; x < std::min(coloured.width(), placed.width()); ++x)
            if (coloured.pixel(x, y) != placed.pixel(x, y))
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty()) << "the crescendo is drawn";
    const int edge = PixelOf(*view, {barEdge, 0}).x();
    ASSERT_GT(drawn.right(), edge + 4) << "it runs into the next bar";

    // The band from below the drawn end up over its last few pixels only.
    const QPoint from(drawn.right() + 8, drawn.bottom() + 8);
    const QPoint to(std::max(edge + 2, drawn.right() - 4), drawn.center().y());
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    ASSERT_TRUE(view->FrameShown());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreCrescendoEndBand")).isEmpty());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    const auto marked = view->MarkedObjects().CollectObjectsOfKind(mkSymbol);
    ASSERT_EQ(marked.size(), 1u) << "the crescendo is marked";
    const TGraficCharCounter *symbol = static_cast<const TMarkedSymbolObj *>(marked.front())->Info.Obj.Symbol.Get();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Char, CrescendoCode);
    const TMarkedList &marks = view->MarkedObjects();
    const QRect frame(PixelOf(*view, {marks.BoundsLeft, marks.BoundsTop}),
                      PixelOf(*view, {marks.BoundsRight, marks.BoundsBottom}));
    EXPECT_TRUE(frame.adjusted(-2, -2, 2, 2).contains(drawn))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " drawn "
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreCrescendoEndBandMarked")).isEmpty());
}

// A macro library edited by hand may hold a macro without a symbol: the
// menu beside the palettes shows it by name but greyed, and the select tool
// stays, so a click on the staff places nothing and leaves the song as it
// was.
TEST_F(TScoreSheetGuiTest, AMacroWithoutSymbolsIsGreyedInTheMenuAndAClickPlacesNothing)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    TGraficLibrary *library = ProgramMacroLibrary();
    ASSERT_TRUE(library && !library->Groups.empty());
    auto empty = std::make_unique<TMacroObject>();
    empty->SetName("Nothing");
    library->Groups.front()->Macros.push_back(std::move(empty));

    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->LeftTool()->ScoreEditorTool, 1);
    ASSERT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    QTest::mouseClick(form->FreeTextButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return form->FreeTextMenu()->isVisible(); }));
    QMenu *group = form->MacroMenu()->actions().isEmpty() ? nullptr : form->MacroMenu()->actions().first()->menu();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->actions().isEmpty());
    QAction *entry = group->actions().last();
    EXPECT_EQ(entry->text(), QStringLiteral("Nothing"));
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(group->actions().first()->isEnabled()) << "the drawn macros stay offered";
    form->FreeTextMenu()->hide();
    entry->trigger();
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode) << "the tool stays";

    const TPageLineTrackObject &staff = *view->Core()->ScoreData()->CurrentPage->Lines->First()->Staves.First();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value());
    const QPoint above = PixelInside(*view, {view->PagePoint(*note).x(), staff.FirstLine - 30});
    const int macros = CountMacros(*view), steps = song.Undo->UndoList.Count();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, above);
    EXPECT_EQ(CountMacros(*view), macros);
    EXPECT_EQ(song.Undo->UndoList.Count(), steps);
    EXPECT_FALSE(song.Modified);
    EXPECT_FALSE(view->MarkedObjects().HasMarks());
    library->Groups.front()->Macros.pop_back();
}

} // namespace score_symbol_insert_gui_test
