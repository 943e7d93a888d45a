#pragma once
// The device context behind the thin surfaces: one adapter over QPainter that
// keeps the semantics the drawing code was written against (text alignment
// flags, baseline placement, line end points excluded, rectangle edges, font
// sizes in points for the device's pixels per inch, background mode, raster
// operation, current position).  State lives here so that every surface made
// on the same context sees the same font, pen and brush.

#include "drawing/QorTypes.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <span>

class QPainter;
class QPaintDevice;

// True for the family names of the program's own music fonts; text in them is
// given as 8-bit codes and drawn from the U+F000 block.
bool IsMusicFontName(const QString& name);
// Maps 8-bit codes to U+F000 + code when the font is a music font.
QString MapMusicText(const QString& fontName, const QString& text);

struct TDCFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;          // points
    int Height = 0;         // when non-zero: pixel height of the characters, overrides Size
    int Escapement = 0;     // tenths of a degree, counter-clockwise
    TColor Color = 0;
    uint8_t Style = 0;
    uint8_t Charset = 1;    // 0 ANSI, 1 default, 2 symbol
};

class TQorDC {
public:
    // painter may be null: the context then only measures.  ppi is the pixels
    // per inch of the device (0: taken from the painter's device, else 96).
    explicit TQorDC(QPainter* painter, int ppi = 0);
    virtual ~TQorDC() = default;
    TQorDC(const TQorDC&) = delete;
    TQorDC& operator=(const TQorDC&) = delete;

    QPainter* Painter() const { return FPainter; }
    int PixelsPerInch() const { return FPpi; }

    // state
    TDCFont Font;
    int PenWidth = 1;
    int PenStyle = psSolid;
    TColor PenColor = 0;
    int BrushStyle = bsSolid;
    TColor BrushColor = 0xFFFFFF;
    uint16_t TextAlign = 0;
    int BkMode = 2;         // 1 transparent, 2 opaque
    int Rop2 = 13;          // copy pen
    TPoint Pos;

    // drawing
    void MoveTo(int x, int y) { Pos = {x, y}; }
    void LineTo(int x, int y);
    void TextOut(int x, int y, const QString& text);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Polygon(std::span<const TPoint> points);
    void PolyBezierFigure(std::span<const TPoint> points);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillRect(const TRect& r);
    void StretchDraw(const TRect& r, const QImage& picture);

    // measuring, in device pixels
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // The QFont that the current font state stands for on this device.
    QFont MakeQFont() const;

private:
    void ApplyPen(bool forFill) const;
    void ApplyBrush() const;
    void ApplyRop() const;

    QPainter* FPainter;
    int FPpi;
};
