#pragma once
// The device context behind the thin surfaces: one adapter over QPainter that
// keeps the semantics the drawing code was written against (text alignment
// flags, baseline placement, line end points excluded, rectangle edges, font
// sizes in points for the device's pixels per inch, background mode, raster
// operation, current position).  State lives here so that every surface made
// on the same context sees the same font, pen and brush.

#include "drawing/QorTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QImage>
#include <QLine>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QPainter;
class QPaintDevice;

// True for the family names of the program's own music fonts; text in them is
// given as 8-bit codes and drawn from the U+F000 block.
bool IsMusicFontName(const QString& name);
// Maps 8-bit codes to U+F000 + code when the font is a music font.
QString MapMusicText(const QString& fontName, const QString& text);

struct TDCFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;      // points
    int Height = 0;     // when non-zero: pixel height of the characters, overrides Size
    int Escapement = 0; // tenths of a degree, counter-clockwise
    TColor Color = 0;
    uint8_t Style = 0;
    uint8_t Charset = 1; // 0 ANSI, 1 default, 2 symbol
};

class TQorDC {
public:
    // painter may be null: the context then only measures.  ppi is the pixels
    // per inch of the device (0: taken from the painter's device, else 96).
    explicit TQorDC(QPainter* painter, int ppi = 0);
    virtual ~TQorDC();
    TQorDC(const TQorDC&) = delete;
    TQorDC& operator=(const TQorDC&) = delete;

    // Pending batched drawing is flushed first, so that whoever draws on
    // the painter directly draws above what came before.
    QPainter* Painter() const
    {
        Flush();
        return FPainter;
    }
    int PixelsPerInch() const { return FPpi; }

    // state
    TDCFont Font;
    int PenWidth = 1;
    int PenStyle = psSolid;
    TColor PenColor = 0;
    int BrushStyle = bsSolid;
    TColor BrushColor = 0xFFFFFF;
    uint16_t TextAlign = 0;
    int BkMode = 2; // 1 transparent, 2 opaque
    int Rop2 = 13;  // copy pen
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

    // With batching on (the PDF surface), lines of one pen and music-font
    // glyphs of one font and colour are gathered and drawn together when
    // the pen, font or colour changes, before any other drawing and at
    // Flush (the document flushes at every page end).
    void SetBatching(bool on);
    bool Batching() const { return FBatching; }
    void Flush() const;

private:
    // The glyphs of one text in a music font, as a batch takes them.
    struct TGlyphText {
        QList<quint32> Glyphs; // empty when the font lacks a character
        QList<QPointF> Advances;
    };
    // A font as the device draws it, made once per font state.  Shaping a
    // text costs far more than drawing it, and scores draw the same few
    // texts thousands of times: widths and glyphs are kept per text.
    struct TFontEntry {
        QString Name;
        int Size, Height;
        uint8_t Style;
        QFont Font;
        QFontMetricsF MetricsF;
        QFontMetrics Metrics;
        bool Music;
        mutable bool RawLoaded = false;
        mutable QRawFont Raw;
        mutable QHash<QString, qreal> AdvancesF;
        mutable QHash<QString, int> Advances;
        mutable QHash<QString, TGlyphText> GlyphTexts;

        qreal AdvanceF(const QString& mapped) const;
        int Advance(const QString& mapped) const;
        const TGlyphText& GlyphsOf(const QString& mapped) const;
    };
    // What the painter was last given, so that unchanged state is not set
    // again for every call.
    struct TPenKey {
        int Kind = -1; // 0 line pen, 1 text colour, 2 no pen
        int Style = 0;
        TColor Color = 0;
        int Width = 0;
        bool operator==(const TPenKey&) const = default;
    };
    struct TBrushKey {
        int Style = -1; // -1 unknown, bsClear no brush
        TColor Color = 0;
        bool operator==(const TBrushKey&) const = default;
    };

    const TFontEntry& CurrentFont() const;
    void ApplyPen(bool forFill) const;
    void ApplyBrush() const;
    void ApplyNoBrush() const;
    void ApplyRop() const;
    // True when the raster operation draws like a plain copy on this device,
    // so that the drawing may join a batch.
    bool DrawsPlainly() const;
    // True when what is drawn next has only ink of the colour of every
    // pending batch: drawn before the batch, it looks the same, so the
    // batch may stay open.
    bool InkMatchesBatches(bool pen, bool brush) const;
    void FlushUnlessInkMatches(bool pen, bool brush) const;
    bool PendingInkIs(TColor colour) const;
    void SetPainterPen(const TPenKey& key) const;
    void SetPainterFont(const TFontEntry& entry) const;
    bool BatchLine(const TPoint& from, const TPoint& to) const;
    bool BatchGlyphs(const TFontEntry& entry, const QString& mapped, double x, double y) const;
    void FlushLines() const;
    void FlushGlyphs() const;

    QPainter* FPainter;
    int FPpi;
    bool FBatching = false;

    mutable std::vector<std::unique_ptr<TFontEntry>> FFonts;
    mutable const TFontEntry* FLastFont = nullptr;
    mutable const TFontEntry* FPainterFont = nullptr;
    mutable TPenKey FPainterPen;
    mutable TBrushKey FPainterBrush;

    mutable std::vector<QLine> FLines;
    mutable TPenKey FLinesPen;
    mutable std::vector<quint32> FGlyphs;
    mutable std::vector<QPointF> FGlyphPositions;
    mutable const TFontEntry* FGlyphFont = nullptr;
    mutable TColor FGlyphColor = 0;
};
