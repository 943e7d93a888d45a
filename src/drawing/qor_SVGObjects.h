#pragma once
// The object model of the SVG surface: styles, drawing objects and groups.

#include "drawing/QorTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

struct TSVG_PenStyle { int Number; TColor Color; int Width; };
struct TSVG_BrushStyle { int Number; TColor Color; int Style; };
struct TSVG_FontStyle { int Number; uint8_t Style; int Size; QString Name; };

// Each list numbers its entries from 0 in the order they were made and never
// removes one; a lookup that finds nothing appends.
class TPenStyleList {
public:
    int Lookup(TColor color, int width);
    const std::vector<TSVG_PenStyle>& Items() const { return FItems; }
private:
    std::vector<TSVG_PenStyle> FItems;
};

class TBrushStyleList {
public:
    TBrushStyleList();
    int Lookup(TColor color, int style);
    const std::vector<TSVG_BrushStyle>& Items() const { return FItems; }
private:
    std::vector<TSVG_BrushStyle> FItems;
};

class TFontStyleList {
public:
    int Lookup(const QString& name, int size, uint8_t style);
    const std::vector<TSVG_FontStyle>& Items() const { return FItems; }
private:
    std::vector<TSVG_FontStyle> FItems;
};

enum TSVGObjectKind : uint8_t {
    okLine = 0, okText = 1, okPolygon = 2, okBezier = 3, okRect = 4, okCircle = 5, okMarker = 6,
    // shapes the page painter needs beyond lines, texts, polygons, curves,
    // rectangles, circles and markers
    okEllipse = 7, okArc = 8, okPicture = 9, okFillRect = 10
};

class TSVG_BaseObject {
public:
    explicit TSVG_BaseObject(uint8_t kind) : Kind(kind) {}
    virtual ~TSVG_BaseObject() = default;
    virtual QByteArray Text() const = 0;
    uint8_t Kind;
};

class TSVG_LineObject : public TSVG_BaseObject {
public:
    TSVG_LineObject(uint8_t kind, int a, int b, int c, int d, int pen, int brush)
        : TSVG_BaseObject(kind), X1(a), Y1(b), X2(c), Y2(d), Pen(pen), Brush(brush) {}
    QByteArray Text() const override;
    int X1, Y1, X2, Y2, Pen, Brush;
};

class TSVG_TextObject : public TSVG_BaseObject {
public:
    TSVG_TextObject(const QString& text, int x, int y, int font, int brush, int anchor, int angle = 0)
        : TSVG_BaseObject(okText), Str(text), X(x), Y(y), Font(font), Brush(brush), Anchor(anchor), Angle(angle) {}
    QByteArray Text() const override;
    QString Str;
    int X, Y, Font, Brush, Anchor, Angle;
};

class TSVG_PolygonObject : public TSVG_BaseObject {
public:
    TSVG_PolygonObject(uint8_t kind, std::vector<TPoint> pts, int pen, int brush)
        : TSVG_BaseObject(kind), Points(std::move(pts)), Pen(pen), Brush(brush) {}
    QByteArray Text() const override;
    std::vector<TPoint> Points;
    int Pen, Brush;
};

class TSVG_MarkerObject : public TSVG_BaseObject {
public:
    TSVG_MarkerObject(int tick, int value, const QString& text)
        : TSVG_BaseObject(okMarker), Tick(tick), Value(value), Str(text) {}
    QByteArray Text() const override;
    int Tick, Value;
    QString Str;
};

class TSVG_ArcObject : public TSVG_BaseObject {
public:
    TSVG_ArcObject(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int pen)
        : TSVG_BaseObject(okArc), C{x1, y1, x2, y2, x3, y3, x4, y4}, Pen(pen) {}
    QByteArray Text() const override;
    int C[8];
    int Pen;
};

class TSVG_PictureObject : public TSVG_BaseObject {
public:
    TSVG_PictureObject(const TRect& r, QByteArray png) : TSVG_BaseObject(okPicture), R(r), Png(std::move(png)) {}
    QByteArray Text() const override;
    TRect R;
    QByteArray Png;
};

class TSVG_GroupList {
public:
    TSVG_GroupList(uint8_t kind, int depth, TSVG_GroupList* parent, int x, int y, int w, int h, int index)
        : Kind(kind), Depth(depth), Parent(parent), X(x), Y(y), Width(w), Height(h), Index(index) {}
    uint8_t Kind;
    int Depth;
    TSVG_GroupList* Parent;
    int X, Y, Width, Height;
    int Index; // position among the parent's children
    std::vector<std::unique_ptr<TSVG_BaseObject>> Objects;
    std::vector<std::unique_ptr<TSVG_GroupList>> Children;
};

QByteArray SvgGroupName(uint8_t kind);
// Text for XML character data or attribute values: markup characters become
// entities (an existing numeric character reference is kept), characters
// outside ASCII become numeric references.
QByteArray SvgEscape(const QString& text);
QByteArray SvgColor(TColor c);
// A font name for the style sheet.
QByteArray SvgCssName(const QString& name);
