// The score window's palettes and keys on marked notes: each button gives
// the marks its attribute in one undo step and leaves the tools for new
// notes alone, F4 does the last of them again, a repeated voice button
// walks its voices.
#include "FakeScoreHost.h"

#include "base/ProgramSettings.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace score_editor_form_marks_test {

namespace {

// Form is declared last: it is built when Host and Song exist and is destroyed before them. The
// settings are exchanged in the constructor's body and put back in the destructor's, so the form
// itself is built and destroyed with the former settings in place.
struct TMarksRig {
    TMarksRig() : Song(8), Form(nullptr, Host, emScoreView)
    {
        // The new settings must be there before the song is set, because that call restores tools
        // and should not pick up what another test has stored.
        Saved = std::move(ProgramSettings);
        ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
        Form.resize(1000, 700);
        Form.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    ~TMarksRig() { ProgramSettings = std::move(Saved); }
    TScorePageView &View() { return *Form.PageView(); }
    TPart &Part() { return *Song.Song().Track(2)->PartList->Items(0); }
    // Start of the nth quarter of bar 2, counted from the start of the part, since the notes are
    // looked up by ticks within their part.
    int32_t Beat(int n) { return Song.Rig.Build.BarTick(2) + n * Song.Rig.Build.Quarter() - Part().PartStart; }
    // Finds a note by start and key together: note 0 is key 61 on the first beat, note 1 is key 62
    // on the second. A result other than 1 gives null, so a note that was shifted in time or pitch
    // is no longer found.
    TMidiMsg *Note(int n)
    {
        int32_t on = 0, off = 0;
        TMidiMsg *m = nullptr;
        return Part().Notes->FindNoteStartingAt(Beat(n), 61 + n, on, &m, off, nullptr) == 1 ? m : nullptr;
    }
    // The first two notes of the first staff's second bar.
    void MarkTwo()
    {
        // Marks notes 0 and 1 and leaves note 2 alone, which lets the tests check that an unmarked
        // neighbour stays unchanged.
        for (int n : {0, 1})
            ASSERT_TRUE(View().MarkNoteAt(2, Part(), uint8_t(61 + n), Song.Rig.Build.Quarter(), Beat(n)));
    }
    std::unique_ptr<TConfigFile> Saved;
    TLayoutSong Song;
    TFakeHost Host;
    TScoreEditorForm Form;
};

// Presses the middle of button n, counted from 1 along the rows. In a grid of four columns, button
// 6 is column 5 % 4 = 1 and row 5 / 4 = 1. The fatal assertions need a void function and leave
// only this helper, not the test that calls it.
void Click(TC2_MultiToolBttn &grid, int n)
{
    ASSERT_GE(n, 1);
    ASSERT_LE(n, grid.nBttn());
    const int col = (n - 1) % grid.nColl(), row = (n - 1) / grid.nColl();
    const QPoint at(col * grid.CellW() + grid.CellW() / 2, row * grid.CellH() + grid.CellH() / 2);
    QTest::mousePress(&grid, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
}

// Null when the note, its attribute list or the attribute itself is missing. Callers turn that
// into -1, which keeps "no attribute" apart from a stored value of 0.
const TNotenAttribut *NoteAttr(const TMidiMsg *m)
{
    return m && m->Attributes ? m->Attributes->FindNoteAttribute(0) : nullptr;
}

} // namespace

TEST(ScoreEditorFormMarks, PaletteButtonsActOnTheMarkedNotesAndF4RepeatsThem)
{
    struct TCase {
        const char *What;
        int Palette; // the symbol palette chosen first, 0 for none
        TPaletteGrid Grid;
        int Button;
        int Group;
        std::function<int(const TMidiMsg *)> Value;
        // The accidental is the case where the two differ: F4 on a note that already has it takes
        // it off, 1 and then 0. The other cases set the same value again.
        int Once, Twice; // the marked notes' value after one click and after F4
    } cases[] = {
        {"a note head", 0, pgNoteHeads, 2, TScoreEditorForm::rgNoteHead,
         [](const TMidiMsg *m) { return NoteAttr(m) ? NoteAttr(m)->Header : -1; }, 7, 7},
        {"an accidental", 0, pgAttributes, 1, TScoreEditorForm::rgAttribute,
         [](const TMidiMsg *m) { return NoteAttr(m) ? NoteAttr(m)->Sign : -1; }, 1, 0},
        {"a voice", 0, pgVoices, 2, TScoreEditorForm::rgVoice,
         [](const TMidiMsg *m) { return m->GetVoice(0); }, 1, 1},
        {"an articulation", 4, pgSymbols, 5, TScoreEditorForm::rgArticulation,
         [](const TMidiMsg *m) {
             const auto *a = m && m->Attributes ? m->Attributes->FindArticulationAttribute(0) : nullptr;
             return a ? a->Artik : -1;
         },
         3, 3},
        {"a grace note", 5, pgSymbols, 7, TScoreEditorForm::rgVor,
         [](const TMidiMsg *m) { return NoteAttr(m) ? NoteAttr(m)->Vor : -1; }, 6, 6},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // A new rig for each case, so the undo steps start at zero and no marks or last tool are
        // left from the case before.
        TMarksRig rig;
        if (c.Palette)
            Click(*rig.Form.Grid(pgPalettes), c.Palette);
        // Read after the palette was chosen and before the notes are marked, so a difference later
        // on can only come from the button.
        const uint8_t head = rig.View().NoteHeadKind(), voice = rig.View().VoiceValue();
        const TScreenWorkMode mode = rig.View().ScreenWorkMode();
        rig.MarkTwo();
        Click(*rig.Form.Grid(c.Grid), c.Button);
        // Two notes were changed but a single undo step is expected, so one undo takes back the
        // whole click.
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(rig.Host.Steps[0]->DescriptionId, 13310);
        EXPECT_EQ(c.Value(rig.Note(0)), c.Once);
        EXPECT_EQ(c.Value(rig.Note(1)), c.Once);
        EXPECT_NE(c.Value(rig.Note(2)), c.Once) << "unmarked";
        EXPECT_EQ(rig.Form.LastToolGroup(), c.Group);
        EXPECT_EQ(rig.Form.LastToolButton(), c.Button);
        EXPECT_EQ(rig.View().NoteHeadKind(), head) << "the tool for new notes stays";
        EXPECT_EQ(rig.View().VoiceValue(), voice);
        EXPECT_EQ(rig.View().ScreenWorkMode(), mode);
        rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcRepeat, false);
        // The repeat is an undo step of its own, even in the cases where the value stays the same.
        ASSERT_EQ(rig.Host.Steps.size(), 2u);
        EXPECT_EQ(c.Value(rig.Note(0)), c.Twice);
        EXPECT_EQ(c.Value(rig.Note(1)), c.Twice);
    }
}

TEST(ScoreEditorFormMarks, VoiceButtonThreePressedAgainWalksTheVoicesAndKeysGiveVoicesAndTabs)
{
    TMarksRig rig;
    rig.MarkTwo();
    // The first press gives 9, the next ones 10 and 11, and the fourth starts again at 9. The
    // marks must survive each press for this to work.
    for (int voice : {9, 10, 11, 9}) {
        Click(*rig.Form.Grid(pgVoices), 3);
        EXPECT_EQ(rig.Note(0)->GetVoice(0), voice);
        EXPECT_EQ(rig.Note(1)->GetVoice(0), voice);
    }
    // F9-F12 are voice buttons 1-4; P raises the tab field.
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcVoice1 + 1, false);
    // kcVoice1 + 1 is voice button 2, and that button gives voice 1.
    EXPECT_EQ(rig.Note(0)->GetVoice(0), 1);
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcTabUp, false);
    EXPECT_EQ(NoteAttr(rig.Note(0))->GetTabField(), 1);
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcTabDown, false);
    EXPECT_EQ(NoteAttr(rig.Note(0))->GetTabField(), 0);
    // Z and U flip the accordion tools; marked notes of another staff keep
    // their pitch.
    const std::size_t before = rig.Host.Steps.size();
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcPushPull, false);
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcTabMark, false);
    // Note looks for key 61, so a result that is not null proves the pitch is unchanged. The equal
    // step count shows that the two keys did not edit the song at all.
    EXPECT_NE(rig.Note(0), nullptr) << "no note moved off its key";
    EXPECT_EQ(rig.Host.Steps.size(), before);
    // Without marks the button chooses the voice of new notes again.
    rig.View().UnmarkAll(false);
    // Counted anew after the marks are gone, so only a step caused by the button itself would
    // show.
    const std::size_t steps = rig.Host.Steps.size();
    Click(*rig.Form.Grid(pgVoices), 4);
    EXPECT_EQ(rig.View().VoiceValue(), 2);
    EXPECT_EQ(rig.Host.Steps.size(), steps);
}

