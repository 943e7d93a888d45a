#pragma once
// A drawing window that shows time: TFirstWindow with a settable zoom
// (ticks per pixel) and the play cursor.  The play cursor is overlay state
// (CursorTick, CursorX) drawn over whatever the subclass paints; moving it
// repaints only the two one-pixel columns it leaves and enters.

#include "sequencer/TFirstWindow.h"

#include <QRect>

class TFirstPlayWindow : public TFirstWindow {
    Q_OBJECT
public:
    TFirstPlayWindow(QWidget *owner, int32_t rowHeight);

    // A zoom of 0, below 0 or not finite takes the default (one 64th note
    // per pixel).  Repaints when the value changes.
    virtual void SetZoom(double ticksPerPixel);
    // Follows the play position: the old column and the new one repaint,
    // nothing else, and nothing at all when tick and column are unchanged.
    void MovePlayCursor(int32_t tick);
    // Sets the cursor's state for the current scroll position; the paint
    // draws it when its column lies within the window.
    void ShowPlayCursor(int32_t tick);
    // The column of the play cursor for a tick: one right of the tick's
    // own column.
    int32_t CursorColumn(int32_t tick) const;
    bool CursorVisible() const { return CursorTick >= 0 && CursorX >= 0 && CursorX <= width(); }

    static double DefaultZoom();

    int32_t GetCursorTick() const { return CursorTick; }
    int32_t GetCursorX() const { return CursorX; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The inverted vertical line of the play cursor.
    void DrawCursorLine(QPainter &painter, int32_t x) const;
    // Draws what the subclass keeps over its picture during a drag
    // (rubber bands, outlines, bands); runs after Paint, before the cursor.
    virtual void PaintOverlays(QPainter &painter) {}

    int32_t CursorTick = -1;
    int32_t CursorX = -1;
    // The area the paint in progress has to cover; a subclass that can
    // paint a part of itself needs to do no more.
    QRect PaintArea;
};
