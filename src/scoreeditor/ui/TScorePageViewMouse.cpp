// The mouse in the page view.  In select mode a click marks what lies
// under the pointer (Ctrl adds or takes away), a click on empty paper takes
// the marks away, and a drag from there draws the rubber band, whose
// release marks what it holds; a handle of the marks dragged shows their
// outline stretched to the pointer until the release (Escape takes it
// back).  In insert mode with the note tool the press and every move with
// the button held place the note under the pointer, and the release puts
// it into its part; with a symbol or macro of the palettes the press
// places it and the release commits it, a two-point symbol stretching with
// the button held and a line tying it to its snap point on the staff.  The
// editing base does the finding and marking in page units; this file turns
// pixels into page points the way the paint maps the page and keeps the
// order of press, move and release.  A click on a staff where nothing lies
// selects its bar; a double click on a bar opens its properties, one on the
// page's header parts or a page object the score options or the object's
// properties.  A click on a hidden-bar or break marker opens the window's
// hidden-bars menu; in text mode a click places the lyrics tool's next
// syllable.

#include "scoreeditor/ui/TScorePageView.h"

#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "scoreeditor/ui/TScoreEditor.h"

#include <QMouseEvent>

namespace {

// The page-object layer locates no staff: its clicks are for the page's
// drawings.
constexpr uint8_t PageObjectLayer = 2;

// The press timer's interval.
constexpr int PressTimerMs = 300;

// Slur control points: the points of the polygon the notation drew, then
// those of the note's own slur.
constexpr uint8_t FirstPolygonHandle = ssm_BowHotSpot0, LastPolygonHandle = ssm_BowHotSpot3;
constexpr uint8_t LastSlurHandle = ssm_Bow2HotSpot3;

bool IsSlurHandle(uint8_t kind) { return kind >= FirstPolygonHandle && kind <= LastSlurHandle; }

bool ViaPolygon(uint8_t kind) { return kind <= LastPolygonHandle; }

} // namespace

QPoint TScorePageView::PagePoint(QPoint pixel) const
{
    if (FZoomFactor <= 0)
        return {};
    // The paint shifts the page by the truncated scroll pixels: the same
    // shift back lands on the unit the pixel shows.
    const int sx = TruncToInt(FScrollX * FZoomFactor), sy = TruncToInt(FScrollY * FZoomFactor);
    return {TruncToInt((pixel.x() + sx) / FZoomFactor), TruncToInt((pixel.y() + sy) / FZoomFactor)};
}

void TScorePageView::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel)
{
    if (FThumbnail || !FView)
        return;
    FMousePressed = true;
    FPressButton = button;
    BeginPress();
    if (IsInPlaceEditOpen())
        CloseInPlaceEdit(false);
    // Whatever an insert-mode press places is marked alone at its release:
    // the marks of the last placement go at the press, on a staff or not.
    if (button == Qt::LeftButton && ScreenWorkMode() == swm_InsertMode) {
        UnmarkAll(true);
        ResetEditRecord();
    }
    if (PageToolDown(button, shift, pixel))
        return;
    const QPoint at = PagePoint(pixel);
    if (button == Qt::LeftButton && ScreenWorkMode() == swm_TextMode) {
        TextModeDown(shift, at);
        UpdateCursor(true);
        return;
    }
    if (button == Qt::LeftButton && ScreenWorkMode() == swm_SelectMode && PressOnMarker(pixel))
        SetPressPoint(at.x(), at.y());
    else if (button == Qt::LeftButton && ScreenWorkMode() == swm_SelectMode)
        SelectModeDown(shift, at, false);
    else if (button == Qt::LeftButton && ScreenWorkMode() == swm_StepMode && EditLayer() != PageObjectLayer)
        StepModeDown(at);
    else if (button == Qt::LeftButton && (PlacesNotes() || PlacesSymbols()))
        InsertModeDown(shift, at, pixel.x());
    if (DragPending() && !FPressTimer.isActive()) {
        FPressTimer.setInterval(PressTimerMs);
        FPressTimer.start();
    }
    UpdateCursor(true);
}

void TScorePageView::PressTimerTick()
{
    if (DragPending())
        UpdateCursor(true);
}

void TScorePageView::MouseDoubleClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel)
{
    if (FThumbnail || !FView || button != Qt::LeftButton)
        return;
    // The dialog or field a double click opens takes the release: the
    // press ends here, and once it is closed the pointer hovers again.
    if (DoubleClickOpened(shift, pixel))
        FMousePressed = false;
}

bool TScorePageView::DoubleClickOpened(Qt::KeyboardModifiers shift, QPoint pixel)
{
    if (DoubleClickPageArea(pixel))
        return true;
    if (ScreenWorkMode() != swm_SelectMode)
        return false;
    FMousePressed = true;
    SelectModeDown(shift, PagePoint(pixel), true);
    if (OpenStaffHeaderOptions() || EditMarkedTextInPlace() || EditMarkedTrackText())
        return true;
    const TBarRange range = GetSelectedBarRange();
    if (range.Kind != 1 || range.First != range.Last || range.First < 0)
        return false;
    OpenBarProperties();
    return true;
}

