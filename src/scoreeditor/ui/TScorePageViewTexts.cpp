// The text tools in the page view: with a syllable loaded, the press puts
// it at the pointer's tick on the staff beneath (onto a note nearby unless
// Shift is held), the drag moves it along, and the release places it and
// steps on to the next syllable.  Without a syllable left the press goes
// back to marking.  A double click on one marked chord symbol, lyric or
// karaoke syllable opens the field that edits it in place.  The free-text
// tool asks for its text when the button is let go.

#include "scoreeditor/ui/TScorePageView.h"

#include "scoreeditor/ui/PageViewMenus.h"


void TScorePageView::TextModeDown(Qt::KeyboardModifiers shift, QPoint at)
{
    SetPressPoint(at.x(), at.y());
    if (CurrentSyllable().empty()) {
        SetWorkMode(swm_SelectMode);
        return;
    }
    MoveGhost(-1, -1, false);
    if (LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) == 1)
        TextMouseDown(at.x(), true, !shift.testFlag(Qt::ShiftModifier));
    update();
}

void TScorePageView::TextModeMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint at, QPoint pixel)
{
    if (!buttons.testFlag(Qt::LeftButton)) {
        MoveGhost(pixel.x(), pixel.y(), Viewport().contains(pixel));
        return;
    }
    MoveGhost(-1, -1, false);
    if (ProvisionalText() && LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) == 1)
        TextMouseMove(at.x(), !shift.testFlag(Qt::ShiftModifier));
    update();
}

void TScorePageView::TextModeUp()
{
    if (!TextMouseUp())
        return;
    RelayoutAfterEdit();
    NextSyllable();
    // The lyrics tool marks the syllable that comes next.
    if (FMenus)
        FMenus->SyllablePlaced();
    update();
}
