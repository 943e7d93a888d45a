// The score window's palettes: each button chooses a tool of the page view
// (note value, head, voice, text kind, symbol) and the palettes remember
// their choice in the song.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "actions/MarkedNoteMoves.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/ScorePalettePictures.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "sequencer/TScoreTrackRoll.h"
#include "song/TTapeSong.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace {

// Palette numbers count from 1, as in SelectPaletteSymbol and in the song's view state. The symbol
// slots in the song are indexed with one less.
constexpr int ArticulationPalette = 4;
constexpr int VorPalette = 5;
constexpr int BassPalette = 9;
// Articulation button 2 toggles the direction of marked notes' articulation
// and places nothing.
constexpr int ArticulationDirectionButton = 2;

// The text kinds of the text palette's buttons 1-8.
constexpr TSubTextMode TextModes[] = {stm_KaraokeMode,  stm_Lyric_1_Mode, stm_Lyric_2_Mode, stm_Lyric_3_Mode,
                                      stm_Lyric_4_Mode, stm_Lyric_5_Mode, stm_FreeTextMode, stm_ChordsMode};
// Karaoke on a lone tablature staff goes in the harmonica font.
constexpr int HarmonicaTextValue = 1;

// The symbol button a digit arms while a fingering symbol is armed; 0 when
// the digit is not the palette's.
int FingeringDigitButton(int code, int digit)
{
    // The digit indexes the table without a check, so it must be 0 to 9, which FilterPaletteKey
    // ensures. Digits 1 to 5 give buttons 7 down to 3; 0 and 6 to 9 give 8.
    if (code >= 215 && code <= 219) {
        constexpr int ByDigit[] = {8, 7, 6, 5, 4, 3, 8, 8, 8, 8};
        return ByDigit[digit];
    }
    // Digit 3 gives button 16 and digit 9 gives 22; only 0 falls back to button 8.
    if (code >= 163 && code <= 172)
        return digit == 0 ? 8 : 13 + digit;
    // Digit 2 gives button 10; digits above 5 share button 8 with 0.
    if (code >= 225 && code <= 230)
        return digit <= 5 ? 8 + digit : 8;
    // Only two buttons are in question here: 7 gives the second and each other digit the first.
    if (code == 119 || code == 120)
        return digit == 7 ? 2 : 1;
    return 0;
}

constexpr int NoButton = -1;
constexpr uint8_t PageObjectLayer = 2;

// The text palette's button of the text kind a click places, or none.
int TextButtonOf(const TScoreEditorBase &view)
{
    constexpr int FreeTextButton = 7;
    // Free text is placed from insert mode with its own sub-mode, so it has to be caught before
    // the test for text mode turns it away.
    if (view.ScreenWorkMode() == swm_InsertMode && view.ScreenSubInsertMode() == sum_FreeTextMode)
        return FreeTextButton;
    if (view.ScreenWorkMode() != swm_TextMode)
        return NoButton;
    const auto *kind = std::find(std::begin(TextModes), std::end(TextModes), view.CurrentTextMode());
    // The table's order is the order of the buttons: stm_ChordsMode at index 7 gives button 8.
    return kind == std::end(TextModes) ? NoButton : int(kind - std::begin(TextModes)) + 1;
}

// The sub-modes in which a click places a symbol of the palette; in the others ShowPlacingTool
// clears the symbol grid, unless the articulation or ornament palette is open.
bool PlacesPaletteSymbol(TSubInsertMode mode)
{
    return mode == sum_GraficSymbole || mode == sum_GraficInsertSymbole || mode == sum_ArrangeSymbole;
}

void ShowChecked(TC2_MultiToolBttn &grid, int button)
{
    // Nothing is repainted when the button is already right, which matters because the palettes
    // are brought in step after each click.
    if (grid.GetCheckedBttn() == button)
        return;
    grid.SetCheckedBttn(button);
    grid.FullRepaint();
}

TConfigFile *ScoreEditorFormPalettesSettings() { return ProgramSettings.get(); }

void StoreSetting(int32_t id, int value)
{
    // Without settings the value is simply dropped, and the palettes go on working.
    if (TConfigFile *settings = ScoreEditorFormPalettesSettings())
        settings->SetInteger(id, value);
}

} // namespace

