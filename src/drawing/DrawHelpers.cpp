/*
 * Paints simple shapes on a TQOR_Canvas, mostly by setting pen and brush and then tracing lines or
 * a rectangle from a position and a size. The pen and brush set on the canvas are not put back, so
 * callers must set their own before drawing on. Only the grid dots, painted directly through the
 * QPainter, are bracketed by save and restore.
 */
#include "drawing/DrawHelpers.h"

#include "base/CheckedMath.h"

#include <QPainter>

TRect MakeRect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

void SetRectFields(TRect& r, int left, int top, int right, int bottom) { r = {left, top, right, bottom}; }

void ClearRectFields(TRect& r) { r = {0, 0, 0, 0}; }

bool RectContainsPoint(const TRect& r, int x, int y)
{
    return r.Left <= x && x <= r.Right && r.Top <= y && y < r.Bottom;
}

bool RectContainsPoint2(const TRect& r, int x, int y) { return RectContainsPoint(r, x, y); }

bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// Sets only the pen colour, so width and style are whatever the caller left. The corners lie at x
// + w and y + h, not one pixel inside.
void DrawFrameRect(TQOR_Canvas& c, int x, int y, int w, int h, TColor colour)
{
    c.SetPenColor(colour);
    c.MoveTo(x, y);
    c.LineTo(x + w, y);
    c.LineTo(x + w, y + h);
    c.LineTo(x, y + h);
    c.LineTo(x, y);
}

void DrawInvertedFrame(TQOR_Canvas& c, int x, int y, int w, int h, TColor colour)
{
    c.SetPen(1, 2, colour); // dotted, so that it shows on light and dark ground alike
    c.MoveTo(x, y);
    c.LineTo(x + w, y);
    c.LineTo(x + w, y + h);
    c.LineTo(x, y + h);
    c.LineTo(x, y);
}

void DrawFilledRect(TQOR_Canvas& c, int x, int y, int w, int h, TColor fill, TColor pen, int penWidth)
{
    c.SetBrush(bsSolid, fill);
    c.SetPen(penWidth, psSolid, pen);
    c.Rectangle(x, y, x + w, y + h);
    // Leaves the brush clear so that shapes drawn next are not filled by accident.
    c.SetBrushStyle(bsClear);
}

void DrawBoxWithCenteredText(TQOR_Canvas& c, int x, int y, int w, int h, TColor pen, TColor fill, const QString& text)
{
    DrawFilledRect(c, x, y, w, h, fill, pen, 1);
    c.SetTextAlign(0);
    c.SetBkMode(1);
    // Half the text width is taken off the middle: a 40 wide text in a box at x 10, 100 wide,
    // starts at 40. A text wider than the box starts left of it.
    c.TextOut(x + w / 2 - c.TextWidth(text) / 2, y + 1, text);
}

void DrawCrossedBox(TQOR_Canvas& c, int x, int y, int size, TColor colour)
{
    c.SetPen(1, psSolid, colour);
    c.SetBrushStyle(bsClear);
    c.Rectangle(x, y, x + size, y + size);
    // The diagonals stay inside the border: for size 10 they run from offset 2 to 9 and from 8
    // back to 1.
    c.MoveTo(x + 2, y + 2);
    c.LineTo(x + size - 1, y + size - 1);
    c.MoveTo(x + size - 2, y + 2);
    c.LineTo(x + 1, y + size - 1);
}

void DrawBevelRect(TQOR_Canvas& c, int x, int y, int w, int h, TColor fill, TColor a, TColor b, bool raised)
{
    c.SetBrush(bsSolid, fill);
    c.FillRect({x, y, x + w, y + h});
    // Raised puts colour a on the left and top edges and b on the right and bottom; sunken swaps
    // them.
    const TColor lt = raised ? a : b, rb = raised ? b : a;
    c.SetPen(1, psSolid, lt);
    c.MoveTo(x, y + h - 1);
    c.LineTo(x, y);
    c.LineTo(x + w - 1, y);
    c.SetPenColor(rb);
    // Carries on from the top right corner where the first colour ended, so no MoveTo may come
    // between.
    c.LineTo(x + w - 1, y + h - 1);
    c.LineTo(x, y + h - 1);
}

void DrawPanelFrame(TQOR_Canvas& c, int x, int y, int w, int h, int kind, TColor fill)
{
    const TColor white = 0xFFFFFF, black = 0, grey = 0x808080, silver = 0xC0C0C0;
    c.SetBrush(bsSolid, fill);
    c.FillRect({x, y, x + w, y + h});
    // The order matters at the corners, where a later line paints over an earlier one if the
    // colours differ.
    auto edges = [&](int x0, int y0, int x1, int y1, TColor left, TColor top, TColor right, TColor bottom) {
        c.DrawLine(x0, y0, x1, y0, top);
        c.DrawLine(x0, y0, x0, y1, left);
        c.DrawLine(x1, y0, x1, y1 + 1, right);
        c.DrawLine(x0, y1, x1, y1, bottom);
    };
    switch (kind) {
    case 1: edges(x, y, x + w - 1, y + h - 1, grey, silver, white, white); break;
    case 3: edges(x, y, x + w - 1, y + h - 1, white, white, white, white); break;
    case 4: edges(x, y, x + w - 1, y + h - 1, black, black, black, black); break;
    // Two nested frames with opposite colours give a ridge; a kind without a case gets the fill
    // alone.
    case 5:
        edges(x, y, x + w - 1, y + h - 1, white, white, grey, grey);
        edges(x + 1, y + 1, x + w - 2, y + h - 2, grey, grey, white, white);
        break;
    default: break;
    }
}