TEST(ScoreEditorFormMarks, SlurButtonAndKeyAndTheMarginKey)
{
    TMarksRig rig;
    rig.MarkTwo();
    Click(*rig.Form.Grid(pgAttributes), 10);
    const auto *slur = dynamic_cast<const TBogenAttribut *>(rig.Note(0)->Attributes->FindForPart(0, atSlurStart));
    ASSERT_NE(slur, nullptr);
    // The slur is kept with the first note and names the key of the note it ends on: 61 + 1 = 62,
    // the second marked note.
    EXPECT_EQ(slur->EndAbsKey, 62);
    EXPECT_NE(rig.Form.LastToolGroup(), TScoreEditorForm::rgAttribute) << "a slur is not repeated";
    // Button 13 takes it off again; B puts it back.
    Click(*rig.Form.Grid(pgAttributes), 13);
    EXPECT_EQ(rig.Note(0)->Attributes->FindForPart(0, atSlurStart), nullptr);
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcSlur, false);
    EXPECT_NE(rig.Note(0)->Attributes->FindForPart(0, atSlurStart), nullptr);
    // Setting, removing and setting the slur again are three separate undo steps.
    EXPECT_EQ(rig.Host.Steps.size(), 3u);

    // M: the page margins, and back to the mode before them.
    rig.View().SetWorkMode(swm_SelectMode);
    // The select mode was set just before, so there is a known mode for the second press of the
    // key to return to.
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcMarginMode, false);
    EXPECT_EQ(rig.View().ScreenWorkMode(), swm_MarginMode);
    EXPECT_EQ(rig.View().ScreenMarginMode(), smm_GlobalMargin);
    rig.Form.ExecuteKeyCommand(TScoreEditorForm::kcMarginMode, false);
    EXPECT_EQ(rig.View().ScreenWorkMode(), swm_SelectMode);
}

} // namespace score_editor_form_marks_test
