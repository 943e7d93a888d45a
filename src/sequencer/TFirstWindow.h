#pragma once
// The base of every drawing window of the sequencer (part area, track list,
// bar ruler, key strip, grids, controller lanes, mixer strips): it binds a
// song, a first visible bar and a first visible row, converts pixel columns
// to ticks and back, and turns mouse and keyboard input into a drag machine
// of sixteen modes whose every step is a virtual hook the subclasses fill.
//
// Drag modes as the subclasses use them: 0 at rest, 1 rubber band, 2/3
// pressed then drawing, 4/5 erasing, 6/7 move armed then moving, 8/9 copy
// armed then copying, 10 resizing, 12 a press without hooks, 13 a tool that
// also tracks moves without a button, 14/15 value steps repeated by the hold
// timer.  A release always returns the mode to 0; release hooks read
// LastDragMode.
//
// Painting happens in paintEvent only.  What the window changes outside a
// paint goes through RepaintAll and RepaintRect, so tests can watch which
// area a change touches.  Main thread only.

#include <QTimer>
#include <QWidget>

#include <cstdint>

class TTapeSong;

class TFirstWindow : public QWidget {
    Q_OBJECT
public:
    // The ids of the two timers, as the timer handler tells them apart.
    static constexpr int HoldTimerId = 300;
    static constexpr int ScrollTimerId = 400;
    // Moves up to this many pixels from the press point still count as a
    // click: the threshold is passed at more than this.
    static constexpr int DragThreshold = 2;
    static constexpr int DefaultScrollInterval = 250;
    // The highest first bar a window accepts; larger values are clamped.
    static constexpr int32_t MaxFirstBar = 99999;
    // The program cursors the editors show while dragging.
    static constexpr int CursorDefault = 0;
    static constexpr int CursorMove = 1;
    static constexpr int CursorCopy = 2;
    static constexpr int CursorEraser = 9;
    static constexpr int CursorMultiSelect = 11;
    static constexpr int CursorInsertPen = 13;

    TFirstWindow(QWidget *owner, int32_t rowHeight);
    ~TFirstWindow() override;

    // ---- public operations
    virtual void SetSong(TTapeSong *song);
    virtual void SetFirstBar(int32_t bar);
    virtual void SetVertOffset(int32_t offset);
    virtual void StartHoldTimer(int intervalMs);
    virtual void StopHoldTimer();
    virtual void StartScrollTimer();
    virtual void SetDragMode(uint8_t mode);
    void StopScrollTimer();
    // mode 0 none, 1 bar, 2 beat; a step of 0 is one quarter note.
    void SetSnap(uint8_t mode, int32_t step);
    int32_t SnapX(int32_t x) const;

    // The tick under a pixel column (nearest tick) and the column of a tick
    // (truncated toward zero); 0 while the window has no zoom.
    int32_t TickOfX(int32_t x) const;
    int32_t XOfTick(int32_t tick) const;

    // The timer message handler: 300 runs HoldTimer, 400 ScrollTimer with
    // the last point outside; other ids are ignored.
    void TimerMessage(int id);