// The common entry for clicks in the palette grids: it hands the button to the grid's handler,
// then lets the window show whatever mode that handler left behind.
void TScoreEditorForm::PaletteGridChecked(TPaletteGrid grid, int button)
{
    // In the arrangement window every palette but the note mode's makes
    // the score pane the active editor.
    if (FLineView && grid != pgNoteMode)
        FHost.SetActiveEditor();
    switch (grid) {
    case pgNoteMode: NoteModeButton(button); break;
    case pgNotes: NoteValueButton(button); break;
    case pgNoteHeads: NoteHeadButton(button); break;
    case pgVoices: VoiceButton(button); break;
    case pgAttributes: AttributeButton(button); break;
    case pgText: TextButton(button); break;
    case pgGraphics: GraphicButton(button); break;
    case pgPalettes: PaletteChosen(button); break;
    case pgSymbols: SymbolButton(button); break;
    default: break;
    }
    // Runs after each handler, since a click may have changed the mode or been refused, and the
    // buttons must show the view's real state.
    ShowWorkMode();
}

// Makes the palettes show what a click in the view would place. It only reads the view and checks
// or unchecks buttons, so it arms no tool.
void TScoreEditorForm::ShowPlacingTool(const TScoreEditorBase &view)
{
    const TScreenWorkMode mode = view.ScreenWorkMode();
    const TSubInsertMode tool = view.ScreenSubInsertMode();
    // On the page-object layer nothing is placed on the staves, so neither a note value nor a text
    // kind is shown as chosen.
    const bool onStaves = view.EditLayer() != PageObjectLayer;
    const bool notes = onStaves && (mode == swm_InsertMode || mode == swm_StepMode) && tool == sum_Noten;
    TC2_MultiToolBttn &values = *Grid(pgNotes);
    const bool known = view.NoteValue() >= 1 && view.NoteValue() <= values.nBttn();
    // A value the grid has no button for leaves the checked button alone, so the palette does not
    // jump to a wrong one.
    const int value = known ? view.NoteValue() : values.GetCheckedBttn();
    ShowChecked(values, notes ? value : NoButton);
    ShowChecked(*Grid(pgText), onStaves ? TextButtonOf(view) : NoButton);
    // Articulations and ornaments go with the notes placed: their palettes
    // keep their choice beside the note value.
    const int palette = Grid(pgPalettes)->GetCheckedBttn();
    TC2_MultiToolBttn &symbols = *Grid(pgSymbols);
    if (palette == ArticulationPalette || palette == VorPalette)
        return;
    // A symbol armed again (insert mode after select mode) is the one the
    // palette chose last.
    if (onStaves && mode == swm_InsertMode && PlacesPaletteSymbol(tool)) {
        // Restores the stored symbol only when none is checked, so a choice the grid already shows
        // is not overwritten.
        if (symbols.GetCheckedBttn() < 1)
            ShowChecked(symbols, RestorePaletteSymbol(palette, symbols.nBttn()));
    } else {
        ShowChecked(symbols, NoButton);
    }
}

// Called before another tool or mode takes over. It ends margin mode in the view and in the staff
// list together and leaves other work modes as they are.
void TScoreEditorForm::ChangeMode()
{
    if (ActiveView() && ActiveView()->ScreenWorkMode() == swm_MarginMode)
        ActiveView()->SetMarginMode(smm_None, false);
    // The staff list's spacing handles belong to the margin mode.
    if (FTrackRoll)
        FTrackRoll->SetEditMode(false);
}

// Sets the buttons to show note entry but does not change the view's work mode beyond ending
// margin mode. The tool its callers arm does the rest.
void TScoreEditorForm::SetNoteModeTool()
{
    ChangeMode();
    WorkModeButtons()->SetCheckedBttn(-1);
    if (FLineView)
        FHost.SetActiveEditor();
    if (Grid(pgNoteMode)->GetCheckedBttn() != 1)
        Grid(pgNoteMode)->SetCheckedBttn(1);
}

