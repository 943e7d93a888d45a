// The text tools in the page view: with a syllable loaded, the press puts
// it at the pointer's tick on the staff beneath (onto a note nearby unless
// Shift is held), the drag moves it along, and the release places it and
// steps on to the next syllable.  Without a syllable left the press goes
// back to marking.  A double click on one marked chord symbol, lyric or
// karaoke syllable opens the field that edits it in place.  The free-text
// tool asks for its text when the button is let go.

#include "scoreeditor/ui/TScorePageView.h"

#include "scoreeditor/ui/PageViewMenus.h"

#include "base/CheckedMath.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"

namespace {

// Staff spaces and the five lines in layout units.
constexpr double StaffSpace = 20, StaffLinesHeight = 80;

} // namespace

// Lyrics and karaoke are written under their staff, chord symbols over it.
// A click in the room between two staves belongs to the staff whose text
// rows lie there, in that staff's own line: the hit test of notes would
// give the room above a staff to that staff, and a syllable clicked under
// a bar would land in the line below.  A click on a staff's lines or in the
// room a staff space around them stays on that staff.
int32_t TScorePageView::TextStaffHeight(int32_t y) const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page || !page->Lines)
        return y;
    const double zoom = NoteSizeZoom();
    const int32_t near = RoundHalfEven(StaffSpace * zoom), lines = RoundHalfEven(StaffLinesHeight * zoom);
    const bool over = CurrentTextMode() == stm_ChordsMode;
    const TPageLineTrackObject *first = nullptr, *found = nullptr;
    for (const auto &line : *page->Lines)
        for (const auto &staff : line->Staves) {
            if (!staff->Visible)
                continue;
            first = first ? first : staff.get();
            const int32_t top = staff->FirstLine, bottom = CheckedAdd(staff->FirstLine, lines);
            if (over && !found && y <= CheckedAdd(bottom, near))
                found = staff.get();
            if (!over && y >= CheckedSub(top, near))
                found = staff.get();
        }
    if (!found)
        found = over ? nullptr : first;
    return found ? CheckedAdd(found->FirstLine, near) : y;
}


void TScorePageView::TextModeDown(Qt::KeyboardModifiers shift, QPoint at)
{
    SetPressPoint(at.x(), at.y());
    if (CurrentSyllable().empty()) {
        SetWorkMode(swm_SelectMode);
        return;
    }
    MoveGhost(-1, -1, false);
    if (LocateStaffAt(at.x(), TextStaffHeight(at.y()), false, false, 0, nullptr) == 1)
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
    if (ProvisionalText() && LocateStaffAt(at.x(), TextStaffHeight(at.y()), false, false, 0, nullptr) == 1)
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
