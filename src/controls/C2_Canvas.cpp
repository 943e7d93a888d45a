/*
 * Pixel-exact drawing helpers for the controls, built on half-open coordinates: the right and
 * bottom edge and a line's end point are not painted. Straight lines and rectangles are made of
 * fillRect calls, so they need no pen and leave the painter's state alone. Ellipse and RoundRect
 * do set a pen and brush, and restore the painter afterwards.
 */
#include "controls/C2_Canvas.h"

#include <QFontMetrics>
#include <QWidget>
#include <cstdlib>

namespace C2 {

QColor ParentColor(const QWidget* w)
{
    // A null widget and one without a parent both get the standard window colour.
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    if (!parent)
        return WindowColor;
    return parent->palette().color(parent->backgroundRole());
}

void PreparePainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

static void SetPen(QPainter& p, const QColor& c)
{
    QPen pen(c);
    pen.setWidth(0);  // cosmetic: one device-independent pixel
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
}

void Pixel(QPainter& p, const QColor& c, int x, int y)
{
    p.fillRect(QRect(x, y, 1, 1), c);
}

void Line(QPainter& p, const QColor& c, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    if (y1 == y2) {
        // Leaves out the end point in either direction: from 2 to 6 it paints 2 to 5, from 6 to 2
        // it paints 3 to 6.
        int a = x1 < x2 ? x1 : x2 + 1;
        int b = x1 < x2 ? x2 - 1 : x1;
        p.fillRect(QRect(a, y1, b - a + 1, 1), c);
        return;
    }
    if (x1 == x2) {
        int a = y1 < y2 ? y1 : y2 + 1;
        int b = y1 < y2 ? y2 - 1 : y1;
        p.fillRect(QRect(x1, a, 1, b - a + 1), c);
        return;
    }
    // Bresenham, stopping before the end point.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    // Both steps can happen in one round, which gives a diagonal move. From 0, 0 to 3, 1 it paints
    // 0, 0, then 1, 0, then 2, 1.
    while (!(x == x2 && y == y2)) {
        p.fillRect(QRect(x, y, 1, 1), c);
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void Polyline(QPainter& p, const QColor& c, std::initializer_list<QPoint> pts)
{
    // Each corner is painted once, as the start of the next line. A closed outline must repeat its
    // first point at the end; a single point paints nothing.
    const QPoint* prev = nullptr;
    for (const QPoint& pt : pts) {
        if (prev)
            Line(p, c, prev->x(), prev->y(), pt.x(), pt.y());
        prev = &pt;
    }
}

void Fill(QPainter& p, const QColor& c, int l, int t, int r, int b)
{
    if (r > l && b > t)
        p.fillRect(QRect(l, t, r - l, b - t), c);
}

void Rectangle(QPainter& p, const QColor& pen, const QColor& brush, int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return;
    // At a width or height of 2 or less the inside is empty and Fill ignores it.
    if (brush.isValid())
        Fill(p, brush, l + 1, t + 1, r - 1, b - 1);
    Fill(p, pen, l, t, r, t + 1);
    Fill(p, pen, l, b - 1, r, b);
    Fill(p, pen, l, t, l + 1, b);
    Fill(p, pen, r - 1, t, r, b);
}

void Ellipse(QPainter& p, const QColor& pen, const QColor& brush, int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return;
    p.save();
    SetPen(p, pen);
    p.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
    // An outline covers one pixel more than the rectangle given to Qt, so 0 to 13 is passed as
    // width 12 and paints columns 0 to 12.
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    p.restore();
}

void RoundRect(QPainter& p, const QColor& pen, const QColor& brush, int l, int t, int r, int b,
               int ew, int eh)
{
    if (r <= l || b <= t)
        return;
    p.save();
    SetPen(p, pen);
    p.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
    // The corner is given as the full width and height of its ellipse, while Qt wants radii: 6
    // becomes 3.
    p.drawRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), ew / 2.0, eh / 2.0);
    p.restore();
}

void TextOutTop(QPainter& p, int x, int y, const QString& s)
{
    QFontMetrics fm(p.font());
    // Qt places text by its baseline, so the ascent is added to the top.
    p.drawText(x, y + fm.ascent(), s);
}

void TextOutBaseline(QPainter& p, int x, int y, const QString& s)
{
    p.drawText(x, y, s);
}

int TextWidth(const QFont& f, const QString& s)
{
    return QFontMetrics(f).horizontalAdvance(s);
}

int TextHeight(const QFont& f)
{
    return QFontMetrics(f).height();
}

QString StripFirstAmpersand(const QString& s)
{
    QString r = s;
    int i = r.indexOf(QLatin1Char('&'));
    // Only the first marker goes: "A && B" becomes "A & B".
    if (i >= 0)
        r.remove(i, 1);
    return r;
}

} // namespace C2
