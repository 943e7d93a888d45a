/*
 * Forwards the drawing calls of the common surface interface to the device context that
 * GetCanvas() answers; without one nothing is drawn and queries answer a default. Pen, brush, font
 * and alignment are fields of that context, so what one call sets stays in force for later ones.
 * The off-screen bitmap supplies such a context for an image in memory, and the key-signature and
 * frame routines draw through the same interface on whichever surface they are given.
 */
#include "drawing/QorCanvas.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"

#include <QPainter>
#include <cmath>

// A negative index means no points; it is tested first because the cast to size_t would turn -1
// into a huge index. With lastIndex 3, an array of four comes back whole and one of three throws.
std::span<const TPoint> TQOR_Canvas::PointsUpTo(std::span<const TPoint> points, int lastIndex)
{
    if (lastIndex < 0)
        return {};
    if (size_t(lastIndex) >= points.size())
        throw ERangeError("point index beyond the end of the point array");
    return points.first(size_t(lastIndex) + 1);
}

void TQOR_Canvas::TextOut(int x, int y, const QString& text)
{
    if (auto* dc = GetCanvas())
        dc->TextOut(x, y, text);
}

int TQOR_Canvas::TextWidth(const QString& text)
{
    auto* dc = GetCanvas();
    return dc ? dc->TextWidth(text) : 0;
}

int TQOR_Canvas::TextHeight(const QString& text)
{
    auto* dc = GetCanvas();
    return dc ? dc->TextHeight(text) : 0;
}

void TQOR_Canvas::SetBkMode(int mode)
{
    if (auto* dc = GetCanvas())
        dc->BkMode = mode;
}

void TQOR_Canvas::SetROP2(int mode)
{
    if (auto* dc = GetCanvas())
        dc->Rop2 = mode;
}

void TQOR_Canvas::SetTextAlign(uint16_t flags)
{
    if (auto* dc = GetCanvas())
        dc->TextAlign = flags;
}

// The caller's font is put back at the end, but TextAlign stays at TA_BASELINE, so text that needs
// another alignment must set it again.
void TQOR_Canvas::RotatedTextOut(int x, int y, const QString& fontName, const QString& text, int height, int angle,
                                 TColor color)
{
    if (text.isEmpty())
        return;
    auto* dc = GetCanvas();
    if (!dc)
        return;
    const TDCFont saved = dc->Font;
    TDCFont f;
    f.Name = fontName;
    f.Height = height;
    // Ten escapement units per unit of angle: 90 becomes 900.
    f.Escapement = angle * 10;
    f.Color = saved.Color; // the text takes the current font colour
    f.Style = 0;
    f.Charset = 0;
    f.Size = saved.Size;
    dc->Font = f;
    dc->TextAlign = TA_BASELINE;
    dc->TextOut(x, y, text);
    dc->Font = saved;
}

void TQOR_Canvas::SetFontSetting(const TFontSetting& s)
{
    auto* dc = GetCanvas();
    if (!dc)
        return;
    dc->Font.Color = s.Colour;
    dc->Font.Name = QString::fromStdString(s.Name);
    // The record's scale is applied here once: size 20 at scale 0.75 is stored as 15.
    dc->Font.Size = RoundHalfEven(double(s.Size) * s.Scale);
    dc->Font.Height = 0;
    dc->Font.Escapement = 0;
    dc->Font.Style = s.Style;
    dc->Font.Charset = 0;
}

void TQOR_Canvas::SetFont(const QString& name, int size, TColor color, uint8_t style)
{
    auto* dc = GetCanvas();
    if (!dc)
        return;
    dc->Font.Color = color;
    dc->Font.Name = name;
    // Scales the size by 96 over the resolution: 10 stays 10 at 96 pixels per inch, while at 600
    // it comes to 1.6 and is stored as 2.
    dc->Font.Size = RoundHalfEven(96.0 / dc->PixelsPerInch() * size);
    dc->Font.Height = 0;
    dc->Font.Escapement = 0;
    dc->Font.Style = style;
    dc->Font.Charset = 0;
}

void TQOR_Canvas::SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style)
{
    // SetFont sets the charset to 0, so the 1 has to be written after it.
    SetFont(name, size, color, style);
    if (auto* dc = GetCanvas())
        dc->Font.Charset = 1;
}

