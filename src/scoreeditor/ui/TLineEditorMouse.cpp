// The mouse in the line view.  The editing itself is the base's, as in the
// page view: marking and grabbing in select mode, the note or symbol of
// the tool in insert mode, the rubber band, moves and pitch drags of what
// was grabbed, the syllables of the text tools, the in-place editing of
// a marked text.  The line view adds the ruler (a click there moves the
// song position and changes no marks), the pointer guide in the ruler, and
// a click beside every staff moving the song position; every press makes
// the pane the active one.

#include "scoreeditor/ui/TLineEditor.h"

#include "base/CheckedMath.h"
#include "scorelayout/TPageList.h"
#include "shell/ScoreEditorWindow.h"
#include "songfiles/StaffRoom.h"

#include <QMouseEvent>

namespace {

constexpr uint8_t PageObjectLayer = 2;
constexpr int FoundStaff = 1;

} // namespace

QPoint TLineEditor::LayoutPoint(QPoint pixel) const
{
    const int sy = TruncToInt(FScrollY * FScale);
    return {TruncToInt(pixel.x() / FScale), TruncToInt((pixel.y() + sy) / FScale)};
}

int32_t TLineEditor::SnappedTickAtX(int32_t x) const
{
    return FLine ? FLine->XToTick(x, SnapTicks(), NoteSizeZoom()) : 0;
}

bool TLineEditor::RulerClick(QPoint at)
{
    // The ruler locates in the staff row below it.
    const int32_t below = RoundHalfEven(LineTopPixels / FScale);
    if (LocateStaffAt(at.x(), at.y() + below, true, false, 0, FLine) == FoundStaff && CurBar())
        FHost.SeekTo(CurBar()->XToTick(BarX(at.x()), SnapTicks()));
    HideBarCursor(false);
    update();
    return true;
}

void TLineEditor::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel, bool doubleClick)
{
    if (FCallbacks.Activated)
        FCallbacks.Activated();
    if (!FBound || !FLine)
        return;
    FMousePressed = true;
    BeginPress();
    if (IsInPlaceEditOpen())
        CloseInPlaceEdit(false);
    const QPoint at = LayoutPoint(pixel);
    // A press finds what lies under it: the staff held by the last gesture
    // is no hint here, or a press beside every staff would place onto it.
    SetCurrent(FLine, nullptr, nullptr);
    const bool selecting = ScreenWorkMode() == swm_SelectMode;
    // Only placing into a part makes one where a staff has none.
    const bool placing = button == Qt::LeftButton && !doubleClick && pixel.y() >= RulerPixels && ToolPlacesInPart();
    const bool found =
        EditLayer() != PageObjectLayer && LocateStaffAt(at.x(), at.y(), selecting, placing, 0, FLine) == FoundStaff;
    if (button != Qt::LeftButton)
        return;
    if (doubleClick) {
        if (found && selecting)
            SelectModeDown(shift, at, found, true);
        return;
    }
    if (pixel.y() < RulerPixels) {
        RulerClick(at);
        return;
    }
    if (!found)
        FHost.SeekTo(SnappedTickAtX(at.x()));
    switch (ScreenWorkMode()) {
    case swm_SelectMode: SelectModeDown(shift, at, found, false); break;
    case swm_InsertMode: InsertModeDown(shift, at, found, pixel.x()); break;
    case swm_TextMode: TextModeDown(at, found); break;
    case swm_StepMode: StepModeDown(at, found); break;
    default: break;
    }
    UpdateCursor(true);
}

void TLineEditor::StepModeDown(QPoint at, bool found)
{
    // The staff clicked is where the keys of the MIDI keyboard write, from
    // the snapped tick under the pointer on.
    SetPressPoint(at.x(), at.y());
    ChooseStepStaff(found ? CurStaff() : nullptr);
    if (found && CurBar())
        FHost.SeekTo(CurBar()->XToTick(BarX(at.x()), SnapTicks()));
    update();
}

