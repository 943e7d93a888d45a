// The score window's palettes and keys on what is marked in the page
// view: the attribute grid, voices, the chord spelling, the slur key, the
// margin-mode key and the repeat of the palette that acted last.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "actions/MarkedNoteMoves.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "sequencer/TScoreTrackRoll.h"

namespace {

// The voice palette's buttons count from 1. These three need treatment of their own in
// ChooseVoiceAction: one walks through voices when pressed again, the other two never count as a
// repeated press.
constexpr int VoiceCycleButton = 3;
constexpr int GrandStaffButton = 6;
constexpr int TabUpButton = 7;
constexpr int ChordsTextButton = 8;

// The accordion tool (1-4) a repeat group stands for, and the move its
// buttons make of the marked notes.
struct TAccordionTool {
    int Tool;
    int Mode;
};
// The default also answers for rgAccordion4. RepeatLastTool calls this for the four accordion
// groups only, so no other group reaches it.
TAccordionTool AccordionToolOf(int group)
{
    switch (group) {
    case TScoreEditorForm::rgAccordion1: return {1, mmBellows};
    case TScoreEditorForm::rgAccordion2: return {2, mmRowGroup};
    case TScoreEditorForm::rgAccordion3: return {3, mmRowOnSide};
    default: return {4, mmNextRow};
    }
}

} // namespace

// AttributeGridAction turns the button into an action, whose Kind decides which of the view's
// commands runs.
void TScoreEditorForm::AttributeButton(int button)
{
    if (!ActiveView())
        return;
    // A button that does not repeat leaves the remembered tool alone, so the repeat key still
    // brings back the one before it.
    if (AttributeButtonRepeats(button)) {
        FLastToolGroup = rgAttribute;
        FLastToolButton = button;
    }
    const TAttributeAction action = AttributeGridAction(button);
    switch (action.Kind) {
    case TAttributeAction::Attribute: ActiveView()->ApplyNoteCommand(action.Command, action.Value); break;
    case TAttributeAction::SlurOrTie: ActiveView()->SlurOrTie(action.Command); break;
    case TAttributeAction::SlurKey: ActiveView()->SlurKeyCommand(action.Command); break;
    case TAttributeAction::None: break;
    }
}

// Applies the button to the marked notes and tells whether this was a second press of the same
// button. VoiceButton arms the voice for new notes only on true. Without a view or a marked note
// nothing is applied or remembered.
bool TScoreEditorForm::ChooseVoiceAction(int button)
{
    if (!ActiveView() || !ActiveView()->HasMarkedKind(mkNote))
        return false;
    // Has to be worked out before the two assignments below, which would make each press look like
    // a repeat.
    bool repeat = FLastToolGroup == rgVoice && FLastToolButton == button && button != GrandStaffButton &&
                  button != TabUpButton;
    FLastToolGroup = rgVoice;
    FLastToolButton = button;
    const TVoiceAction action = VoiceButtonAction(button);
    switch (action.Kind) {
    case TVoiceAction::SetVoice: {
        int voice = action.Voice;
        // Pressed again, the button walks its group of voices.
        if (button == VoiceCycleButton && repeat) {
            // The first press gives the button's own voice, each further one the voice that
            // follows the marked notes' present one. Clearing repeat stops VoiceButton from arming
            // the tool in the middle of this walk.
            voice = NextVoiceInCycle(ActiveView()->MarkedNoteVoice());
            repeat = false;
        }
        ActiveView()->ApplyNoteCommand(ncVoice, voice);
        break;
    }
    case TVoiceAction::SwapStaff: ActiveView()->ApplyTwoSystemStaffCommand(); break;
    case TVoiceAction::TabUp: ActiveView()->ApplyNoteCommand(ncTabField, 1); break;
    case TVoiceAction::None: break;
    }
    return repeat;
}

void TScoreEditorForm::EnharmonicButton()
{
    if (!ActiveView())
        return;
    constexpr int ToggleEnharmonic = 3;
    ActiveView()->ApplyChordCommand(ToggleEnharmonic, 0, 0);
    FLastToolGroup = rgEnharmonic;
    FLastToolButton = 1;
    // The button is no text kind: the kind being placed stays checked.
    const TSubTextMode mode = ActiveView()->CurrentTextMode();
    // The lyric kinds sit in a row from button 2, so the third lyric kind gives 2 + 2 = 4 and the
    // fifth gives 6. Chords are button 8.
    int button = 1;
    if (mode == stm_ChordsMode)
        button = ChordsTextButton;
    else if (mode >= stm_Lyric_1_Mode && mode <= stm_Lyric_5_Mode)
        button = 2 + (mode - stm_Lyric_1_Mode);
    Grid(pgText)->SetCheckedBttn(button);
}

void TScoreEditorForm::RepeatLastTool()
{
    // Copied because the handlers called below write FLastToolButton themselves. The value -1
    // means that no tool is remembered.
    const int b = FLastToolButton;
    if (!ActiveView() || b == -1)
        return;
    const bool notes = ActiveView()->HasMarkedKind(mkNote);
    switch (FLastToolGroup) {
    case rgAttribute: AttributeButton(b); break;
    case rgArticulation:
        if (notes) {
            const TNoteChange change = ArticulationButtonChange(b);
            ActiveView()->ApplyNoteCommand(change.Command, change.Value);
        }
        break;
    case rgVor:
        // The buttons count from 1 and the command's values from 0, just as in SymbolButton.
        if (notes)
            ActiveView()->ApplyNoteCommand(ncVor, b - 1);
        break;
    case rgNoteHead: NoteHeadButton(b); break;
    // Calls the action directly and not VoiceButton, so no tool for new notes is armed. Group and
    // button still match the last press, so button 3 moves on to the next voice with each repeat.
    case rgVoice: ChooseVoiceAction(b); break;
    case rgAccordion1:
    case rgAccordion2:
    case rgAccordion3:
    case rgAccordion4:
        if (notes) {
            const TAccordionTool tool = AccordionToolOf(FLastToolGroup);
            ActiveView()->ApplyMarkedNotesAction(AccordionToolValue(tool.Tool, b), tool.Mode);
        }
        break;
    case rgEnharmonic:
        // The direct button works without this test; the repeat acts only when a chord is marked.
        if (ActiveView()->HasMarkedKind(mkChord))
            EnharmonicButton();
        break;
    default: break;
    }
}

// The first call enters the global margin mode and the next one leaves it. Only select or insert
// mode is returned to: step or text mode before it comes back as insert mode.
void TScoreEditorForm::ToggleMarginMode()
{
    if (!ActiveView())
        return;
    if (ActiveView()->ScreenWorkMode() == swm_MarginMode && ActiveView()->ScreenMarginMode() == smm_GlobalMargin) {
        ChangeMode();
        ActiveView()->SetWorkMode(FSelectBeforeMargin ? swm_SelectMode : swm_InsertMode);
        ActiveView()->UpdateCursor(false);
        return;
    }
    // Must be read before the mode changes below, because the view then reports margin mode.
    FSelectBeforeMargin = ActiveView()->ScreenWorkMode() == swm_SelectMode;
    // ChangeMode switches the staff list's handles off, so it has to come before SetEditMode(true)
    // and not after it.
    ChangeMode();
    ActiveView()->SetMarginMode(smm_GlobalMargin, true);
    // In the line view the staff list's handles set the spacings.
    if (FTrackRoll)
        FTrackRoll->SetEditMode(true);
}
