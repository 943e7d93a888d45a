/*
 * Turns Qt mouse, key and timer events into hook calls chosen by DragMode, and converts between
 * pixels and ticks through FirstTick and TicksPerPixel. A press records its position, moves inside
 * the window run the hook of the current mode, and dragging outside it hands over to the scroll
 * timer. Modes 2, 4, 6 and 8 wait for the drag threshold and then become 3, 5, 7 and 9. A release
 * keeps the mode in LastDragMode, returns DragMode to 0 and then picks the release hook from the
 * kept value.
 */
#include "sequencer/TFirstWindow.h"

#include "base/ui/ProgramCursors.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

TFirstWindow::TFirstWindow(QWidget *owner, int32_t rowHeight)
    : QWidget(owner), RowHeight(rowHeight), SnapStep(TickerResolution().Quarter)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    // Hover hooks and tool mode 13 need moves without a button.
    setMouseTracking(true);
    FHoldTimer.setTimerType(Qt::PreciseTimer);
    connect(&FHoldTimer, &QTimer::timeout, this, [this] { TimerMessage(HoldTimerId); });
    connect(&FScrollTimer, &QTimer::timeout, this, [this] { TimerMessage(ScrollTimerId); });
}

TFirstWindow::~TFirstWindow() = default;

void TFirstWindow::SetSong(TTapeSong *song)
{
    Song = song;
    // FirstTick is the tick of FirstBar, kept so that the conversions need no lookup; it stays as
    // it was when there is no song or no TaktArtList.
    if (Song && Song->TaktArtList)
        FirstTick = Song->TaktArtList->BarToTick(FirstBar);
    RepaintAll();
}

void TFirstWindow::SetFirstBar(int32_t bar)
{
    FirstBar = std::clamp(bar, int32_t(1), MaxFirstBar);
    if (Song && Song->TaktArtList)
        FirstTick = Song->TaktArtList->BarToTick(FirstBar);
    RepaintAll();
}

void TFirstWindow::SetVertOffset(int32_t offset)
{
    offset = std::max(offset, int32_t(0));
    if (offset == VertOffset)
        return;
    VertOffset = offset;
    RepaintAll();
}

void TFirstWindow::StartHoldTimer(int intervalMs)
{
    // A running timer is left alone, so repeated calls neither postpone its timeout nor change its
    // interval.
    if (HoldTimerOn)
        return;
    HoldTimerOn = true;
    FHoldTimer.start(std::max(intervalMs, 1));
}

void TFirstWindow::StopHoldTimer()
{
    if (!HoldTimerOn)
        return;
    HoldTimerOn = false;
    FHoldTimer.stop();
}

void TFirstWindow::StartScrollTimer()
{
    // MouseMove calls this for each drag move outside; restarting the timer every time would hold
    // off its timeout while the mouse keeps moving.
    if (ScrollTimerOn)
        return;
    ScrollTimerOn = true;
    FScrollTimer.start(std::max(ScrollInterval, 1));
}

void TFirstWindow::StopScrollTimer()
{
    if (!ScrollTimerOn)
        return;
    ScrollTimerOn = false;
    FScrollTimer.stop();
}

void TFirstWindow::SetDragMode(uint8_t mode) { DragMode = mode; }

void TFirstWindow::SetSnap(uint8_t mode, int32_t step)
{
    SnapMode = mode;
    SnapStep = step != 0 ? step : TickerResolution().Quarter;
}

int32_t TFirstWindow::TickOfX(int32_t x) const
{
    // Rounds to the nearest tick, ties going to the even one in the default rounding mode: with
    // FirstTick 1000 and 2.5 ticks per pixel, x = 3 gives 7.5, rounded to 8, so tick 1008.
    return FirstTick + int32_t(std::nearbyint(double(x) * TicksPerPixel));
}

int32_t TFirstWindow::XOfTick(int32_t tick) const
{
    if (TicksPerPixel <= 0)
        return 0;
    // Cuts toward zero, so ticks slightly before FirstTick also land in column 0: at 2.5 ticks per
    // pixel, 2 ticks before it gives -0.8 and thus 0.
    return int32_t(std::trunc(double(tick - FirstTick) / TicksPerPixel));
}

