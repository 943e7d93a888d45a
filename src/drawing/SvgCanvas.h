#pragma once
// The SVG surface: each drawing call is written as an SVG element the moment
// it is made, into a tree of named groups; pens, brushes and fonts become
// numbered CSS classes,
// and WriteFile writes the whole drawing as an HTML fragment with an inline
// SVG element; WriteDocument gives the same drawing as a standalone SVG
// document (the clipboard's image/svg+xml).

#include "drawing/QorCanvas.h"
#include "drawing/TSvgGlyphs.h"
#include "drawing/qor_SVGObjects.h"

#include <QByteArray>
#include <memory>
#include <string>

class TSVG_Canvas : public TQOR_Canvas {
public:
    // ref measures text; it may be null (then a text is 10 wide and as high
    // as the font size).  Texts of the program's music fonts are written as
    // the outlines of their glyphs, unless musicOutlines is off or the fonts
    // are not there: then as texts of their private-use characters.
    explicit TSVG_Canvas(TQorDC* ref, bool musicOutlines = true);
    ~TSVG_Canvas() override;

    TQorDC* GetCanvas() override { return FRef; }
    uint8_t GetKind() override { return skSVG; }
    void BeginGroup(uint8_t kind, int x, int y, int width, int height) override;
    void EndGroup() override;
    void TextOut(int x, int y, const QString& text) override;
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    // SVG text has no background cell: the file draws every text transparent
    // whatever the mode.
    void SetBkMode(int) override {}
    void SetROP2(int) override {}
    void SetTextAlign(uint16_t flags) override;
    void RotatedTextOut(int x, int y, const QString& fontName, const QString& text, int height,
                        int angle, TColor color) override;
    void SetFontSetting(const TFontSetting& setting) override;
    void SetFont(const QString& name, int size, TColor color, uint8_t style) override;
    void SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style) override;
    void SetFontColor(TColor color) override;
    void SetFontName(const QString& name) override;
    void SetFontSize(int size) override;
    void SetFontStyle(uint8_t style) override;
    uint8_t GetFontStyle() override { return FFontStyle; }
    void SetPen(int width, int style, TColor color) override;
    void SetPenWidth(int width) override { FPenWidth = width; }
    void SetPenColor(TColor color) override { FPenColor = color; }
    void MoveTo(int x, int y) override { FPos = {x, y}; }
    void LineTo(int x, int y) override;
    void SetBrush(int style, TColor color) override { FBrushColor = color; FBrushStyle = style; }
    void SetBrushColor(TColor color) override { FBrushColor = color; }
    void SetBrushStyle(int style) override { FBrushStyle = style; }
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Polygon(std::span<const TPoint> points, int lastIndex) override;
    void FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count) override;
    void Circle(int cx, int cy, int r) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;
    void StretchDraw(const TRect& rect, const QImage& graphic) override;
    int PixelsPerInch() override { return 96; }
    int GetFontSize() override { return FFontSize; }
    TColor GetFontColor() override { return FFontColor; }

    void AddMidiMarker(int tick, int x, const QString& text);

    // Writes the drawing; throws EFileError when the file cannot be written.
    bool WriteFile(const QString& fileName, int width, int height);
    QByteArray WriteToBytes(int width, int height) const;
    // A standalone SVG document (XML declaration, SVG namespace, size).
    // With units per inch the document's size is given in millimetres, so
    // that a viewer shows a page at its size.
    QByteArray WriteDocument(int width, int height, double unitsPerInch = 0) const;

    TSVG_GroupList& Root() { return *FRoot; }
    // Pages (groups of kind 1) stand one below the other, each moved down by
    // the heights of the pages before it: the height of them all, 0 before
    // the first page.
    int PagesHeight() const { return FPagesHeight; }
    // Bytes of drawing written so far, and room for that many in all: a
    // drawing of many pages that grows its text by doubling copies it again
    // and again into pages of memory touched for the first time.
    qsizetype DrawingBytes() const { return FLines.Size(); }
    void ReserveDrawingBytes(qsizetype bytes) { FLines.Reserve(bytes); }

private:
    int PenNumber();
    int BrushNumber(int style, TColor color);
    void ApplyFontToRef();
    void Add(const TSVG_BaseObject& object) { FCurrent->Add(FLines, object); }
    // The style class of the font set, looked up once per font change.
    int FontClass();
    int FontPixels() const;
    bool MusicFont();
    // A text of a music font as its glyphs' outlines; false when the font
    // cannot give them and the text stays a text.
    bool AddGlyphRun(const QString& fontName, int pixels, uint8_t style, const QString& text, int x, int y, int anchor,
                     int brush, int angle);
    void FontChanged();
    // The svg element with its style sheet and every group, after what o holds.
    void AppendSvgElement(TSvgText& o, const QByteArray& indent, const QByteArray& openTag) const;

    TPenStyleList FPens;
    TBrushStyleList FBrushes;
    TFontStyleList FFonts;
    std::unique_ptr<TSVG_GroupList> FRoot;
    TSVG_GroupList* FCurrent;
    int FPagesHeight = 0;
    TSvgText FLines; // every group's objects, in drawing order
    TSvgGlyphs FGlyphs;
    bool FMusicOutlines;
    TPoint FPos;
    int FPenWidth = 1;
    int FPenStyle = 0;
    TColor FPenColor = 0;
    TColor FBrushColor = 0;
    int FBrushStyle = 0;
    uint16_t FTextAlign = 0;
    QString FFontName = QStringLiteral("Arial");
    TColor FFontColor = 0;
    int FFontSize = 10;
    uint8_t FFontStyle = 0;
    int FFontClass = -1; // none looked up since the font last changed
    int FMusicFont = -1; // the font set is a music font (1) or not (0); -1 not asked since it changed
    std::string FSettingName; // the last font setting's name, converted
    QString FSettingFontName;
    TQorDC* FRef;
};