void TScorePageView::SelectModeDown(Qt::KeyboardModifiers shift, QPoint at, bool doubleClick)
{
    SetPressPoint(at.x(), at.y());
    const bool staves = EditLayer() != PageObjectLayer;
    const bool located = staves && LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) == 1;
    // MIDI thru plays the instrument of the staff clicked, as it is there.
    if (located && CurLine() && CurBar() && NoteSizeZoom() > 0)
        SelectThruInstrument(
            CurBar()->XToTick(RoundHalfEven((at.x() - CurLine()->Left) / NoteSizeZoom()), SnapTicks()));
    // A handle of a mark wins over whatever lies beneath it.
    if (GrabHandleAt(at.x(), at.y()) != ssm_None)
        return;
    // Between the staves no staff is located, yet a symbol drawn there (a
    // dynamic under its staff) is pressed where it is drawn.
    if (!located && !(staves && LocateLineAt(at.x(), at.y()))) {
        PressOnEmptyPaper();
        return;
    }
    const TSubSelectMode hit = SelectAt(at.x(), at.y(), shift, ssm_None);
    if (!located && (hit == ssm_Bars || hit == ssm_SystemBars)) {
        // Nothing drawn there: paper between the staves, no bar current.
        SetCurrent(nullptr, nullptr, nullptr);
        PressOnEmptyPaper();
        return;
    }
    if (hit == ssm_Bars || hit == ssm_SystemBars) {
        ClickBar(at.x(), shift.testFlag(Qt::ShiftModifier), doubleClick);
        // A click on a bar takes the song position there.
        if (!shift.testFlag(Qt::ShiftModifier) && CurBar() && CurLine() && NoteSizeZoom() > 0)
            FHost.SeekTo(CurBar()->XToTick(RoundHalfEven((at.x() - CurLine()->Left) / NoteSizeZoom()), SnapTicks()));
    }
    update();
}

bool TScorePageView::PressOnMarker(QPoint pixel)
{
    // A hidden-bar marker is a button: its release opens the hidden-bars
    // menu, and the press marks and selects nothing.
    int32_t count = 0;
    int kind = 0;
    return HitTestHiddenBarMarker(pixel, count, kind);
}

void TScorePageView::PressOnEmptyPaper()
{
    UnmarkAll(true);
    SetSubSelectMode(ssm_None);
    ResetEditRecord();
    SetLayerColours(0, true);
    update();
}

bool TScorePageView::SlurPointDragged() const
{
    return ScreenWorkMode() == swm_MoveMode && IsSlurHandle(DragKind());
}

bool TScorePageView::PlacesNotes() const
{
    return ScreenWorkMode() == swm_InsertMode && ScreenSubInsertMode() == sum_Noten && EditLayer() != PageObjectLayer;
}

void TScorePageView::PlaceNoteAt(Qt::KeyboardModifiers shift, QPoint at)
{
    // Outside every staff, bar or part nothing is placed.
    if (LocateStaffAt(at.x(), at.y(), false, true, 0, nullptr) != 1) {
        StopPreview();
        return;
    }
    // The note shows in its part: its line is laid out anew, and the staff
    // under the pointer is found again for the release.
    if (DragInsertNote(at.x(), at.y(), shift.testFlag(Qt::ShiftModifier))) {
        DrawCurrentLine();
        LocateStaffAt(at.x(), at.y(), false, true, 0, nullptr);
    }
    update();
}

void TScorePageView::InsertModeDown(Qt::KeyboardModifiers shift, QPoint at, int pixelX)
{
    if (PlacesNotes())
        PlaceNoteAt(shift, at);
    else
        PlaceSymbolAt(at, pixelX);
    FinishInsertPress();
}

void TScorePageView::PlaceSymbolAt(QPoint at, int pixelX)
{
    // The object placed stands where the ghost was.
    MoveGhost(-1, -1, false);
    ResetEditRecord();
    if (LocateStaffAt(at.x(), at.y(), false, ToolPlacesInPart(), 0, nullptr) == 1)
        InsertMouseDown(at.x(), at.y(), pixelX);
    update();
}

