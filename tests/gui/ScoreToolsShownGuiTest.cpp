// The score's page view on the layouts fixture as a new user works it with
// the mouse: a placement's mark goes at the next insert press, and the
// palettes show the tool a click uses, however it came: a palette page,
// a note value, an undo with a bar selected.

#include "ScoreSheetGuiTest.h"

#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "song/TUndoContainer.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace score_tools_shown_gui_test {

namespace {

constexpr int QuarterButton = 8;
constexpr int DynamicsPalette = 2, StaffSymbolsPalette = 3;
// Articulations and ornaments are placed with the note: their palettes
// show the symbol beside the note value.
constexpr int ArticulationPalette = 4, VorPalette = 5;

// The notes and the symbols of the parts of every track.
struct TCounts {
    int Notes = 0;
    int Symbols = 0;
    bool operator==(const TCounts &) const = default;
};

TCounts CountsOf(TTapeSong &song)
{
    TCounts counts;
    for (int t = 1; t <= 64; ++t)
        if (const TTrackHeader *track = song.Track(t); track && track->PartList)
            for (const auto &part : *track->PartList) {
                counts.Notes += part->Notes ? part->Notes->Count() : 0;
                counts.Symbols += part->Grafics ? part->Grafics->Count() : 0;
            }
    return counts;
}

// Which palette buttons are down: the note value, the text kind, the symbol.
std::string ShownTools(TScoreEditorForm &form)
{
    return "notes " + std::to_string(form.Grid(pgNotes)->GetCheckedBttn()) + ", text " +
           std::to_string(form.Grid(pgText)->GetCheckedBttn()) + ", symbol " +
           std::to_string(form.Grid(pgSymbols)->GetCheckedBttn()) + ", insert " +
           std::to_string(form.Grid(pgNoteMode)->GetCheckedBttn());
}

class TScoreToolsShown : public TScoreSheetGuiTest {
protected:
    void SetUp() override
    {
        TScoreSheetGuiTest::SetUp();
        View = OpenScoreWindow(Form);
        ASSERT_NE(View, nullptr);
        Song = SongWindow()->Song();
    }
    TScoreEditorForm *Form = nullptr;
    TScorePageView *View = nullptr;
    TTapeSong *Song = nullptr;
};

} // namespace

TEST_F(TScoreToolsShown, AnInsertPressTakesTheLastPlacementsMarkAway)
{
    ClickButton(*Form->Grid(pgNotes), QuarterButton);
    const std::optional<QPoint> first = EmptyPlaceInBar(*View, *Song, 2), second = EmptyPlaceInBar(*View, *Song, 3);
    ASSERT_TRUE(first && second);
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *first);
    ASSERT_EQ(View->MarkedObjects().Count(), 1) << "the placed note is marked";
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, *second);
    EXPECT_FALSE(View->MarkedObjects().HasMarks()) << "the press took the mark away";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("InsertPressUnmarks")).isEmpty());
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, *second);
    EXPECT_EQ(View->MarkedObjects().Count(), 1) << "the new note is marked";
}

TEST_F(TScoreToolsShown, TheToolShownIsTheToolAClickUses)
{
    const std::optional<QPoint> at = EmptyPlaceInBar(*View, *Song, 2);
    ASSERT_TRUE(at.has_value());
    // Through the palette's pages: the dynamics page arms its symbol, and
    // only that shows.
    ClickButton(*Form->Grid(pgNotes), QuarterButton);
    for (const int page : {DynamicsPalette, StaffSymbolsPalette, DynamicsPalette})
        ClickButton(*Form->Grid(pgPalettes), page);
    EXPECT_EQ(Form->Grid(pgNotes)->GetCheckedBttn(), -1) << ShownTools(*Form);
    EXPECT_GE(Form->Grid(pgSymbols)->GetCheckedBttn(), 1) << ShownTools(*Form);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("DynamicsPageShown")).isEmpty());
    TCounts before = CountsOf(*Song);
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
    TCounts after = CountsOf(*Song);
    EXPECT_EQ(after.Symbols, before.Symbols + 1) << "the symbol shown is placed";
    EXPECT_EQ(after.Notes, before.Notes);

    // The quarter again: only it shows, and a click places a note.
    ClickButton(*Form->Grid(pgNotes), QuarterButton);
    EXPECT_EQ(Form->Grid(pgNotes)->GetCheckedBttn(), QuarterButton) << ShownTools(*Form);
    EXPECT_EQ(Form->Grid(pgSymbols)->GetCheckedBttn(), -1) << ShownTools(*Form);
    before = CountsOf(*Song);
    const std::optional<QPoint> other = EmptyPlaceInBar(*View, *Song, 3);
    ASSERT_TRUE(other.has_value());
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *other);
    after = CountsOf(*Song);
    EXPECT_GT(after.Notes, before.Notes) << "the note shown is placed";
    EXPECT_EQ(after.Symbols, before.Symbols);
}