void TLineEditor::SelectModeDown(Qt::KeyboardModifiers shift, QPoint at, bool found, bool doubleClick)
{
    SetPressPoint(at.x(), at.y());
    // MIDI thru plays the instrument of the staff clicked.
    if (found && CurBar())
        SelectThruInstrument(CurBar()->StartTick);
    if (GrabHandleAt(at.x(), at.y()) != ssm_None)
        return;
    if (!found) {
        UnmarkAll(true);
        ResetEditRecord();
        update();
        return;
    }
    // A double click on selected bars switches between the staff's and
    // the system's bar selection.
    TSubSelectMode start = ssm_None;
    if (doubleClick && ScreenSubSelectMode() == ssm_Bars)
        start = ssm_SystemBars;
    else if (doubleClick && ScreenSubSelectMode() == ssm_SystemBars)
        start = ssm_Bars;
    const TSubSelectMode hit = SelectAt(at.x(), at.y(), shift, start);
    if (hit == ssm_Bars || hit == ssm_SystemBars)
        ClickBar(at.x(), shift.testFlag(Qt::ShiftModifier), doubleClick);
    // A double click on one marked chord, lyric or karaoke syllable edits
    // its text where it stands.
    else if (doubleClick)
        EditMarkedTextInPlace();
    update();
}

void TLineEditor::InsertModeDown(Qt::KeyboardModifiers shift, QPoint at, bool found, int pixelX)
{
    UnmarkAll(false);
    ResetEditRecord();
    if (!found) {
        StopPreview();
        return;
    }
    SetPressPoint(at.x(), at.y());
    if (ScreenSubInsertMode() == sum_Noten) {
        ShowPlacedNote(at, shift.testFlag(Qt::ShiftModifier));
    } else if (PlacesSymbols()) {
        // The symbol placed stands where the ghost was; a stretched one
        // stretches with the button held, a macro follows it.
        MoveGhost(-1, -1, false);
        InsertMouseDown(at.x(), at.y(), pixelX);
    }
    FinishInsertPress();
    update();
}

void TLineEditor::ShowPlacedNote(QPoint at, bool shift)
{
    // The note shows in its part: the line is measured anew, and the staff
    // under the pointer is found again for the release.
    if (!DragInsertNote(at.x(), at.y(), shift))
        return;
    DrawCurrentLine();
    LocateStaffAt(at.x(), at.y(), false, true, 0, FLine);
}

void TLineEditor::TextModeDown(QPoint at, bool found)
{
    SetPressPoint(at.x(), at.y());
    MoveGhost(-1, -1, false);
    // The line view puts syllables on the grid, not onto notes nearby.
    if (found) {
        TextMouseDown(at.x(), true, false);
        LowerSyllableRow();
        DrawCurrentLine();
    }
    ShowBarCursor();
}

void TLineEditor::LowerSyllableRow()
{
    // The sequencer's staves keep the distances their tracks give them,
    // which may put the row among the notes' stems and beams: a syllable
    // placed goes to the row below the staff's lowest note, where the
    // score's layout has it.
    const bool syllable = CurrentTextMode() != stm_ChordsMode && CurrentTextMode() != stm_FreeTextMode;
    if (syllable && ProvisionalText() && Song() && CurStaff() && CurStaff()->PrintTrack)
        LowerLyricRowBelowNotes(*Song(), *CurStaff()->PrintTrack);
}

void TLineEditor::TextModeMove(QPoint at, bool found)
{
    MoveGhost(-1, -1, false);
    if (found && ProvisionalText()) {
        TextMouseMove(at.x(), false);
        DrawCurrentLine();
    }
}

void TLineEditor::TextModeUp()
{
    if (!TextMouseUp())
        return;
    NextSyllable();
    BuildLine(false);
    // The lyrics tool marks the syllable that comes next.
    if (FCallbacks.SyllablePlaced)
        FCallbacks.SyllablePlaced();
}

void TLineEditor::MoveGuide(QPoint pixel, bool found)
{
    const int before = FGuideX;
    FGuideX = pixel.x();
    if (found && CurBar()) {
        const QPoint at = LayoutPoint(pixel);
        FGuideX = BarPixelX(CurBar()->TickToX(CurBar()->XToTick(BarX(at.x()), SnapTicks()), false));
    }
    if (FGuideX != before)
        update(0, 0, width(), RulerPixels);
}