void TQOR_Canvas::SetFontColor(TColor color)
{
    if (auto* dc = GetCanvas())
        dc->Font.Color = color;
}

void TQOR_Canvas::SetFontName(const QString& name)
{
    if (auto* dc = GetCanvas())
        dc->Font.Name = name;
}

// Unlike SetFont, this stores the size as given, without regard to the resolution. Height is
// cleared so that none from an earlier font stays beside the new size.
void TQOR_Canvas::SetFontSize(int size)
{
    if (auto* dc = GetCanvas()) {
        dc->Font.Size = size;
        dc->Font.Height = 0;
    }
}

void TQOR_Canvas::SetFontStyle(uint8_t style)
{
    if (auto* dc = GetCanvas())
        dc->Font.Style = style;
}

uint8_t TQOR_Canvas::GetFontStyle()
{
    auto* dc = GetCanvas();
    return dc ? dc->Font.Style : 0;
}

void TQOR_Canvas::SetPen(int width, int style, TColor color)
{
    if (auto* dc = GetCanvas()) {
        dc->PenWidth = width;
        dc->PenStyle = style;
        dc->PenColor = color;
    }
}

void TQOR_Canvas::SetPenWidth(int width)
{
    if (auto* dc = GetCanvas())
        dc->PenWidth = width;
}

void TQOR_Canvas::SetPenColor(TColor color)
{
    if (auto* dc = GetCanvas())
        dc->PenColor = color;
}

void TQOR_Canvas::MoveTo(int x, int y)
{
    if (auto* dc = GetCanvas())
        dc->MoveTo(x, y);
}

void TQOR_Canvas::LineTo(int x, int y)
{
    if (auto* dc = GetCanvas())
        dc->LineTo(x, y);
}

// The colour and the width of 1 remain set after the line. The pen style is not touched, so one
// chosen earlier applies here too.
void TQOR_Canvas::DrawLine(int x1, int y1, int x2, int y2, TColor color)
{
    SetPenColor(color);
    SetPenWidth(1);
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TQOR_Canvas::DrawLineWidth(int x1, int y1, int x2, int y2, TColor color, int width)
{
    SetPenColor(color);
    // A width that was scaled down to 0 is raised to 1 before it reaches the pen.
    SetPenWidth(width < 1 ? 1 : width);
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TQOR_Canvas::SetBrush(int style, TColor color)
{
    SetBrushColor(color);
    SetBrushStyle(style);
}

void TQOR_Canvas::SetBrushColor(TColor color)
{
    if (auto* dc = GetCanvas())
        dc->BrushColor = color;
}

void TQOR_Canvas::SetBrushStyle(int style)
{
    if (auto* dc = GetCanvas())
        dc->BrushStyle = style;
}

void TQOR_Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (auto* dc = GetCanvas())
        dc->Rectangle(x1, y1, x2, y2);
}

void TQOR_Canvas::Polygon(std::span<const TPoint> points, int lastIndex)
{
    // Done before the context is looked up, so a bad index throws even when there is nothing to
    // draw on.
    auto pts = PointsUpTo(points, lastIndex);
    if (auto* dc = GetCanvas())
        dc->Polygon(pts);
}

void TQOR_Canvas::FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count)
{
    // lastIndex 6 allows a count of up to 7. The test keeps first() below inside the span, where a
    // larger count would be undefined behaviour.
    if (count > lastIndex + 1)
        throw ERangeError("Bezier figure with more points than the array holds");
    auto pts = PointsUpTo(points, lastIndex);
    if (count <= 0)
        return;
    if (auto* dc = GetCanvas())
        dc->PolyBezierFigure(pts.first(size_t(count)));
}

void TQOR_Canvas::Circle(int cx, int cy, int r)
{
    // The ellipse is given by its bounding box: centre 100 with radius 10 spans 90 to 110.
    if (auto* dc = GetCanvas())
        dc->Ellipse(cx - r, cy - r, cx + r, cy + r);
}

void TQOR_Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (auto* dc = GetCanvas())
        dc->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TQOR_Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (auto* dc = GetCanvas())
        dc->Ellipse(x1, y1, x2, y2);
}

void TQOR_Canvas::FillRect(const TRect& rect)
{
    if (auto* dc = GetCanvas())
        dc->FillRect(rect);
}

