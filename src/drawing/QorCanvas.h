/*
 * Puts one set of drawing calls in front of several targets: a back-end has to say only which
 * device context to use, and the base class carries out the drawing on it. The context is asked
 * for anew at each call, so it may appear, change or be absent between two calls. The surface
 * wrappers keep plain pointers, and what they point at must outlive their use. TQorBitmap, by
 * contrast, owns its image, painter and context.
 */
#pragma once
// TQOR_Canvas: the one drawing interface of all score output.  Glyph code is
// written once against it; the back-ends decide where the drawing goes.

#include "drawing/QorDC.h"
#include "drawing/QorTypes.h"

#include <QImage>
#include <QString>
#include <memory>
#include <span>

// A declaration is enough for the unique_ptr in TQorBitmap because that class's destructor is
// defined in the .cpp, where the full type is known.
class QPainter;

// Unscoped and one byte wide, so the enumerators convert to GetKind()'s uint8_t without a cast.
enum TSurfaceKind : uint8_t {
    skPrinter = 0, skScreen = 1, skBitmap = 2, skPDF = 3, skMeta = 4, skSVG = 5, skEMF = 6
};

// Holds no drawing state of its own: pen, brush and font live in the context, so two canvases over
// the same context share them.
class TQOR_Canvas {
public:
    virtual ~TQOR_Canvas() = default;

    // May answer null, as the PDF back-end does before its first page; the base routines test for
    // that at each call.
    virtual TQorDC* GetCanvas() = 0;                                             // 0
    // A back-end that does not override this passes for a printer.
    virtual uint8_t GetKind() { return skPrinter; }                              // 1
    // Empty by default, so callers can bracket their drawing on any surface and a back-end without
    // groups needs no override.
    virtual void BeginGroup(uint8_t kind, int x, int y, int width, int height) {} // 2
    virtual void EndGroup() {}                                                   // 3
    virtual void TextOut(int x, int y, const QString& text);                     // 4
    virtual int TextWidth(const QString& text);                                  // 5
    virtual int TextHeight(const QString& text);                                 // 6
    virtual void SetBkMode(int mode);                                            // 7
    virtual void SetROP2(int mode);                                              // 8
    virtual void SetTextAlign(uint16_t flags);                                   // 9
    virtual void RotatedTextOut(int x, int y, const QString& fontName, const QString& text,
                                int height, int angle, TColor color);            // 10
    virtual void SetFontSetting(const TFontSetting& setting);                    // 11
    virtual void SetFont(const QString& name, int size, TColor color, uint8_t style);        // 12
    virtual void SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style); // 13
    virtual void SetFontColor(TColor color);                                     // 14
    virtual void SetFontName(const QString& name);                               // 15
    virtual void SetFontSize(int size);                                          // 16
    virtual void SetFontStyle(uint8_t style);                                    // 17
    virtual uint8_t GetFontStyle();                                              // 18
    virtual void SetPen(int width, int style, TColor color);                     // 19
    virtual void SetPenWidth(int width);                                         // 20
    virtual void SetPenColor(TColor color);                                      // 21
    virtual void MoveTo(int x, int y);                                           // 22
    virtual void LineTo(int x, int y);                                           // 23
    virtual void DrawLine(int x1, int y1, int x2, int y2, TColor color);         // 24
    virtual void DrawLineWidth(int x1, int y1, int x2, int y2, TColor color, int width); // 25
    virtual void SetBrush(int style, TColor color);                              // 26
    virtual void SetBrushColor(TColor color);                                    // 27
    virtual void SetBrushStyle(int style);                                       // 28
    virtual void Rectangle(int x1, int y1, int x2, int y2);                      // 29
    // lastIndex is the index of the last point, not a count: four points are passed with 3.
    virtual void Polygon(std::span<const TPoint> points, int lastIndex);         // 30
    // Here count is a number of points and lastIndex an index, so count may be at most lastIndex +
    // 1; a smaller one uses just the first points.
    virtual void FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count); // 31
    virtual void Circle(int cx, int cy, int r);                                  // 32
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4); // 33
    virtual void Ellipse(int x1, int y1, int x2, int y2);                        // 34
    virtual void FillRect(const TRect& rect);                                    // 35
    virtual void StretchDraw(const TRect& rect, const QImage& graphic);          // 36
    virtual int PixelsPerInch();                                                 // 37
    // Answers the stored size, which after SetFont is already scaled to the resolution; handing it
    // back to SetFont would scale it a second time.
    virtual int GetFontSize();                                                   // 38
    virtual TColor GetFontColor();                                               // 39

protected:
    // Points 0..lastIndex of the caller's array; a range error when the array
    // is shorter.
    static std::span<const TPoint> PointsUpTo(std::span<const TPoint> points, int lastIndex);
};

// ---- thin back-ends: they wrap a device context they do not own ----------

class TPrinter_Canvas : public TQOR_Canvas {
public:
    explicit TPrinter_Canvas(TQorDC* dc) : FDC(dc) {}
    TQorDC* GetCanvas() override { return FDC; }
    uint8_t GetKind() override { return skPrinter; }
private:
    TQorDC* FDC;
};

// Differs from TPrinter_Canvas only in the kind it reports, which lets drawing code tell the two
// apart.
class TScreen_Canvas : public TQOR_Canvas {
public:
    explicit TScreen_Canvas(TQorDC* dc) : FDC(dc) {}
    TQorDC* GetCanvas() override { return FDC; }
    uint8_t GetKind() override { return skScreen; }
private:
    TQorDC* FDC;
};

// An off-screen bitmap with its device context: what a bitmap surface wraps.
class TQorBitmap {
public:
    // Sizes below 1 become 1, so Width() and Height() can answer more than was asked for.
    TQorBitmap(int width, int height, TColor background = 0xFFFFFF);
    ~TQorBitmap();
    TQorDC* Canvas() { return FDC.get(); }
    // Ends drawing and answers the picture; drawing may go on afterwards.
    const QImage& Image();
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
private:
    // The order of these three matters: members are built from first to last and destroyed in
    // reverse, and each later one points at the one before it.
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TQorDC> FDC;
};

class TBitmap_Canvas : public TQOR_Canvas {
public:
    explicit TBitmap_Canvas(TQorBitmap* bitmap) : FBitmap(bitmap) {}
    // Goes through the bitmap each time and does not test it, so the bitmap must not be null.
    TQorDC* GetCanvas() override { return FBitmap->Canvas(); }
    uint8_t GetKind() override { return skBitmap; }
private:
    TQorBitmap* FBitmap;
};

// Key-signature rows on any surface, in the music font the caller has set.
void DrawKeySharpsAltOnSurface(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental);
// x and y place the first glyph, and the others follow to the right at 26 times scale. The font
// and alignment in force are used as they are.
void DrawKeySharpsOnSurface(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental);
void DrawKeyFlatsOnSurface(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental);
// width and height are distances: x 10 with width 50 puts the right edge at 60.
void DrawFrameOnSurface(TQOR_Canvas& c, int x, int y, int penWidth, int width, int height, TColor color);

// One character of a music font, given by its 8-bit code.
inline QString GlyphText(int code) { return QString(QChar(char16_t(code & 0xFF))); }