TEST_F(TScoreToolsShown, EveryPalettePageShowsOneToolAndAClickPlacesIt)
{
    // Each page after the note value, then after the chord text tool.
    constexpr int ChordsButton = 8;
    const std::pair<const char *, std::function<void()>> starts[] = {
        {"after a note value", [&] { ClickButton(*Form->Grid(pgNotes), QuarterButton); }},
        {"after the chord tool", [&] { ClickButton(*Form->Grid(pgText), ChordsButton); }},
    };
    for (const auto &[what, start] : starts)
        for (int page = 1; page <= SymbolPaletteCount; ++page) {
            SCOPED_TRACE(std::string(what) + ", palette page " + std::to_string(page));
            start();
            ClickButton(*Form->Grid(pgPalettes), page);
            const bool notes = Form->Grid(pgNotes)->GetCheckedBttn() >= 1;
            const bool texts = Form->Grid(pgText)->GetCheckedBttn() >= 1;
            const bool symbols = Form->Grid(pgSymbols)->GetCheckedBttn() >= 1;
            const bool withNotes = page == ArticulationPalette || page == VorPalette;
            EXPECT_EQ(int(notes && !withNotes) + int(texts) + int(symbols), 1)
                << "one placing tool highlighted: " << ShownTools(*Form);
            EXPECT_EQ(Form->Grid(pgNoteMode)->GetCheckedBttn() == 1, View->ScreenWorkMode() == swm_InsertMode)
                << "\"+\" is down in insert mode: " << ShownTools(*Form);
            const std::optional<QPoint> at = EmptyPlaceInBar(*View, *Song, 2 + (page - 1) % 4);
            ASSERT_TRUE(at.has_value());
            const TCounts before = CountsOf(*Song);
            QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
            const TCounts after = CountsOf(*Song);
            if (notes)
                EXPECT_GT(after.Notes, before.Notes) << "the note shown is placed: " << ShownTools(*Form);
            else
                EXPECT_EQ(after.Notes, before.Notes) << "no note placed: " << ShownTools(*Form);
        }
}

TEST_F(TScoreToolsShown, AnUndoWithABarSelectedKeepsTheSelectTool)
{
    ClickButton(*Form->Grid(pgNotes), QuarterButton);
    const std::optional<QPoint> note = EmptyPlaceInBar(*View, *Song, 2), bar = EmptyPlaceInBar(*View, *Song, 3),
                                other = EmptyPlaceInBar(*View, *Song, 4);
    ASSERT_TRUE(note && bar && other);
    const int before = Song->Undo->UndoList.Count();
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *note);
    ASSERT_EQ(Song->Undo->UndoList.Count(), before + 1) << "the click placed a note";
    ASSERT_TRUE(ChooseScoreSelectTool(View));
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *bar);
    ASSERT_EQ(View->ScreenSubSelectMode(), ssm_Bars) << "the click selected the bar";

    auto selectShownAndUsed = [&](const char *what) {
        EXPECT_EQ(View->ScreenWorkMode(), swm_SelectMode) << what;
        EXPECT_EQ(Form->LeftTool()->ScoreEditorTool->GetCheckedBttn(), 1) << what << ": " << ShownTools(*Form);
        EXPECT_NE(Form->Grid(pgNoteMode)->GetCheckedBttn(), 1) << what << ": " << ShownTools(*Form);
        const TCounts counts = CountsOf(*Song);
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *other);
        EXPECT_EQ(CountsOf(*Song), counts) << what << ": a click in select mode places nothing";
    };
    // The menu's shortcuts go to the active window.  Ctrl is let go
    // before the letter: the letter's release is no key of its own.
    View->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(View->window()));
    View->setFocus();
    QTest::keyPress(View, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyRelease(View, Qt::Key_Z, Qt::NoModifier);
    EXPECT_TRUE(WaitFor([&] { return Song->Undo->UndoList.Count() == before; })) << "Ctrl+Z undid the note";
    selectShownAndUsed("after Ctrl+Z");
    QTest::keyPress(View, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyRelease(View, Qt::Key_Y, Qt::NoModifier);
    EXPECT_TRUE(WaitFor([&] { return Song->Undo->UndoList.Count() == before + 1; })) << "Ctrl+Y redid it";
    selectShownAndUsed("after Ctrl+Y");
}

} // namespace score_tools_shown_gui_test

namespace score_tools_shown_gui_test {

// The left tool window's second view button names the continuous view,
// which the View menu opens: clicked while the page view shows, it
// switches nothing, and the page view's button stays the one lit.
TEST_F(TScoreToolsShown, TheContinuousViewButtonLeavesThePageViewsButtonLit)
{
    TC2_MultiToolBttn &views = *Form->LeftTool()->ScoreEditorViewTool;
    ASSERT_TRUE(WaitFor([&] { return views.isVisible(); }));
    ASSERT_EQ(views.GetCheckedBttn(), 1);
    ClickButton(views, 2);
    EXPECT_EQ(views.GetCheckedBttn(), 1);
    EXPECT_TRUE(View->isVisible()) << "the page view still shows";
}

} // namespace score_tools_shown_gui_test