TColor GridPatternGround(int kind)
{
    // white, teal, silver, green, grey, blue
    static const TColor grounds[6] = {0xFFFFFF, 0xE0E0B8, 0xD8D8D8, 0xC8E8C8, 0xB8B8B8, 0xF0D8C8};
    // Kinds 7 to 12 repeat the six colours, so kind 8 gives index 1, the same ground as kind 2.
    return kind >= 1 && kind <= 12 ? grounds[(kind - 1) % 6] : 0xE0E0E0;
}

void FillGridPattern(TQOR_Canvas& c, int left, int top, int right, int bottom, int kind)
{
    // Our own pattern: a light ground with a dotted grid, every 4 pixels
    // (dense kinds 7..12) or 8 pixels.  The grounds stay light so that the
    // black notes drawn over them read on every row.
    const bool known = kind >= 1 && kind <= 12;
    const TColor ground = known ? GridPatternGround(kind) : 0xE0E0E0;
    const int step = (known && kind >= 7) ? 4 : 8;
    const TColor dot = 0xA0A0A0;
    c.SetBrush(bsSolid, ground);
    // The ground goes through the canvas before the painter is tested, so without a painter only
    // the dots are left out.
    c.FillRect({left, top, right, bottom});
    TQorDC* dc = c.GetCanvas();
    if (!dc || !dc->Painter())
        return;
    QPainter* p = dc->Painter();
    p->save();
    p->setPen(QColor(ColorRed(dot), ColorGreen(dot), ColorBlue(dot)));
    // Each grid line is a row of points two pixels apart; the first loop lays the horizontal lines
    // and the second the vertical ones.
    for (int y = top; y < bottom; y += step)
        for (int x = left; x < right; x += 2)
            p->drawPoint(x, y);
    for (int x = left; x < right; x += step)
        for (int y = top; y < bottom; y += 2)
            p->drawPoint(x, y);
    p->restore();
}

void DrawInvertedSizeHandles(TQOR_Canvas& c, int x, int y, int w, int h, int flags)
{
    c.SetPen(1, psSolid, 0);
    c.SetBrush(bsSolid, 0);
    auto handle = [&](int hx, int hy) { c.Rectangle(hx, hy, hx + 6, hy + 6); };
    // Centres a 6 pixel handle on each side: x 100 and w 40 give mx 117, covering 117 to 123.
    const int mx = x + w / 2 - 3, my = y + h / 2 - 3;
    // Flags 2 and 4 ask for the corners and return early, so the side flags below are then
    // ignored. Side handles join them only from 13 pixels up, where they fit between the corners.
    if (flags & (2 | 4)) {
        handle(x - 6, y - 6);
        handle(x + w, y - 6);
        handle(x - 6, y + h);
        handle(x + w, y + h);
        if (h > 12) {
            handle(x - 6, my);
            handle(x + w, my);
        }
        if (w >= 13) {
            handle(mx, y - 6);
            handle(mx, y + h);
        }
        return;
    }
    // Flag 8 gives all four sides, 32 left and right, 16 top and bottom, and 64, 128, 256 and 512
    // a single side each.
    if (flags & (8 | 32 | 64))
        handle(x - 6, my);
    if (flags & (8 | 32 | 128))
        handle(x + w, my);
    if (flags & (8 | 16 | 256))
        handle(mx, y - 6);
    if (flags & (8 | 16 | 512))
        handle(mx, y + h);
}

QString FitTextToWidth(TQOR_Canvas& c, const QString& text, const QString& suffix, int width)
{
    // The suffix is added only to a text that had to be cut.
    if (c.TextWidth(text) <= width)
        return text;
    QString part;
    for (QChar ch : text) {
        part += ch;
        if (c.TextWidth(part) > width)
            break;
    }
    return part + suffix;
}

void DrawKeySharps(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    DrawKeySharpsOnSurface(c, x, y, count, scale, accidental);
}

void DrawKeySharpsAltPattern(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    DrawKeySharpsAltOnSurface(c, x, y, count, scale, accidental);
}

void DrawKeyFlats(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    // The plain-canvas row draws its naturals at the flats' places.
    static const int off[7] = {0, -30, 10, -20, 20, -10, 30};
    // Caps the count at the seven offsets in the table; zero or less draws nothing.
    const int n = std::min(count, 7);
    // With scale 0.5 the third glyph, i = 2, lands 26 to the right and 5 down. The accidental flag
    // changes the glyph, not its place.
    for (int i = 0; i < n; ++i)
        c.TextOut(x + TruncToInt(scale * 26 * i), y + TruncToInt(scale * off[i]), GlyphText(accidental ? 70 : 72));
}
