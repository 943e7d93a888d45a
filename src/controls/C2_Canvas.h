#pragma once
// Small drawing helpers with the canvas rules the controls were designed
// against: a line leaves out its end point, a rectangle's right and bottom
// edges lie outside it, text is placed by its top-left corner or its
// baseline.  Everything draws 1-pixel aliased shapes on a QPainter.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <initializer_list>

class QWidget;

namespace C2 {

// A rectangle as the controls describe them: right and bottom lie outside.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Colours shared by every control.
inline const QColor WindowColor{224, 222, 216};   // dialog and window background
inline const QColor BorderColor{160, 157, 148};   // group box and panel borders
inline const QColor SelectedRowColor{128, 128, 128};
inline const QColor Silver{192, 192, 192};
inline const QColor GrayText{128, 128, 128};
inline const QColor BtnShadow{160, 160, 160};
inline const QColor BtnHighlight{255, 255, 255};

// The colour a control fills with when it takes its parent's colour.
QColor ParentColor(const QWidget* w);

// A painter set up for pixel drawing: no antialiasing, cosmetic 1-pixel pen.
void PreparePainter(QPainter& p);

// Line from (x1,y1) to (x2,y2) in colour c; the end point is not drawn.
void Line(QPainter& p, const QColor& c, int x1, int y1, int x2, int y2);
// Successive lines through the points, each leaving out its end point.
void Polyline(QPainter& p, const QColor& c, std::initializer_list<QPoint> pts);
void Pixel(QPainter& p, const QColor& c, int x, int y);
// Filled area (left, top)-(right, bottom), right and bottom outside.
void Fill(QPainter& p, const QColor& c, int l, int t, int r, int b);
// Outline in pen colour around (l,t)-(r,b) and the inside in the brush colour;
// an invalid brush leaves the inside untouched.
void Rectangle(QPainter& p, const QColor& pen, const QColor& brush, int l, int t, int r, int b);
// Ellipse inscribed in (l,t)-(r,b).
void Ellipse(QPainter& p, const QColor& pen, const QColor& brush, int l, int t, int r, int b);
void RoundRect(QPainter& p, const QColor& pen, const QColor& brush, int l, int t, int r, int b,
               int ew, int eh);

// Text with its top-left corner at (x, y) / its baseline at y.
void TextOutTop(QPainter& p, int x, int y, const QString& s);
void TextOutBaseline(QPainter& p, int x, int y, const QString& s);
int TextWidth(const QFont& f, const QString& s);
int TextHeight(const QFont& f);

// The caption without its first "&" (the accelerator marker).
QString StripFirstAmpersand(const QString& s);

} // namespace C2