void TScoreEditorForm::NoteModeButton(int button)
{
    TScoreEditorBase *view = ActiveView();
    if (!view)
        return;
    constexpr int InsertButton = 1, StepButton = 2, DeleteButton = 3;
    if (button == InsertButton) {
        // Already inserting, so the step notes, the pointer's ghost and the buttons are left
        // untouched.
        if (view->ScreenWorkMode() == swm_InsertMode)
            return;
        ChangeMode();
        view->ForgetStepNotes();
        view->SetWorkMode(swm_InsertMode);
        view->DrawGhostAtPointer();
        WorkModeButtons()->SetCheckedBttn(-1);
        Grid(pgNoteMode)->SetCheckedBttn(InsertButton);
        FHost.SetStepInput(false);
    } else if (button == StepButton) {
        // Pressed again, the button switches step entry off: the view
        // places notes with the mouse again.
        if (view->ScreenWorkMode() == swm_StepMode) {
            // The view is still in step mode at this point, so the call does not stop at the early
            // return and carries out the whole change to insert mode.
            NoteModeButton(InsertButton);
            return;
        }
        ChangeMode();
        view->SetStepMode(true);
        // Remembered for the next note value pressed: NoteValueButton passes it to the view, then
        // ends step input and clears it.
        FStepEntryFromPalette = true;
    } else if (button == DeleteButton) {
        DeleteMarked();
        // The delete button is an action and not a mode, so the grid goes back at once: no button
        // in select mode, the insert button in the others.
        Grid(pgNoteMode)->SetCheckedBttn(view->ScreenWorkMode() == swm_SelectMode ? -1 : InsertButton);
    }
}

void TScoreEditorForm::NoteValueButton(int button)
{
    if (!ActiveView())
        return;
    SetNoteModeTool();
    // The flag has to be passed on before it is cleared below.
    ActiveView()->SetNoteValue(button, FStepEntryFromPalette);
    if (FStepEntryFromPalette) {
        FHost.SetStepInput(false);
        FStepEntryFromPalette = false;
    }
}

// Sets the value and its button without touching the mode or the step entry flag, unlike a click
// through NoteValueButton. A number outside the grid is ignored.
void TScoreEditorForm::SetNoteValueButton(int button)
{
    if (!ActiveView() || button < 1 || button > Grid(pgNotes)->nBttn())
        return;
    Grid(pgNotes)->SetCheckedBttn(button);
    ActiveView()->SetNoteValue(button, FStepEntryFromPalette);
}

void TScoreEditorForm::NoteHeadButton(int button)
{
    if (!ActiveView())
        return;
    // The line view's own layout knows plain heads only.
    constexpr int PlainHeadButton = 1;
    if (button != PlainHeadButton && LineViewRefuses())
        return;
    // Marked notes take the head at once and the press can be repeated. Without any, the head
    // becomes the tool for new notes and the last tool stays as it was.
    if (ActiveView()->HasMarkedKind(mkNote)) {
        FLastToolGroup = rgNoteHead;
        FLastToolButton = button;
        ActiveView()->ApplyNoteCommand(ncHead, NoteHeadKindOfButton(button));
        return;
    }
    SetNoteModeTool();
    ActiveView()->SelectNoteHeadTool(button);
}

void TScoreEditorForm::VoiceButton(int button)
{
    if (!ActiveView())
        return;
    Grid(pgVoices)->SetCheckedBttn(button);
    // With marked notes the button gives them its voice; the tool for new
    // notes follows only when the button was pressed again.
    if (ActiveView()->HasMarkedKind(mkNote) && !ChooseVoiceAction(button))
        return;
    SetNoteModeTool();
    ActiveView()->SelectVoiceTool(button);
}

void TScoreEditorForm::TextButton(int button)
{
    constexpr int EnharmonicTextButton = 9;
    // The line view's own layout takes karaoke and chords only.
    constexpr int KaraokeTextButton = 1, ChordsTextButton = 8;
    if (button != KaraokeTextButton && button != ChordsTextButton && LineViewRefuses())
        return;
    // Button 9 lies past the end of TextModes, so it must be handled before the range test below
    // rejects it.
    if (ActiveView() && button == EnharmonicTextButton) {
        EnharmonicButton();
        return;
    }
    if (!ActiveView() || button < 1 || button > int(std::size(TextModes)))
        return;
    SetNoteModeTool();
    if (TextModes[button - 1] == stm_KaraokeMode && ActiveView()->IsSingleTabStaff())
        ActiveView()->SelectTextTool(button, HarmonicaTextValue);
    else
        ActiveView()->SelectTextTool(button, 0);
    StoreToolStateInSong();
    TextPaletteOpensTool(button);
}

// The symbol last used in this palette, or 1 if there is no song or the stored number does not
// fit: with 12 buttons, a stored 15 gives 1.
int TScoreEditorForm::RestorePaletteSymbol(int palette, int count) const
{
    if (!FSong || palette < 1 || palette > SymbolPaletteCount)
        return 1;
    const int stored = FSong->ViewState.SymbolButtons[size_t(palette - 1)];
    return stored >= 1 && stored <= count ? stored : 1;
}