void TLineEditor::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pixel)
{
    if (!FBound || !FLine)
        return;
    const QPoint at = LayoutPoint(pixel);
    const bool left = buttons.testFlag(Qt::LeftButton);
    const bool placing = left && FMousePressed && ToolPlacesInPart();
    const bool found = EditLayer() != PageObjectLayer &&
                       LocateStaffAt(at.x(), at.y(), false, placing, left ? 2 : 1, FLine) == FoundStaff;
    MoveGuide(pixel, found);
    const bool notes = ScreenWorkMode() == swm_InsertMode && ScreenSubInsertMode() == sum_Noten;
    const bool inserting = notes || PlacesSymbols() || ScreenWorkMode() == swm_TextMode;
    if (inserting && !left)
        MoveGhost(pixel.x(), pixel.y(), pixel.y() >= RulerPixels);
    if (!left && !FMousePressed)
        HoverAt(at.x(), at.y(), found && pixel.y() >= RulerPixels);
    if (!FMousePressed)
        return;
    // A press taken back with Escape places, moves and stretches nothing
    // more until its release; the bar cursor still follows the pointer.
    const TScreenWorkMode mode = PressCancelled() ? swm_NoWorkMode : ScreenWorkMode();
    if (left && mode != swm_NoWorkMode)
        CheckFrameStart(true, at.x(), at.y());
    switch (mode) {
    case swm_FrameMode:
        if (left)
            DragFrame(at.x(), at.y());
        break;
    case swm_MoveMode:
        if (left)
            DragGrabbed(at, shift);
        break;
    case swm_InsertMode:
        if (left && found && ScreenSubInsertMode() == sum_Noten) {
            // Snapping to the notes nearby holds while the button is held,
            // as at the press: a drag back to the press point finds the
            // note the press found.
            if (!IsPointerJumpMove(pixel.x()))
                ShowPlacedNote(at, shift.testFlag(Qt::ShiftModifier));
            update();
        } else if (left && PlacesSymbols()) {
            InsertMouseMove(at.x(), at.y(), found);
        }
        break;
    case swm_TextMode:
        if (left)
            TextModeMove(at, found);
        break;
    default: break;
    }
    // With the button held the gesture found the staff under the pointer.
    if (left)
        FollowBarCursor(CurLine() && CurStaff() && CurBar());
    UpdateCursor(left);
}

void TLineEditor::DragGrabbed(QPoint at, Qt::KeyboardModifiers shift)
{
    // A frame handle shows the marks stretched, a grabbed note its pitch,
    // other grabbed marks their outline where they would land.
    if (DragThresholdPassed(at.x(), at.y()))
        DragGrabbedTo(at, shift);
}

void TLineEditor::DropGrabbed(Qt::KeyboardModifiers shift, QPoint at)
{
    HideResizePreview();
    DropGrabbedAt(at, shift);
    EndDrag();
    update();
}

void TLineEditor::FinishFrame()
{
    SelectInFrame(EndFrame());
    update();
}

void TLineEditor::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel)
{
    if (!FMousePressed || !FBound)
        return;
    FMousePressed = false;
    if (button == Qt::RightButton) {
        if (FCallbacks.ViewMenu)
            FCallbacks.ViewMenu(mapToGlobal(pixel));
        return;
    }
    if (PressCancelled())
        return EndCancelledPress();
    const QPoint at = LayoutPoint(pixel);
    switch (ScreenWorkMode()) {
    case swm_SelectMode: ResetEditRecord(); break;
    case swm_MoveMode: DropGrabbed(shift, at); break;
    case swm_FrameMode: FinishFrame(); break;
    case swm_InsertMode:
        FinishStaffInsert();
        update();
        break;
    case swm_TextMode:
        TextModeUp();
        update();
        break;
    default: break;
    }
    HandUpMadePart();
    UpdateCursor(false);
}

void TLineEditor::mousePressEvent(QMouseEvent *e)
{
    MouseDown(e->button(), e->modifiers(), e->position().toPoint(), false);
    e->accept();
}

void TLineEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
    MouseDown(e->button(), e->modifiers(), e->position().toPoint(), true);
    e->accept();
}

void TLineEditor::mouseMoveEvent(QMouseEvent *e)
{
    MouseMove(e->buttons(), e->modifiers(), e->position().toPoint());
    e->accept();
}

void TLineEditor::mouseReleaseEvent(QMouseEvent *e)
{
    MouseUp(e->button(), e->modifiers(), e->position().toPoint());
    e->accept();
}

void TLineEditor::wheelEvent(QWheelEvent *e)
{
    if (FCallbacks.Wheel)
        FCallbacks.Wheel(e->angleDelta().y());
    e->accept();
}

void TLineEditor::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The line is laid out again for a new width; the first time once the
    // view is wide enough.
    if (FBound && width() != FLastWidth && width() > MinBuildWidth) {
        const bool reset = FLastWidth != 0;
        FLastWidth = width();
        BuildLine(reset);
    }
}