void TQOR_Canvas::StretchDraw(const TRect& rect, const QImage& graphic)
{
    if (auto* dc = GetCanvas())
        dc->StretchDraw(rect, graphic);
}

int TQOR_Canvas::PixelsPerInch()
{
    auto* dc = GetCanvas();
    // The fallback is not 0, so callers can divide by the answer, as SetFont does with the
    // context's own.
    return dc ? dc->PixelsPerInch() : 96;
}

int TQOR_Canvas::GetFontSize()
{
    auto* dc = GetCanvas();
    return dc ? dc->Font.Size : 0;
}

TColor TQOR_Canvas::GetFontColor()
{
    auto* dc = GetCanvas();
    return dc ? dc->Font.Color : 0;
}

// ---- bitmap ----------------------------------------------------------------

TQorBitmap::TQorBitmap(int width, int height, TColor background)
    : FImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    // The size was raised to at least 1 by 1 above, since an empty QImage is null and cannot be
    // painted on. A new QImage holds undefined pixels, so the fill comes before any drawing.
    FImage.fill(QColor(ColorRed(background), ColorGreen(background), ColorBlue(background)));
    FImage.setDotsPerMeterX(3780); // 96 pixels per inch
    FImage.setDotsPerMeterY(3780);
    FPainter = std::make_unique<QPainter>(&FImage);
    FDC = std::make_unique<TQorDC>(FPainter.get(), 96);
}

TQorBitmap::~TQorBitmap()
{
    // The painter must end before FImage is destroyed, and the context that points at the painter
    // goes before both.
    FDC.reset();
    if (FPainter)
        FPainter->end();
}

const QImage& TQorBitmap::Image()
{
    // QPainter draws straight into the image; nothing to flush.
    return FImage;
}

// ---- key-signature rows ---------------------------------------------------

namespace {

// Draws the same glyph count times, each at its own height. With accidental false, glyph 72
// replaces the given one and the whole row is shifted by extraNaturalDrop.
void DrawKeyRow(TQOR_Canvas& c, int x, int y, int count, double scale, int glyph, const int (&offsets)[7],
                int extraNaturalDrop, bool accidental)
{
    // The offset table has seven entries, so a larger count is cut to 7; zero or a negative count
    // draws nothing.
    const int n = std::min(count, 7);
    const int code = accidental ? glyph : 72;
    const int drop = accidental ? 0 : extraNaturalDrop;
    // Each place is worked out from x and not from the glyph before, so truncation does not add
    // up: at scale 0.3 the fourth glyph stands at 23 (from 23.4), where steps of 7 would reach
    // only 21.
    for (int i = 0; i < n; ++i)
        c.TextOut(x + TruncToInt(scale * 26 * i), y + TruncToInt(scale * offsets[i]) + drop, GlyphText(code));
}

} // namespace

void DrawKeySharpsAltOnSurface(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    // F, C, G, D, A, E, B from a low F: D and E lie one and two steps
    // below the top line, not on it and above it.
    static const int off[7] = {0, -40, -10, -50, -20, -60, -30};
    DrawKeyRow(c, x, y, count, scale, 71, off, 0, accidental);
}

void DrawKeySharpsOnSurface(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    // Offsets count from the first glyph, positive downwards: at scale 1 the second glyph lies 30
    // below y and the third 10 above it.
    static const int off[7] = {0, 30, -10, 20, 50, 10, 40};
    DrawKeyRow(c, x, y, count, scale, 71, off, 0, accidental);
}

void DrawKeyFlatsOnSurface(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    static const int off[7] = {0, -30, 10, -20, 20, -10, 30};
    // Only this row passes a drop: at scale 0.5 it is 8, added to y just when accidental is false.
    DrawKeyRow(c, x, y, count, scale, 70, off, TruncToInt(scale * 16), accidental);
}

// Goes from the top left corner round and back to it, which closes the outline. Only lines are
// drawn, so the brush plays no part, and the pen keeps these settings afterwards.
void DrawFrameOnSurface(TQOR_Canvas& c, int x, int y, int penWidth, int width, int height, TColor color)
{
    c.SetPen(penWidth, 0, color);
    c.MoveTo(x, y);
    c.LineTo(x + width, y);
    c.LineTo(x + width, y + height);
    c.LineTo(x, y + height);
    c.LineTo(x, y);
}