// Uses the view without a test, so callers make sure there is one. The articulation tools count
// from 0, hence the button less one; the other palettes pass the button as it is.
void TScoreEditorForm::SelectPaletteSymbol(int palette, int button)
{
    switch (palette) {
    case 1: ActiveView()->SelectArrangeTool(button); break;
    case 2: ActiveView()->SelectDynamicsTool(button); break;
    case 3: ActiveView()->SelectStaffSymbolTool(button); break;
    case ArticulationPalette: ActiveView()->SelectArticulationTool(button - 1); break;
    case VorPalette: ActiveView()->SelectVorTool(button); break;
    case 6: ActiveView()->SelectFingeringTool(button); break;
    case 7: ActiveView()->SelectLineSymbolTool(button); break;
    case 8: ActiveView()->SelectMarkTool(button); break;
    case BassPalette: ActiveView()->SelectBassSymbolTool(button); break;
    default: break;
    }
}

// Shows a symbol palette, arms its last used symbol and remembers the palette in the song and in
// the settings. A number outside the range changes nothing.
void TScoreEditorForm::PaletteChosen(int palette)
{
    if (!ActiveView() || palette < 1 || palette > SymbolPaletteCount)
        return;
    ChangeMode();
    FSymbolPaletteChosen = true;
    TC2_MultiToolBttn *grid = Grid(pgSymbols);
    // The arrangement symbols have no place in a line: the line view shows
    // the dynamics in their stead and arms none.
    constexpr int ArrangePalette = 1, LinePalette = 2;
    const bool standIn = FLineView && palette == ArrangePalette;
    // From here on, shown is what the grid displays and palette is what was asked for. The two
    // differ only when the line view gets palette 2 in place of 1.
    const int shown = standIn ? LinePalette : palette;
    const int count = SymbolPaletteButtons(shown);
    // The grid's picture must hold this palette's row before Setup turns to it.
    EnsureSymbolRow(shown);
    grid->Setup(shown, count, RestorePaletteSymbol(palette, count));
    if (standIn)
        Grid(pgPalettes)->SetCheckedBttn(LinePalette);
    else
        SelectPaletteSymbol(palette, grid->GetCheckedBttn());
    grid->SetHintList(HintList(shown));
    grid->FullRepaint();
    ShowSymbolPalette(shown);
    // The bass palette's flags come from the settings; its bass symbol
    // stays the tool a click places, as the palette shows.
    if (palette == BassPalette) {
        TConfigFile *settings = ScoreEditorFormPalettesSettings();
        ActiveView()->SetAccordionFlags(settings ? GetSetting(*settings, Setting::AccordionTool1) : 1,
                                        settings ? GetSetting(*settings, Setting::AccordionTool2) : 1);
    }
    if (FSong)
        FSong->ViewState.SymbolPalette = palette;
    StoreSetting(Setting::SymbolPalette.Id, palette);
}

void TScoreEditorForm::EnsureSymbolRow(int palette)
{
    // Each palette has one bit, so a row is drawn only when its palette is first needed. A new bit
    // rebuilds the picture with the rows gathered so far as well, so those stay usable.
    if (FSymbolRows & SymbolRowBit(palette))
        return;
    FSymbolRows |= SymbolRowBit(palette);
    Grid(pgSymbols)->SetBitmap(SymbolGridPicture(FSymbolRows, devicePixelRatioF()));
}

void TScoreEditorForm::ShowSymbolPalette(int palette)
{
    // Palettes 1-3 take two rows and leave room for the free text styles.
    constexpr int LastPaletteWithTexts = 3;
    const bool texts = palette <= LastPaletteWithTexts;
    FSpurTextOpenBttn->setVisible(texts);
    FSpurTextPanel->setVisible(texts);
    FGraficLibraryBttn->setVisible(texts);
}