    TTapeSong *GetSong() const { return Song; }
    int32_t GetFirstBar() const { return FirstBar; }
    int32_t GetFirstTick() const { return FirstTick; }
    int32_t GetVertOffset() const { return VertOffset; }
    int32_t GetRowHeight() const { return RowHeight; }
    double GetTicksPerPixel() const { return TicksPerPixel; }
    uint8_t GetDragMode() const { return DragMode; }
    uint8_t GetLastDragMode() const { return LastDragMode; }
    uint8_t GetSnapMode() const { return SnapMode; }
    int32_t GetSnapStep() const { return SnapStep; }
    bool IsHoldTimerOn() const { return HoldTimerOn; }
    bool IsScrollTimerOn() const { return ScrollTimerOn; }
    int GetScrollInterval() const { return ScrollInterval; }
    void SetScrollInterval(int ms) { ScrollInterval = ms; }

protected:
    // ---- hooks, in the order the windows know them
    virtual void HoldTimer() {}
    virtual void ScrollTimer(int32_t x, int32_t y) {}
    virtual void DragOutside(int32_t x, int32_t y) {}
    virtual void HoverMove(int32_t x, int32_t y) {}
    virtual void MouseMoveMode8(int32_t x, int32_t y) {}
    virtual void MouseMoveMode9(int32_t x, int32_t y) {}
    virtual void MouseMoveMode6(int32_t x, int32_t y) {}
    virtual void MouseMoveMode7(int32_t x, int32_t y) {}
    virtual void MouseMoveMode2(int32_t x, int32_t y) {}
    virtual void MouseMoveMode3(int32_t x, int32_t y) {}
    virtual void MouseMoveMode1(int32_t x, int32_t y) {}
    virtual void MouseMoveMode10(int32_t x, int32_t y) {}
    virtual void MouseMoveMode0(int32_t x, int32_t y) {}
    virtual void MouseMoveMode4(int32_t x, int32_t y) {}
    virtual void MouseMoveMode5(int32_t x, int32_t y) {}
    virtual void MouseMoveMode13(int32_t x, int32_t y) {}
    virtual void DoubleClickUp(int32_t x, int32_t y) {}
    virtual void CallMouseRUp(int32_t x, int32_t y) {}
    virtual void MouseUpMode7(int32_t x, int32_t y) {}
    virtual void MouseUpMode9(int32_t x, int32_t y) {}
    virtual void MouseUpMode3(int32_t x, int32_t y) {}
    virtual void MouseUpMode2(int32_t x, int32_t y) {}
    virtual void MouseUpMode1(int32_t x, int32_t y) {}
    virtual void MouseUpMode10(int32_t x, int32_t y) {}
    virtual void MouseUpPlain(int32_t x, int32_t y) {}
    virtual void MouseUpMode5(int32_t x, int32_t y) {}
    virtual void MouseUpMode13(int32_t x, int32_t y) {}

    // ---- input handlers; a subclass that overrides one calls the base
    // within its own.  Shift carries the modifiers of the event.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int32_t x, int32_t y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y);
    virtual void KeyDown(int key, Qt::KeyboardModifiers shift);
    virtual void KeyUp(int key, Qt::KeyboardModifiers shift);

    // Paints the window; the base fills it white.
    virtual void Paint(QPainter &painter);

    // Whether Ctrl is down as the last input event told.
    bool CtrlHeld() const { return FCtrlDown; }
    bool IsOutside(int32_t x, int32_t y) const;
    static bool PastThreshold(int32_t dx, int32_t dy);
    // What a change outside a paint asks to repaint.
    virtual void RepaintAll();
    virtual void RepaintRect(const QRect &rect);
    // What changes only what is drawn over the picture (rubber band,
    // drawing rectangle, dragged outline, play cursor), not the picture.
    virtual void RepaintOverlay(const QRect &rect) { RepaintRect(rect); }
    // The mouse cursor of the window: a program cursor number, 0 the default.
    virtual void SetCursorNumber(int number);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

    TTapeSong *Song = nullptr;
    int32_t FirstBar = 1;
    int32_t VertOffset = 0;
    int32_t FirstTick = 0;
    int32_t RowHeight = 0;
    uint8_t DragMode = 0;
    uint8_t SnapMode = 0;
    int32_t SnapStep = 0;
    bool ButtonDown = false;
    bool DoubleClicked = false;
    int32_t PressX = 0;
    int32_t PressY = 0;
    int32_t LastX = 0;
    int32_t LastY = 0;
    int32_t OutsideX = 0;
    int32_t OutsideY = 0;
    bool HoldTimerOn = false;
    bool ScrollTimerOn = false;
    uint8_t LastDragMode = 0;
    double TicksPerPixel = 0;
    int ScrollInterval = DefaultScrollInterval;

private:
    void RunMoveHook(int32_t x, int32_t y);
    void RunReleaseHook(Qt::MouseButton button, int32_t x, int32_t y);
    void TrackCtrl(Qt::KeyboardModifiers shift) { FCtrlDown = shift.testFlag(Qt::ControlModifier); }

    QTimer FHoldTimer;
    QTimer FScrollTimer;
    bool FCtrlDown = false;
    bool FPressIsDoubleClick = false;
};
