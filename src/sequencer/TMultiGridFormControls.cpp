// The grid editor window's controls: hot-key commands, the quantise and
// resolution tools, the track buttons, the controller-pane buttons and step
// input from the MIDI keyboard.
#include "sequencer/TMultiGridForm.h"

#include "controls/C2_PushButtons.h"
#include "controls/C2_ToolBttns.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TrackConditions.h"
#include "sequencer/GridWindowSettings.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TDrumGrid.h"
#include "sequencer/TKeyRoll.h"
#include "sequencer/TMultiGrid.h"
#include "song/TMidiCmdInterpreter.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

namespace {

// The tape view's track commands the three track buttons send.
constexpr int TrackMute = 2;
constexpr int TrackUnmute = 3;
constexpr int TrackSolo = 4;
constexpr int TrackUnsolo = 5;
constexpr int TrackBoost = 6;
constexpr int TrackUnboost = 7;
constexpr int CommandMask = 0x7F;
// The message when there is nothing to quantise: "Info", "No notes to edit."
constexpr int QuantiseInfoCaption = 12150;
constexpr int QuantiseNoNotesText = 12241;
constexpr int QuantiseMessageInform = 0;
constexpr uint8_t StatusMask = 0xF0;
constexpr uint8_t MultiGridFormControlsNoteOffStatus = 0x80;
constexpr uint8_t MultiGridFormControlsNoteOnStatus = 0x90;
// What the remote-control patterns answer for a message, and what a
// message means with step input off.
constexpr int NoPattern = -1;

// The pattern a message matches: the program's remote keys from the
// settings (their defaults without a store).
int MatchRemotePattern(uint32_t message)
{
    const int index = TMidiCmdInterpreter::MatchProgramCommand(message, ProgramSettings.get());
    return index < TMidiCmdInterpreter::ProgramPatternCount ? index : NoPattern;
}

// With step input off only the keys count: a note-on with a velocity is a
// key pressed, a note-off (or a note-on of velocity 0) a key let go;
// controllers, pressure, pitch bends and system messages do nothing.
int KeyPatternOf(uint32_t message)
{
    const uint8_t status = uint8_t(message & StatusMask);
    const uint8_t velocity = uint8_t((message >> 16) & 0x7F);
    if (status == MultiGridFormControlsNoteOnStatus && velocity > 0)
        return TMidiCmdInterpreter::cmdStepNote;
    if (status == MultiGridFormControlsNoteOffStatus || status == MultiGridFormControlsNoteOnStatus)
        return TMidiCmdInterpreter::cmdStepNoteOff;
    return NoPattern;
}

} // namespace

void TMultiGridForm::ExecuteGridCommand(int code)
{
    const bool keyGrid = !FKeyGrid->isHidden();
    switch (code & CommandMask) {
    case CmdQuantise: QuantiseButtonClick(); break;
    case CmdUp:
        if (keyGrid)
            FKeyGrid->TransposeMarked(-1);
        break;
    case CmdDown:
        if (keyGrid)
            FKeyGrid->TransposeMarked(1);
        break;
    case CmdRight:
        if (keyGrid)
            FKeyGrid->ShiftMarked(1);
        break;
    case CmdLeft:
        if (keyGrid)
            FKeyGrid->ShiftMarked(-1);
        break;
    default: break;
    }
}

// ---- quantise and resolution

void TMultiGridForm::QuantiseButtonClick() { QuantiseVisibleGrid(true); }

void TMultiGridForm::SwingQuantiseButtonClick() { QuantiseVisibleGrid(false); }

// Quantising works on the marked notes only: with none marked the user is
// told so rather than left wondering why nothing moved.
void TMultiGridForm::QuantiseVisibleGrid(bool straight)
{
    if (!VisibleGrid()->Marks().HasMarks()) {
        ShowMessageBoxIds(this, QuantiseInfoCaption, QuantiseNoNotesText, QuantiseMessageInform);
        return;
    }
    if (DrumMode())
        QuantiseDrumMarked(straight);
    else
        FKeyGrid->QuantiseMarked(straight);
    if (FFrame)
        FFrame->RebindControllerPane();
}

void TMultiGridForm::AutoQuantiseButtonClick()
{
    WriteGridSetting(Setting::GridAutoQuantise, AutoQuantiseButton->Down());
    FKeyGrid->SetAutoQuantise(AutoQuantiseButton->Down());
}

void TMultiGridForm::QuantiseAnfangBttnClick()
{
    if (DrumMode())
        return;
    WriteGridSetting(Setting::GridQuantiseStart, QuantiseAnfangBttn->GetCheckedBttn());
    FKeyGrid->SetQuantise(QuantiseAnfangBttn->GetCheckedBttn(), ReadGridSetting(Setting::GridQuantiseLength));
}

void TMultiGridForm::QuantiseLengthBttnClick()
{
    if (DrumMode())
        return;
    WriteGridSetting(Setting::GridQuantiseLength, QuantiseLengthBttn->GetCheckedBttn());
    FKeyGrid->SetQuantise(ReadGridSetting(Setting::GridQuantiseStart), QuantiseLengthBttn->GetCheckedBttn());
}

