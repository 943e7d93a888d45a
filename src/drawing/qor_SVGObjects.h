#pragma once
// The object model of the SVG surface: styles, drawing objects and groups.

#include "drawing/QorTypes.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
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

// Text being written into one growing buffer.  A hundred pages make a
// document of some ten megabytes, nearly all of it small elements: numbers
// are formatted in place and nothing is allocated per piece, since a
// temporary per number cost more than the writing itself.
class TSvgText {
public:
    void Reserve(qsizetype bytes);
    TSvgText& operator<<(const char* text) { return Append(text, qsizetype(std::strlen(text))); }
    TSvgText& operator<<(std::string_view text) { return Append(text.data(), qsizetype(text.size())); }
    TSvgText& operator<<(const QByteArray& text) { return Append(text.constData(), text.size()); }
    TSvgText& operator<<(char c)
    {
        *Room(1) = c;
        ++FSize;
        return *this;
    }
    TSvgText& operator<<(int value)
    {
        constexpr qsizetype MaxDigits = 12;
        char* at = Room(MaxDigits);
        FSize += qsizetype(std::to_chars(at, at + MaxDigits, value).ptr - at);
        return *this;
    }
    TSvgText& Append(const char* text, qsizetype length)
    {
        std::memcpy(Room(length), text, size_t(length));
        FSize += length;
        return *this;
    }
    TSvgText& Spaces(int count)
    {
        std::memset(Room(count), ' ', size_t(count));
        FSize += count;
        return *this;
    }
    qsizetype Size() const { return FSize; }
    const char* Data() const { return FBuffer.constData(); }
    // The text written; the buffer is empty afterwards.
    QByteArray Take();

private:
    char* Room(qsizetype bytes)
    {
        if (FSize + bytes > FBuffer.size())
            Grow(bytes);
        return FBuffer.data() + FSize;
    }
    void Grow(qsizetype bytes);

    QByteArray FBuffer; // FSize bytes written, the rest room to write into
    qsizetype FSize = 0;
};

// Drawing objects are written the moment they are drawn: each one formats
// its element into the text of the group it belongs to.
class TSVG_BaseObject {
public:
    explicit TSVG_BaseObject(uint8_t kind) : Kind(kind) {}
    virtual ~TSVG_BaseObject() = default;
    // The element; nothing for a shape that has no SVG form.
    virtual void Write(TSvgText& out) const = 0;
    uint8_t Kind;
};

class TSVG_LineObject : public TSVG_BaseObject {
public:
    TSVG_LineObject(uint8_t kind, int a, int b, int c, int d, int pen, int brush)
        : TSVG_BaseObject(kind), X1(a), Y1(b), X2(c), Y2(d), Pen(pen), Brush(brush) {}
    void Write(TSvgText& out) const override;
    int X1, Y1, X2, Y2, Pen, Brush;
};

// A text of a music font keeps its codes: they are written as the font's
// private-use characters (see MapMusicText).
class TSVG_TextObject : public TSVG_BaseObject {
public:
    TSVG_TextObject(const QString& text, bool music, int x, int y, int font, int brush, int anchor, int angle = 0)
        : TSVG_BaseObject(okText), Str(text), Music(music), X(x), Y(y), Font(font), Brush(brush), Anchor(anchor),
          Angle(angle) {}
    void Write(TSvgText& out) const override;
    QString Str;
    bool Music;
    int X, Y, Font, Brush, Anchor, Angle;
};

// One glyph of a music font's outline placed in a run: the number of its
// path among the document's definitions and its x from the run's start.
struct TSvgPlacedGlyph {
    int Id;
    double X;
};

// A text of a music font written as its glyphs' outlines, each a use of a
// path of the document's definitions (TSvgGlyphs): at (x, y) on the
// baseline, turned by the angle (degrees, counter-clockwise) about it.
class TSVG_GlyphRunObject : public TSVG_BaseObject {
public:
    TSVG_GlyphRunObject(std::span<const TSvgPlacedGlyph> glyphs, double x, int y, int brush, int angle = 0)
        : TSVG_BaseObject(okText), Glyphs(glyphs), X(x), Y(y), Brush(brush), Angle(angle)
    {}
    void Write(TSvgText& out) const override;
    std::span<const TSvgPlacedGlyph> Glyphs;
    double X;
    int Y, Brush, Angle;
};

// Points are the caller's: the object is written before they change.
class TSVG_PolygonObject : public TSVG_BaseObject {
public:
    TSVG_PolygonObject(uint8_t kind, std::span<const TPoint> pts, int pen, int brush)
        : TSVG_BaseObject(kind), Points(pts), Pen(pen), Brush(brush) {}
    void Write(TSvgText& out) const override;
    std::span<const TPoint> Points;
    int Pen, Brush;
};

class TSVG_MarkerObject : public TSVG_BaseObject {
public:
    TSVG_MarkerObject(int tick, int value, const QString& text)
        : TSVG_BaseObject(okMarker), Tick(tick), Value(value), Str(text) {}
    void Write(TSvgText& out) const override;
    int Tick, Value;
    QString Str;
};

class TSVG_ArcObject : public TSVG_BaseObject {
public:
    TSVG_ArcObject(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int pen)
        : TSVG_BaseObject(okArc), C{x1, y1, x2, y2, x3, y3, x4, y4}, Pen(pen) {}
    void Write(TSvgText& out) const override;
    int C[8];
    int Pen;
};

class TSVG_PictureObject : public TSVG_BaseObject {
public:
    TSVG_PictureObject(const TRect& r, QByteArray png) : TSVG_BaseObject(okPicture), R(r), Png(std::move(png)) {}
    void Write(TSvgText& out) const override;
    TRect R;
    QByteArray Png;
};

// A number of a path or a position: at most two decimals, no trailing zeros.
void AppendSvgNumber(TSvgText& out, double value);

// A group's objects, in drawing order, and its child groups, which the
// file lists after those objects.  The objects' lines of all groups are
// written into one text as they are drawn; a group knows its stretches.
class TSVG_GroupList {
public:
    struct TStretch {
        qsizetype Begin, End;
    };
    TSVG_GroupList(uint8_t kind, int depth, TSVG_GroupList* parent, int x, int y, int w, int h, int index)
        : Kind(kind), Depth(depth), Parent(parent), X(x), Y(y), Width(w), Height(h), Index(index) {}
    // One line of the group onto lines: indented by its depth, ended by
    // CR LF.
    void Add(TSvgText& lines, const TSVG_BaseObject& object);
    uint8_t Kind;
    int Depth;
    TSVG_GroupList* Parent;
    int X, Y, Width, Height;
    int Index;     // position among the parent's children
    int Below = 0; // a page's distance below the first page's top
    std::vector<TStretch> Lines;
    std::vector<std::unique_ptr<TSVG_GroupList>> Children;
};

const char* SvgGroupName(uint8_t kind);
// Text for XML character data or attribute values: markup characters become
// entities (an existing numeric character reference is kept), characters
// outside ASCII become numeric references.
QByteArray SvgEscape(const QString& text);
// The same into a document; with music the codes below 256 are first taken
// to the music fonts' private-use characters.
void AppendSvgEscaped(TSvgText& out, const QString& text, bool music = false);
QByteArray SvgColor(TColor c);
// A font name for the style sheet.
QByteArray SvgCssName(const QString& name);