// With marked notes, an articulation or ornament changes them and returns without arming a tool.
// Otherwise the symbol becomes what the next click places, and the note mode buttons are set to
// match.
void TScoreEditorForm::SymbolButton(int button)
{
    if (!ActiveView())
        return;
    // Reads the palette the grid shows. With the dynamics standing in for the arrangement symbols
    // this is 2, so the press is stored in the dynamics' slot.
    const int palette = Grid(pgPalettes)->GetCheckedBttn();
    if (palette < 1 || palette > SymbolPaletteCount || button < 1 || button > SymbolPaletteButtons(palette))
        return;
    // Taken before a tool is armed, so that the earlier work mode can be put back: articulations
    // restore whatever mode it was, ornaments insert mode alone.
    const TScreenWorkMode before = ActiveView()->ScreenWorkMode();
    // Points into the song's view state, and is null without a song, hence the test before each
    // write.
    int *slot = FSong ? &FSong->ViewState.SymbolButtons[size_t(palette - 1)] : nullptr;
    const bool notes = ActiveView()->HasMarkedKind(mkNote);
    if (palette == ArticulationPalette) {
        FLastToolGroup = rgArticulation;
        FLastToolButton = button;
        if (notes) {
            const TNoteChange change = ArticulationButtonChange(button);
            ActiveView()->ApplyNoteCommand(change.Command, change.Value);
            if (slot)
                *slot = button;
            return;
        }
        if (button != ArticulationDirectionButton) {
            SelectPaletteSymbol(palette, button);
            ActiveView()->SetWorkMode(before);
            StoreSetting(Setting::LastArticulationButton.Id, button);
        }
    } else if (palette == VorPalette) {
        FLastToolGroup = rgVor;
        FLastToolButton = button;
        if (notes) {
            ActiveView()->ApplyNoteCommand(ncVor, button - 1);
            if (slot)
                *slot = button;
            return;
        }
        SelectPaletteSymbol(palette, button);
        if (before == swm_InsertMode)
            ActiveView()->SetWorkMode(swm_InsertMode);
        StoreSetting(Setting::LastArticulationButton.Id, button);
        if (slot)
            *slot = button;
    } else {
        SelectPaletteSymbol(palette, button);
        if (slot)
            *slot = button;
    }
    SetNoteModeTool();
}

// Changes the marked notes first, then keeps the choice in three places: FAccordion1 for the key
// that toggles it, the view for new notes and the settings for PaletteChosen to read back.
void TScoreEditorForm::AccordionTool1(int button)
{
    if (!ActiveView())
        return;
    FLastToolGroup = rgAccordion1;
    FLastToolButton = button;
    ActiveView()->ApplyMarkedNotesAction(AccordionToolValue(1, button), mmBellows);
    FAccordion1 = button;
    ActiveView()->SetPushPull(button);
    StoreSetting(Setting::AccordionTool1.Id, button);
}

// The counterpart of AccordionTool1 for the second tool, with FAccordion2 as the state its key
// toggles.
void TScoreEditorForm::AccordionTool2(int button)
{
    if (!ActiveView())
        return;
    FLastToolGroup = rgAccordion2;
    FLastToolButton = button;
    ActiveView()->ApplyMarkedNotesAction(AccordionToolValue(2, button), mmRowGroup);
    FAccordion2 = button;
    ActiveView()->SetTabMark(button);
    StoreSetting(Setting::AccordionTool2.Id, button);
}

// Returns kcKeyUsed when a digit chose a fingering symbol, and otherwise the command unchanged.
// The accordion keys act and still let the command through.
int TScoreEditorForm::FilterPaletteKey(int ch, int command)
{
    if (!ActiveView())
        return command;
    const bool digit = ch >= '0' && ch <= '9';
    if (digit && ActiveView()->ScreenWorkMode() == swm_InsertMode &&
        ActiveView()->ScreenSubInsertMode() == sum_GraficSymbole) {
        // A result of 0 means the armed symbol has no use for the digit, and the key goes on to
        // the tests below.
        if (const int button = FingeringDigitButton(ActiveView()->ScreenGraficSymbol(), ch - '0')) {
            Grid(pgSymbols)->SetCheckedBttn(button);
            SymbolButton(button);
            return kcKeyUsed;
        }
    }
    if (Grid(pgPalettes)->GetCheckedBttn() == BassPalette) {
        // Each key flips its tool between 1 and 2: a present 1 becomes 2, anything else becomes 1.
        // They work only while the bass palette is open.
        if (ch == 'X' || ch == 'x')
            AccordionTool2(FAccordion2 == 1 ? 2 : 1);
        else if (ch == 'C' || ch == 'c')
            AccordionTool1(FAccordion1 == 1 ? 2 : 1);
    }
    return command;
}

// The cast is needed because this method is const while the keys change the window's tools, so it
// must not be called on a form that was itself defined const.
int TScoreEditorForm::MapKey(int virtualKey, int command) const
{
    // The palettes' keys change the window's tools, as a click on the
    // palette does.
    return const_cast<TScoreEditorForm *>(this)->FilterPaletteKey(virtualKey, command);
}
