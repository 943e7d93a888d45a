/*
 * Keeps the play cursor as a tick plus a pixel column and draws it over the subclass's picture. A
 * move invalidates narrow strips, and the paint draws picture, overlays and cursor in that order,
 * working the column out again from the tick.
 */
#include "sequencer/TFirstPlayWindow.h"

#include "song/TTickerResolution.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TFirstPlayWindow::TFirstPlayWindow(QWidget *owner, int32_t rowHeight) : TFirstWindow(owner, rowHeight)
{
    TicksPerPixel = DefaultZoom();
}

double TFirstPlayWindow::DefaultZoom() { return TickerResolution().SixtyFourth; }

void TFirstPlayWindow::SetZoom(double ticksPerPixel)
{
    if (!std::isfinite(ticksPerPixel) || ticksPerPixel <= 0)
        ticksPerPixel = DefaultZoom();
    if (ticksPerPixel == TicksPerPixel)
        return;
    TicksPerPixel = ticksPerPixel;
    RepaintAll();
}

int32_t TFirstPlayWindow::CursorColumn(int32_t tick) const { return XOfTick(tick) + 1; }

void TFirstPlayWindow::ShowPlayCursor(int32_t tick)
{
    // Requests no repaint, because paintEvent calls this and a request from there would keep the
    // window painting without end.
    CursorTick = tick;
    CursorX = CursorColumn(tick);
}

void TFirstPlayWindow::MovePlayCursor(int32_t tick)
{
    const int32_t x = CursorColumn(tick);
    if (tick == CursorTick && x == CursorX)
        return;
    // The old column has to be invalidated before CursorX is overwritten, since CursorVisible and
    // the rectangle both read the stored values.
    if (CursorVisible())
        RepaintOverlay(QRect(CursorX, 0, 1, height()));
    CursorTick = tick;
    CursorX = x;
    if (CursorVisible())
        RepaintOverlay(QRect(CursorX, 0, 1, height()));
}

void TFirstPlayWindow::DrawCursorLine(QPainter &painter, int32_t x) const
{
    if (x < 0 || x > width())
        return;
    painter.save();
    // This mode inverts the pixels underneath, so the pen colour has no effect on the line.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(x, 0, x, height());
    painter.restore();
}

void TFirstPlayWindow::paintEvent(QPaintEvent *event)
{
    PaintArea = event ? event->rect() : rect();
    QPainter painter(this);
    Paint(painter);
    PaintOverlays(painter);
    // The column follows scrolling and zooming done since the last move.
    if (CursorTick >= 0) {
        ShowPlayCursor(CursorTick);
        DrawCursorLine(painter, CursorX);
    }
    PaintArea = QRect();
}