int32_t TFirstWindow::SnapX(int32_t x) const
{
    if (!Song || !Song->TaktArtList)
        return x;
    int32_t t = TickOfX(x);
    int32_t bar = 0;
    if (SnapMode == 1)
        t = Song->TaktArtList->RoundTickToGrid(t, false, bar);
    else if (SnapMode == 2)
        t = Song->TaktArtList->RoundTickToGrid(t, true, bar);
    // In other snap modes x still passes through a whole tick and comes back as the column of that
    // tick.
    return XOfTick(t);
}

void TFirstWindow::TimerMessage(int id)
{
    // A timeout brings no mouse position, so the scroll hook gets the last one MouseMove stored
    // outside the window.
    if (id == HoldTimerId)
        HoldTimer();
    else if (id == ScrollTimerId)
        ScrollTimer(OutsideX, OutsideY);
}

bool TFirstWindow::IsOutside(int32_t x, int32_t y) const { return x < 0 || x > width() || y < 0 || y > height(); }

bool TFirstWindow::PastThreshold(int32_t dx, int32_t dy)
{
    // Each axis is tested by itself and must exceed the threshold; a distance equal to it is not
    // yet a drag.
    return std::abs(dx) > DragThreshold || std::abs(dy) > DragThreshold;
}

// ---- input

void TFirstWindow::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TrackCtrl(shift);
    ButtonDown = true;
    DoubleClicked = false;
    PressX = LastX = x;
    PressY = LastY = y;
    if (FPressIsDoubleClick)
        DoubleClicked = true;
}

void TFirstWindow::MouseMove(Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TrackCtrl(shift);
    if (!ButtonDown) {
        if (DragMode == 13)
            MouseMoveMode13(x, y);
        else
            HoverMove(x, y);
        LastX = x;
        LastY = y;
        return;
    }
    if (IsOutside(x, y)) {
        // Without a drag mode, moves outside are dropped. With one, the move hook is skipped too,
        // and LastX and LastY keep the last position inside.
        if (DragMode == 0)
            return;
        OutsideX = x;
        OutsideY = y;
        DragOutside(x, y);
        StartScrollTimer();
        return;
    }
    StopScrollTimer();
    // Moving off the exact press pixel ends the hold, and coming back to it does not start the
    // timer again.
    if (x != PressX || y != PressY)
        StopHoldTimer();
    RunMoveHook(x, y);
    LastX = x;
    LastY = y;
}

void TFirstWindow::RunMoveHook(int32_t x, int32_t y)
{
    const bool past = PastThreshold(x - PressX, y - PressY);
    switch (DragMode) {
    case 0: MouseMoveMode0(x, y); break;
    case 1: MouseMoveMode1(x, y); break;
    case 2:
        // The move that passes the threshold still runs the hook of mode 2; the hook of mode 3
        // takes over from the next move. Going back near the press point does not undo the change.
        if (past)
            DragMode = 3;
        MouseMoveMode2(x, y);
        break;
    case 3: MouseMoveMode3(x, y); break;
    case 4:
        if (past)
            DragMode = 5;
        MouseMoveMode4(x, y);
        break;
    case 5: MouseMoveMode5(x, y); break;
    case 6:
        // Unlike modes 2 and 4, nothing runs before the threshold is passed, so the hook of mode 6
        // is called for that one move and mode 7 handles the later ones.
        if (past) {
            DragMode = 7;
            MouseMoveMode6(x, y);
        }
        break;
    case 7: MouseMoveMode7(x, y); break;
    case 8:
        if (past) {
            DragMode = 9;
            MouseMoveMode8(x, y);
        }
        break;
    case 9: MouseMoveMode9(x, y); break;
    case 10: MouseMoveMode10(x, y); break;
    case 13: MouseMoveMode13(x, y); break;
    case 14:
    // A move in these modes acts at once as if the hold time had run out.
    case 15: HoldTimer(); break;
    default: break; // 11 and 12 have no hooks
    }
}