void TMultiGridForm::KeyGridZoomBttnClick()
{
    if (DrumMode())
        return;
    const int tool = std::clamp(KeyGridZoomBttn->GetCheckedBttn(), 1, 5);
    WriteGridSetting(Setting::KeyGridResolution, tool);
    FZoom = FToolZoom = FKeyGrid->SetResolution(tool);
    FRuler->SetZoom(FZoom);
    LayoutPanes();
    if (FFrame)
        FFrame->SetControllerZoom(FZoom);
}

void TMultiGridForm::DrumGridZoomBttnClick()
{
    if (!DrumMode())
        return;
    int tool = std::clamp(DrumGridZoomBttn->GetCheckedBttn(), 1, 6);
    // The style maker's drum grid has no thirty-second triplets.
    if (FStyleMakerMode && tool == 6) {
        tool = 5;
        DrumGridZoomBttn->SetCheckedBttn(tool);
    }
    WriteGridSetting(Setting::DrumGridResolution, tool);
    FZoom = FToolZoom = DrumGridResolution(tool);
    FRuler->SetZoom(FZoom);
    LayoutPanes();
    if (FFrame)
        FFrame->SetControllerZoom(FZoom);
}

// ---- track buttons

void TMultiGridForm::RefreshTrackButtons()
{
    if (!FSong || !TTapeSong::ValidTrack(FTrack))
        return;
    const TTrackHeader *track = FSong->Track(FTrack);
    if (!track)
        return;
    SoloBttn->SetDown(FSong->SoloTrack == FTrack);
    MuteBttn->SetDown((track->Condition & NTC_SoloHide) != 0);
    BoostBttn->SetDown((track->Condition & NTC_BoostTrack) != 0);
}

void TMultiGridForm::SoloBttnClick()
{
    if (!HasSongAndPart() || !FFrame)
        return;
    FFrame->TrackCommand(SoloBttn->Down() ? TrackSolo : TrackUnsolo, FTrack);
}

void TMultiGridForm::MuteBttnClick()
{
    if (!HasSongAndPart() || !FFrame)
        return;
    if (!MuteBttn->Down()) {
        FFrame->TrackCommand(TrackUnmute, FTrack);
        return;
    }
    FFrame->TrackCommand(TrackMute, FTrack);
    const TTrackHeader *track = FSong->Track(FTrack);
    if (track && track->Condition == 0)
        MuteBttn->SetDown(false);
}

void TMultiGridForm::BoostBttnClick()
{
    if (!HasSongAndPart() || !FFrame)
        return;
    if (!BoostBttn->Down()) {
        FFrame->TrackCommand(TrackUnboost, FTrack);
        return;
    }
    const TTrackHeader *track = FSong->Track(FTrack);
    if (track && track->Condition != 0) {
        // A muted or switched-off track is not boosted; the button says so.
        BoostBttn->SetDown(false);
        return;
    }
    FFrame->TrackCommand(TrackBoost, FTrack);
}

void TMultiGridForm::StepRecordingButtonClick()
{
    if (FFrame)
        FFrame->SetStepInput(StepRecordingButton->Down());
}

void TMultiGridForm::RefreshGridColours()
{
    const int colour = ReadGridSetting(Setting::GridBlackKeyColour);
    if (colour == FKeyGrid->GetBlackKeyColour())
        return;
    FKeyGrid->SetBlackKeyColour(colour);
    FDrumGrid->SetBlackKeyColour(colour);
}

// ---- controller pane

void TMultiGridForm::OpenCtrlBtnClick()
{
    OpenCtrlBtn->hide();
    CloseCtrlBtn->show();
    if (FFrame)
        FFrame->OpenControllerPane();
}

void TMultiGridForm::CloseCtrlBtnClick()
{
    CloseCtrlBtn->hide();
    OpenCtrlBtn->show();
    if (FFrame)
        FFrame->CloseControllerPane();
}

// ---- step input

void TMultiGridForm::ReleaseStepKeys() { FKeyGrid->ReleaseStepKeys(); }

void TMultiGridForm::MoveStepNotesTo(int32_t tick) { FKeyGrid->MoveStepNotesTo(tick); }

void TMultiGridForm::StepInput(uint32_t message, int32_t tick, bool stepInputOn)
{
    int32_t position = FFrame ? FFrame->EnginePosition() : tick;
    const int pattern = stepInputOn ? MatchRemotePattern(message) : KeyPatternOf(message);
    const int key = int((message >> 8) & 0x7F);
    switch (pattern) {
    case TMidiCmdInterpreter::cmdStepBack: position -= FKeyGrid->GetLengthQuantum(); break;
    case TMidiCmdInterpreter::cmdStepForward: position += FKeyGrid->GetLengthQuantum(); break;
    case TMidiCmdInterpreter::cmdStepNote:
        FKeyStrip->ShowKey(true, key);
        FKeyGrid->StepInput(true, tick, key);
        break;
    case TMidiCmdInterpreter::cmdStepNoteOff:
        FKeyStrip->ShowKey(false, key);
        FKeyGrid->StepInput(false, tick, key);
        break;
    default: break;
    }
    if (!stepInputOn || !FPart || position < FPart->PartStart || position > FPart->PartEnd)
        return;
    if (FFrame)
        FFrame->SetSongPosition(position, true);
    FKeyGrid->MoveStepNotesTo(FFrame ? FFrame->EnginePosition() : position);
}