void TScorePageView::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pixel)
{
    // The tool's ghost shows where a click would place it; with the button
    // held the object itself is in the score, so the ghost goes.
    if (!FThumbnail && FView && (PlacesNotes() || PlacesSymbols() || ScreenWorkMode() == swm_TextMode))
        MoveGhost(pixel.x(), pixel.y(), Viewport().contains(pixel) && !buttons.testFlag(Qt::LeftButton));
    if (FThumbnail || !FView)
        return;
    const bool left = buttons.testFlag(Qt::LeftButton);
    if (left && FMousePressed && (DragHeldOnPage() || SlurPointDragged()))
        pixel = OnPage(pixel);
    const QPoint at = PagePoint(pixel);
    // Without a button the bar cursor and the handle cursor follow the
    // pointer; a press's own gesture needs the press first. Only a bar
    // truly under the pointer is framed: beside a line the cursor goes.
    if (!left && !FMousePressed)
        HoverAt(at.x(), at.y(),
                EditLayer() != PageObjectLayer && LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) == 1);
    if (!FMousePressed)
        return;
    if (PageToolMove(buttons, pixel))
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
        if (left && PlacesNotes()) {
            if (!IsPointerJumpMove(pixel.x()))
                PlaceNoteAt(shift, at);
        }
        else if (left && PlacesSymbols())
            InsertMouseMove(at.x(), at.y(), LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) == 1);
        break;
    case swm_TextMode: TextModeMove(buttons, shift, at, pixel); break;
    default: break;
    }
    // With the button held the gesture found the staff under the pointer.
    if (left)
        FollowBarCursor(CurLine() && CurStaff() && CurBar());
    UpdateCursor(left);
}

void TScorePageView::DragGrabbed(QPoint at, Qt::KeyboardModifiers shift)
{
    // What was grabbed moves only past the threshold; until then a
    // release leaves everything where it is.
    const bool started = DragStarted();
    if (!DragThresholdPassed(at.x(), at.y()))
        return;
    // The slur handles are the page view's own; the rest is the editing's.
    if (DragGrabbedTo(at, shift) || !IsSlurHandle(DragKind()))
        return;
    const bool polygon = ViaPolygon(DragKind());
    if (!started)
        DragSlurHandle(true, PressPoint().x(), PressPoint().y(), polygon);
    DragSlurHandle(false, at.x(), at.y(), polygon);
}

void TScorePageView::DropGrabbed(Qt::KeyboardModifiers shift, QPoint at)
{
    HideResizePreview();
    if (DragStarted() && IsSlurHandle(DragKind()))
        CommitSlurHandleDrag(ViaPolygon(DragKind()));
    else
        DropGrabbedAt(at, shift);
    EndDrag();
    update();
}

void TScorePageView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel)
{
    FPressTimer.stop();
    if (FThumbnail || !FMousePressed || !FView)
        return;
    // Every release ends the press, the right button's too: from here the
    // pointer hovers again and the bar and handle cursors follow it.
    FMousePressed = false;
    if (button == Qt::RightButton)
        return;
    if (PressCancelled())
        return EndCancelledPress();
    if (button == Qt::LeftButton && (DragHeldOnPage() || SlurPointDragged()))
        pixel = OnPage(pixel);
    if (PageToolUp(button, shift, pixel))
        return;
    switch (ScreenWorkMode()) {
    case swm_SelectMode:
        ResetEditRecord();
        OpenMarkerMenu(pixel, mapToGlobal(pixel));
        break;
    case swm_MoveMode: DropGrabbed(shift, PagePoint(pixel)); break;
    case swm_FrameMode:
        SelectInFrame(EndFrame());
        update();
        break;
    case swm_InsertMode:
        FinishStaffInsert();
        update();
        break;
    case swm_TextMode: TextModeUp(); break;
    default: break;
    }
    HandUpMadePart();
    UpdateCursor(false);
}

bool TScorePageView::OtherButtonInDrag(const QMouseEvent &e)
{
    // Another button pressed or released while the left one is held
    // belongs to the left button's gesture, which goes on to its release.
    return e.button() != Qt::LeftButton && e.buttons().testFlag(Qt::LeftButton);
}

void TScorePageView::mousePressEvent(QMouseEvent *e)
{
    // A press of the button still held (its release went elsewhere) first
    // ends the gesture under way where the pointer was last seen: what it
    // placed or moved becomes its undo step instead of staying half made.
    if (FMousePressed && e->button() == FPressButton)
        MouseUp(FPressButton, e->modifiers(), FLastPointer);
    FLastPointer = e->position().toPoint();
    if (!OtherButtonInDrag(*e))
        MouseDown(e->button(), e->modifiers(), e->position().toPoint());
    e->accept();
}

void TScorePageView::mouseDoubleClickEvent(QMouseEvent *e)
{
    MouseDoubleClick(e->button(), e->modifiers(), e->position().toPoint());
    e->accept();
}

void TScorePageView::mouseMoveEvent(QMouseEvent *e)
{
    FLastPointer = e->position().toPoint();
    MouseMove(e->buttons(), e->modifiers(), e->position().toPoint());
    e->accept();
}

void TScorePageView::mouseReleaseEvent(QMouseEvent *e)
{
    if (!OtherButtonInDrag(*e))
        MouseUp(e->button(), e->modifiers(), e->position().toPoint());
    e->accept();
}
