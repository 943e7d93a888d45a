// MIDI step entry in the page view: the step-mode switch of the note
// palette, the click that chooses the step staff, and the messages the
// song window passes on while its step input is on.

#include "scoreeditor/ui/TScorePageView.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "controls/TQORMessageDlg.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "song/TMidiCmdInterpreter.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

constexpr int CaptionInfo = 12150;
constexpr int StepModeHint = 12208;
constexpr int NoNoteButton = -1;

uint8_t KeyOf(uint32_t packed) { return uint8_t((packed >> 8) & 0x7F); }
uint8_t VelocityOf(uint32_t packed) { return uint8_t((packed >> 16) & 0x7F); }

} // namespace

void TScorePageView::SetStepMode(bool on)
{
    if (FThumbnail)
        return;
    if (!on) {
        ForgetStepNotes();
        FHost.SetStepInput(false);
        SetWorkMode(swm_InsertMode);
        return;
    }
    SetWorkMode(swm_StepMode);
    FHost.SetStepInput(true);
    update();
    ShowMessageBoxIds(this, CaptionInfo, StepModeHint, 0);
}

void TScorePageView::StepModeDown(QPoint at)
{
    SetPressPoint(at.x(), at.y());
    ChooseStepStaff(nullptr);
    if (LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) == 1 && CurLine() && CurBar() && CurStaff() &&
        NoteSizeZoom() > 0) {
        const int32_t x = RoundHalfEven((at.x() - CurLine()->Left) / NoteSizeZoom());
        const int32_t tick = CurBar()->XToTick(x, SnapTicks());
        SelectBarAtCursor();
        FHost.SeekTo(tick);
        ChooseStepStaff(CurStaff());
    }
    update();
}

void TScorePageView::StepInputMessage(uint32_t packed, bool stepInput)
{
    if (!stepInput || !FView)
        return;
    switch (TMidiCmdInterpreter::MatchProgramCommand(packed, ProgramSettings.get())) {
    case TMidiCmdInterpreter::cmdStepBack:
        StepAdvance(-GetStepLength(), NoNoteButton, QGuiApplication::keyboardModifiers());
        break;
    case TMidiCmdInterpreter::cmdStepForward:
        StepAdvance(GetStepLength(), NoNoteButton, QGuiApplication::keyboardModifiers());
        break;
    case TMidiCmdInterpreter::cmdStepNote:
        StepNoteEvent(true, FHost.EnginePosition(), VelocityOf(packed), KeyOf(packed));
        break;
    case TMidiCmdInterpreter::cmdStepNoteOff:
        StepNoteEvent(false, FHost.EnginePosition(), VelocityOf(packed), KeyOf(packed));
        break;
    default: break;
    }
}

void TScorePageView::SetStepLength(int32_t ticks, int)
{
    // The song window's note codes are no palette buttons: the palette
    // keeps its note value.
    StepAdvance(ticks, NoNoteButton, QGuiApplication::keyboardModifiers());
}

void TScorePageView::StepAdvance(int32_t ticks, int noteButton, Qt::KeyboardModifiers modifiers)
{
    if (!FView)
        return;
    const int32_t position = FHost.EnginePosition();
    const int32_t moved = (modifiers & Qt::ShiftModifier) ? CheckedSub(position, ticks) : CheckedAdd(position, ticks);
    FHost.SeekTo(std::max(moved, int32_t(0)));
    if (noteButton != NoNoteButton)
        SetNoteValue(noteButton, true);
    StepAdvanceNotes(FHost.EnginePosition());
}
