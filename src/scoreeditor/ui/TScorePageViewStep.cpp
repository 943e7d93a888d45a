// MIDI step entry in the page view: the click that chooses the step staff.
// The step-mode switch and the messages the song window passes on while
// its step input is on are the editing base's.

#include "scoreeditor/ui/TScorePageView.h"

#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"

#include <QGuiApplication>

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

void TScorePageView::SetStepLength(int32_t ticks, int)
{
    // The song window's note codes are no palette buttons: the palette
    // keeps its note value.
    constexpr int NoNoteButton = -1;
    StepAdvance(ticks, NoNoteButton, QGuiApplication::keyboardModifiers());
}