void TFirstWindow::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TrackCtrl(shift);
    if (IsOutside(x, y) && DragMode == 0) {
        LastX = x;
        LastY = y;
    }
    // The mode is saved and cleared before the release hook runs, so the hook finds the window
    // idle and the choice of hook rests on LastDragMode.
    LastDragMode = DragMode;
    DragMode = 0;
    StopScrollTimer();
    StopHoldTimer();
    ButtonDown = false;
    RunReleaseHook(button, x, y);
    SetCursorNumber(CursorDefault);
    DoubleClicked = false;
}

void TFirstWindow::RunReleaseHook(Qt::MouseButton button, int32_t x, int32_t y)
{
    // Other buttons take precedence over a double click, and a double click over the drag mode, so
    // neither reaches the hooks chosen by mode.
    if (button != Qt::LeftButton) {
        CallMouseRUp(x, y);
        return;
    }
    if (DoubleClicked) {
        DoubleClickUp(x, y);
        return;
    }
    switch (LastDragMode) {
    // Mode 6 still standing at release means the threshold was never passed, so the press counts
    // as a plain click.
    case 0:
    case 6:
    case 14:
    case 15: MouseUpPlain(x, y); break;
    case 1: MouseUpMode1(x, y); break;
    case 2: MouseUpMode2(x, y); break;
    case 3: MouseUpMode3(x, y); break;
    case 5: MouseUpMode5(x, y); break;
    case 7: MouseUpMode7(x, y); break;
    case 9: MouseUpMode9(x, y); break;
    case 10: MouseUpMode10(x, y); break;
    case 13: MouseUpMode13(x, y); break;
    default: break; // 4, 8, 11 and 12 were never moved into action
    }
}

void TFirstWindow::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    // The press of Ctrl itself may not carry the modifier yet.
    const bool ctrl = key == Qt::Key_Control || shift.testFlag(Qt::ControlModifier);
    FCtrlDown = ctrl;
    // Goes straight to mode 9, even from 6 without passing the threshold. A key event has no mouse
    // position here, so the hook runs at the last one recorded.
    if (ctrl && (DragMode == 6 || DragMode == 7)) {
        DragMode = 9;
        MouseMoveMode9(LastX, LastY);
    }
}

void TFirstWindow::KeyUp(int key, Qt::KeyboardModifiers shift)
{
    // The release of Ctrl may still carry the modifier.
    const bool ctrlUp = key == Qt::Key_Control || !shift.testFlag(Qt::ControlModifier);
    if (ctrlUp)
        FCtrlDown = false;
    // The counterpart of KeyDown: letting go of Ctrl in mode 8 or 9 continues in mode 7, again
    // without waiting for the threshold.
    if (ctrlUp && (DragMode == 8 || DragMode == 9)) {
        DragMode = 7;
        MouseMoveMode7(LastX, LastY);
    }
}

// ---- painting

void TFirstWindow::Paint(QPainter &painter) { painter.fillRect(rect(), Qt::white); }

void TFirstWindow::RepaintAll() { update(); }

void TFirstWindow::RepaintRect(const QRect &rect) { update(rect); }

void TFirstWindow::SetCursorNumber(int number)
{
    if (number == CursorDefault)
        unsetCursor();
    else
        setCursor(ProgramCursor(number));
}

void TFirstWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter);
}

// ---- Qt events

void TFirstWindow::mousePressEvent(QMouseEvent *event)
{
    // The flag must be settled before MouseDown, which copies it into DoubleClicked for the
    // release to read.
    FPressIsDoubleClick = false;
    const QPoint p = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TFirstWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press.
    FPressIsDoubleClick = true;
    const QPoint p = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    FPressIsDoubleClick = false;
}

void TFirstWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseMove(event->modifiers(), p.x(), p.y());
}

void TFirstWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void TFirstWindow::keyPressEvent(QKeyEvent *event)
{
    KeyDown(event->key(), event->modifiers());
    // The base handler normally leaves the key unaccepted, so the parent widget still receives it.
    QWidget::keyPressEvent(event);
}

void TFirstWindow::keyReleaseEvent(QKeyEvent *event)
{
    KeyUp(event->key(), event->modifiers());
    QWidget::keyReleaseEvent(event);
}
