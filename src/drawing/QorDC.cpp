/*
 * Turns drawing calls into QPainter calls, reading the public font, pen, brush and mode fields as
 * they stand at each call. The pen, brush and font last given to the painter are remembered, so
 * equal state is not set twice. With batching on, lines and music glyphs are held back, and a
 * shape that follows flushes them unless its ink has their colour. So the order inside a drawing
 * method matters: settle the batches, set raster operation, pen and brush, then draw. Fonts,
 * widths and glyph lists are cached, and measuring works without a painter.
 */
#include "drawing/QorDC.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t FontCacheLimit = 64;
// Texts kept per font; a score uses a few hundred at most, lyrics aside.
constexpr qsizetype TextCacheLimit = 4096;

// The returned reference points into the hash, so it holds only until the next miss on the same
// cache, which may rehash or clear it. At 4096 entries a miss empties the whole cache.
template <typename T, typename Make>
const T& CachedFor(QHash<QString, T>& cache, const QString& key, Make make)
{
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (cache.size() >= TextCacheLimit)
        cache.clear();
    return *cache.insert(key, make());
}
// The raster operations that change what lies below; every other mode
// draws the pen as it is.
constexpr int RopNotDestination = 6;
constexpr int RopXorPen = 7;
constexpr int RopNotXorPen = 10;
enum : int { PenLine = 0, PenText = 1, PenNone = 2 };
enum : int { BrushNone = 1 };

QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

Qt::PenStyle ToQtPenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQtBrushStyle(int style)
{
    switch (style) {
    case 1: return Qt::NoBrush;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::FDiagPattern;
    case 5: return Qt::BDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

} // namespace

bool IsMusicFontName(const QString& name)
{
    static const QStringList names = {QStringLiteral("ZE6"),         QStringLiteral("ZE6 Ordel"),
                                      QStringLiteral("VU6 Virudaz"), QStringLiteral("DA5d Odizav"),
                                      QStringLiteral("VE6 Zerez"),   QStringLiteral("ZI6 Rudirirur")};
    return names.contains(name);
}

// Code 0x41 becomes U+F041. Characters from 0x100 up stay as they are, so text that is already
// mapped passes through unchanged.
QString MapMusicText(const QString& fontName, const QString& text)
{
    if (!IsMusicFontName(fontName))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x100)
            c = QChar(char16_t(0xF000 + c.unicode()));
    return out;
}

TQorDC::TQorDC(QPainter* painter, int ppi) : FPainter(painter), FPpi(ppi)
{
    if (FPpi <= 0)
        FPpi = (painter && painter->device()) ? painter->device()->logicalDpiY() : 96;
    if (FPpi <= 0)
        FPpi = 96;
}

// Both batches are filled only behind the null checks of LineTo and TextOut, so pending drawing
// implies a painter. The font entries are still alive here, which FlushGlyphs needs for its raw
// font.
TQorDC::~TQorDC()
{
    // Only a batching context holds drawing back; its painter is still open.
    if (!FLines.empty() || !FGlyphs.empty())
        Flush();
}

// Looks up the entry by the four fields that shape a font. Colour, escapement and charset are left
// out, so changing them makes no new entry.
const TQorDC::TFontEntry& TQorDC::CurrentFont() const
{
    auto matches = [this](const TFontEntry& e) {
        return e.Size == Font.Size && e.Height == Font.Height && e.Style == Font.Style && e.Name == Font.Name;
    };
    if (FLastFont && matches(*FLastFont))
        return *FLastFont;
    for (const auto& e : FFonts)
        if (matches(*e)) {
            FLastFont = e.get();
            return *FLastFont;
        }
    // Waiting glyphs refer to an entry through FGlyphFont, so they must be drawn before the
    // entries go. FPainterFont is reset because a new entry could land at an old address and be
    // taken for the font already set; FLastFont is replaced below before it is read again.
    if (FFonts.size() >= FontCacheLimit) {
        Flush();
        FFonts.clear();
        FPainterFont = nullptr;
    }
    QFont f(Font.Name);
    // Ten points at 96 pixels per inch are 10 * 96 / 72 = 13.3, so 13 pixels. A non-zero Height
    // wins over Size and its sign is dropped.
    int px = Font.Height != 0 ? std::abs(Font.Height) : int(std::lround(double(Font.Size) * FPpi / 72.0));
    f.setPixelSize(std::max(1, px));
    f.setBold(Font.Style & fsBold);
    f.setItalic(Font.Style & fsItalic);
    f.setUnderline(Font.Style & fsUnderline);
    f.setStrikeOut(Font.Style & fsStrikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    const bool music = IsMusicFontName(Font.Name);
    if (music)
        f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    // The entry sits behind a unique_ptr so that its address survives growth of the vector;
    // FLastFont, FPainterFont and FGlyphFont keep such addresses. The raw font stays unloaded
    // until BatchGlyphs wants it.
    FFonts.push_back(std::unique_ptr<TFontEntry>(new TFontEntry{Font.Name,
                                                                Font.Size,
                                                                Font.Height,
                                                                Font.Style,
                                                                f,
                                                                QFontMetricsF(f),
                                                                QFontMetrics(f),
                                                                music,
                                                                false,
                                                                QRawFont(),
                                                                {},
                                                                {},
                                                                {}}));
    FLastFont = FFonts.back().get();
    return *FLastFont;
}

qreal TQorDC::TFontEntry::AdvanceF(const QString& mapped) const
{
    return CachedFor(AdvancesF, mapped, [&] { return MetricsF.horizontalAdvance(mapped); });
}

int TQorDC::TFontEntry::Advance(const QString& mapped) const
{
    return CachedFor(Advances, mapped, [&] { return Metrics.horizontalAdvance(mapped); });
}

// Raw must be loaded before the first call, as BatchGlyphs does: the result is kept per text, an
// empty one too, and would not be made again.
const TQorDC::TGlyphText& TQorDC::TFontEntry::GlyphsOf(const QString& mapped) const
{
    return CachedFor(GlyphTexts, mapped, [&] {
        TGlyphText t;
        t.Glyphs = Raw.glyphIndexesForString(mapped);
        // Glyph index 0 stands for a missing character. One of them empties the list for the whole
        // text, so a text is batched completely or not at all.
        if (std::find(t.Glyphs.begin(), t.Glyphs.end(), 0u) != t.Glyphs.end())
            t.Glyphs.clear();
        if (!t.Glyphs.isEmpty())
            t.Advances = Raw.advancesForGlyphIndexes(t.Glyphs);
        return t;
    });
}

QFont TQorDC::MakeQFont() const { return CurrentFont().Font; }

// FPainterPen starts with kind -1, which equals no key used here, so the first pen is set in any
// case. The check holds only while pen changes on the painter go through this method or are
// undone, as for the turned text in TextOut.
void TQorDC::SetPainterPen(const TPenKey& key) const
{
    if (FPainterPen == key)
        return;
    FPainterPen = key;
    if (key.Kind == PenNone) {
        FPainter->setPen(Qt::NoPen);
    } else if (key.Kind == PenText) {
        FPainter->setPen(ToQColor(key.Color));
    } else {
        QPen pen(ToQColor(key.Color));
        pen.setStyle(ToQtPenStyle(key.Style));
        pen.setWidth(key.Width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        FPainter->setPen(pen);
    }
}

void TQorDC::SetPainterFont(const TFontEntry& entry) const
{
    if (FPainterFont == &entry)
        return;
    FPainterFont = &entry;
    FPainter->setFont(entry.Font);
}

void TQorDC::ApplyPen(bool forFill) const
{
    (void)forFill;
    // The zeros make all clear pens one key, whatever colour and width are set; a negative width
    // counts as 0.
    if (PenStyle == psClear)
        SetPainterPen({PenNone, 0, 0, 0});
    else
        SetPainterPen({PenLine, PenStyle, PenColor, std::max(0, PenWidth)});
}

void TQorDC::ApplyBrush() const
{
    const TBrushKey key{BrushStyle, BrushColor};
    if (!(FPainterBrush == key)) {
        FPainterBrush = key;
        FPainter->setBrush(QBrush(ToQColor(BrushColor), ToQtBrushStyle(BrushStyle)));
    }
    // Mode and background are read back from the painter, not from a key, because TextOut changes
    // the mode directly. White fills the gaps of patterns and dashes when the mode is opaque.
    const Qt::BGMode mode = BkMode == 1 ? Qt::TransparentMode : Qt::OpaqueMode;
    if (FPainter->backgroundMode() != mode)
        FPainter->setBackgroundMode(mode);
    if (FPainter->background() != QBrush(Qt::white))
        FPainter->setBackground(QBrush(Qt::white));
}

void TQorDC::ApplyNoBrush() const
{
    const TBrushKey key{BrushNone, 0};
    if (FPainterBrush == key)
        return;
    FPainterBrush = key;
    FPainter->setBrush(Qt::NoBrush);
}

void TQorDC::ApplyRop() const
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Raster operations only exist on raster devices; elsewhere they draw plainly.
    const bool raster = FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster;
    if (raster) {
        switch (Rop2) {
        case RopNotDestination: mode = QPainter::RasterOp_NotDestination; break;
        case RopXorPen: mode = QPainter::RasterOp_SourceXorDestination; break;
        case RopNotXorPen: mode = QPainter::RasterOp_NotSourceXorDestination; break;
        default: break;
        }
    }
    if (FPainter->compositionMode() != mode)
        FPainter->setCompositionMode(mode);
}

void TQorDC::SetBatching(bool on)
{
    if (!on)
        Flush();
    FBatching = on;
}

// Lines go first, but the order does not show: BatchLine and BatchGlyphs let both batches wait
// together only while they share one colour.
void TQorDC::Flush() const
{
    FlushLines();
    FlushGlyphs();
}

// The three listed operations depend on what lies below, and a point crossed twice changes twice,
// so on a raster engine such drawing cannot be gathered or reordered.
bool TQorDC::DrawsPlainly() const
{
    switch (Rop2) {
    case RopNotDestination:
    case RopXorPen:
    case RopNotXorPen: return !FPainter->paintEngine() || FPainter->paintEngine()->type() != QPaintEngine::Raster;
    default: return true;
    }
}

// A false result means nothing was taken and the caller must draw the line itself. A pen change
// has to flush before FLinesPen is overwritten, since FlushLines draws with it.
bool TQorDC::BatchLine(const TPoint& from, const TPoint& to) const
{
    if (!FBatching || !DrawsPlainly())
        return false;
    const TPenKey key{PenLine, PenStyle, PenColor, std::max(0, PenWidth)};
    if (!FLines.empty() && !(FLinesPen == key))
        FlushLines();
    // Ink of one colour looks the same in either order; another colour
    // must stay above or below the glyphs as it was drawn.
    if (!FGlyphs.empty() && FGlyphColor != PenColor)
        FlushGlyphs();
    FLinesPen = key;
    FLines.emplace_back(from.x, from.y, to.x, to.y);
    return true;
}

void TQorDC::FlushLines() const
{
    if (FLines.empty())
        return;
    if (FPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    SetPainterPen(FLinesPen);
    // Viewers snap a stroked path to the pixel grid only when all of its
    // lines run straight across or down; one slanted line in the path would
    // leave every staff line and stem of the batch blurred.  Slanted lines
    // go out as a path of their own.
    const auto slanted = std::stable_partition(FLines.begin(), FLines.end(),
                                               [](const QLine& l) { return l.x1() == l.x2() || l.y1() == l.y2(); });
    // Of (0,0)-(100,0), (0,0)-(50,20) and (10,0)-(10,40), this call gets the first and third line,
    // the next call the slanted one.
    if (slanted != FLines.begin())
        FPainter->drawLines(FLines.data(), int(slanted - FLines.begin()));
    if (slanted != FLines.end())
        FPainter->drawLines(&*slanted, int(FLines.end() - slanted));
    FLines.clear();
}

bool TQorDC::BatchGlyphs(const TFontEntry& entry, const QString& mapped, double x, double y) const
{
    if (!FBatching || !entry.Music || !DrawsPlainly())
        return false;
    if (!entry.RawLoaded) {
        entry.Raw = QRawFont::fromFont(entry.Font);
        entry.RawLoaded = true;
    }
    if (!entry.Raw.isValid())
        return false;
    // A character the font lacks is drawn the usual way, with its fallback.
    const TGlyphText& text = entry.GlyphsOf(mapped);
    if (text.Glyphs.isEmpty())
        return false;
    // Must run before the two fields change below, because FlushGlyphs reads the font and colour
    // of the glyphs already waiting.
    if (FGlyphFont != &entry || FGlyphColor != Font.Color)
        FlushGlyphs();
    if (!FLines.empty() && FLinesPen.Color != Font.Color)
        FlushLines();
    FGlyphFont = &entry;
    FGlyphColor = Font.Color;
    QPointF at(x, y);
    for (qsizetype i = 0; i < text.Glyphs.size(); ++i) {
        FGlyphs.push_back(text.Glyphs[i]);
        FGlyphPositions.push_back(at);
        at += text.Advances.value(i);
    }
    return true;
}

// Tells whether a shape may be painted at once beneath the waiting batches. A black outline with a
// white interior fails even with black lines waiting, because the interior belongs on top of them.
bool TQorDC::InkMatchesBatches(bool pen, bool brush) const
{
    if (!FBatching || !DrawsPlainly())
        return false;
    // Dashes and patterns fill their gaps with the background; only plain
    // ink may go below a batch.
    pen = pen && PenStyle != psClear;
    brush = brush && BrushStyle != bsClear;
    if ((pen && PenStyle != psSolid) || (brush && BrushStyle != bsSolid))
        return false;
    if (pen && brush && PenColor != BrushColor)
        return false;
    return !(pen || brush) || PendingInkIs(pen ? PenColor : BrushColor);
}

bool TQorDC::PendingInkIs(TColor colour) const
{
    return (FLines.empty() || FLinesPen.Color == colour) && (FGlyphs.empty() || FGlyphColor == colour);
}

// Callers run this before ApplyRop, ApplyPen and ApplyBrush, since a flush sets the painter's
// composition mode and pen for the batch.
void TQorDC::FlushUnlessInkMatches(bool pen, bool brush) const
{
    if (!InkMatchesBatches(pen, brush))
        Flush();
}

void TQorDC::FlushGlyphs() const
{
    if (FGlyphs.empty())
        return;
    QGlyphRun run;
    run.setRawFont(FGlyphFont->Raw);
    run.setGlyphIndexes(QList<quint32>(FGlyphs.begin(), FGlyphs.end()));
    run.setPositions(QList<QPointF>(FGlyphPositions.begin(), FGlyphPositions.end()));
    if (FPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    SetPainterPen({PenText, 0, FGlyphColor, 0});
    FPainter->drawGlyphRun(QPointF(0, 0), run);
    FGlyphs.clear();
    FGlyphPositions.clear();
}

void TQorDC::LineTo(int x, int y)
{
    // The position moves even when nothing is drawn, so a chain of LineTo calls keeps its shape
    // with a clear pen or no painter.
    const TPoint from = Pos;
    Pos = {x, y};
    if (!FPainter || PenStyle == psClear)
        return;
    const int dx = x - from.x, dy = y - from.y;
    const int len = std::max(std::abs(dx), std::abs(dy));
    if (len == 0)
        return;
    // A flat cap leaves the end point itself undrawn, as the line calls of
    // the drawing code expect.
    if (BatchLine(from, Pos))
        return;
    Flush();
    ApplyRop();
    ApplyPen(false);
    FPainter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
}

void TQorDC::TextOut(int x, int y, const QString& text)
{
    if (!FPainter || text.isEmpty())
        return;
    const QString mapped = MapMusicText(Font.Name, text);
    const TFontEntry& font = CurrentFont();
    const QFontMetricsF& fm = font.MetricsF;
    const double w = font.AdvanceF(mapped);
    double dx = 0, dy = 0;
    // Two alignment bits decide the horizontal shift: for a width of 40, centre gives -20, right
    // -40 and anything else 0.
    switch (TextAlign & 6) {
    case 6: dx = -w / 2; break;
    case 2: dx = -w; break;
    default: break;
    }
    // drawText wants the baseline. With ascent 12, descent 3 and y = 100 it lies at 100 for
    // baseline, 97 for bottom and 112 for top alignment.
    switch (TextAlign & 24) {
    case 24: dy = 0; break;
    case 8: dy = -fm.descent(); break;
    default: dy = fm.ascent(); break;
    }
    // The background mode is state of the surface: only an opaque surface
    // fills the text cell, with the brush colour.  QPainter keeps its own
    // background mode from the last filled shape, so text always draws
    // without it; otherwise an opaque mode left over from a shape would wipe
    // out staff lines under every later glyph.
    const bool fillCell = BkMode == 2 && BrushStyle != bsClear;
    if (Font.Escapement == 0 && !fillCell && BatchGlyphs(font, mapped, x + dx, y + dy))
        return;
    // Upright text without a filled cell, in the colour of the batches, may go below them, so they
    // stay open.
    if (Font.Escapement != 0 || fillCell || !FBatching || !DrawsPlainly() || !PendingInkIs(Font.Color))
        Flush();
    ApplyRop();
    const QRectF cell(dx, dy - fm.ascent(), w, fm.ascent() + fm.descent());
    const Qt::BGMode keepMode = FPainter->backgroundMode();
    if (Font.Escapement == 0) {
        if (fillCell)
            FPainter->fillRect(cell.translated(x, y), ToQColor(BrushColor));
        FPainter->setBackgroundMode(Qt::TransparentMode);
        SetPainterFont(font);
        SetPainterPen({PenText, 0, Font.Color, 0});
        FPainter->drawText(QPointF(x + dx, y + dy), mapped);
        FPainter->setBackgroundMode(keepMode);
        return;
    }
    // Turned text needs its own coordinate system; what the painter held
    // before comes back with the restore.
    const TPenKey keepPen = FPainterPen;
    const TFontEntry* keepFont = FPainterFont;
    FPainter->save();
    FPainter->translate(x, y);
    // Escapement counts counter-clockwise and QPainter turns clockwise, so 900 becomes -90
    // degrees.
    FPainter->rotate(-Font.Escapement / 10.0);
    if (fillCell)
        FPainter->fillRect(cell, ToQColor(BrushColor));
    FPainter->setBackgroundMode(Qt::TransparentMode);
    // Font and pen go straight to the painter here, since restore undoes them and the remembered
    // keys must describe the state it brings back.
    FPainter->setFont(font.Font);
    FPainter->setPen(ToQColor(Font.Color));
    FPainter->drawText(QPointF(dx, dy), mapped);
    FPainter->restore();
    FPainterPen = keepPen;
    FPainterFont = keepFont;
}

void TQorDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!FPainter)
        return;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    FlushUnlessInkMatches(true, true);
    ApplyRop();
    // Interior and outline both end one pixel before the right and bottom
    // coordinates.
    if (BrushStyle != bsClear) {
        ApplyBrush();
        // For x1 = 10 and x2 = 20 the fill covers columns 10 to 19. A one pixel drawRect reaches x
        // + width, so the width of 9 below puts the right edge on column 19 too.
        FPainter->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), FPainter->brush());
    }
    if (PenStyle != psClear && x2 - x1 >= 1 && y2 - y1 >= 1) {
        ApplyPen(false);
        ApplyNoBrush();
        FPainter->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    }
}

void TQorDC::Polygon(std::span<const TPoint> points)
{
    if (!FPainter || points.empty())
        return;
    QPolygon poly;
    poly.reserve(qsizetype(points.size()));
    for (const TPoint& p : points)
        poly << QPoint(p.x, p.y);
    FlushUnlessInkMatches(true, true);
    ApplyRop();
    ApplyPen(true);
    ApplyBrush();
    FPainter->drawPolygon(poly, Qt::OddEvenFill);
}

void TQorDC::PolyBezierFigure(std::span<const TPoint> points)
{
    if (!FPainter || points.empty())
        return;
    QPainterPath path;
    path.moveTo(points[0].x, points[0].y);
    // Each curve takes two control points and an end point after the shared start: 7 points make
    // two curves, and 6 make one, the two left over being ignored.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
    path.closeSubpath();
    FlushUnlessInkMatches(true, true);
    ApplyRop();
    ApplyPen(true);
    ApplyBrush();
    const bool aa = FPainter->testRenderHint(QPainter::Antialiasing);
    FPainter->setRenderHint(QPainter::Antialiasing, true);
    FPainter->drawPath(path);
    FPainter->setRenderHint(QPainter::Antialiasing, aa);
}

void TQorDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!FPainter)
        return;
    FlushUnlessInkMatches(true, true);
    ApplyRop();
    ApplyPen(true);
    ApplyBrush();
    // Corners are not sorted as in Rectangle. An extent from 0 to 11 gives a box 10 wide.
    FPainter->drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void TQorDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!FPainter)
        return;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    // y grows downwards on the device, so it is negated to get counter-clockwise angles. Only the
    // direction of both points from the centre counts, not their distance.
    const double a3 = std::atan2(-(y3 - cy), x3 - cx) * 180.0 / M_PI;
    const double a4 = std::atan2(-(y4 - cy), x4 - cx) * 180.0 / M_PI;
    double span = a4 - a3;
    // From 90 to 0 degrees gives -90, so 270; equal directions give a full turn. Qt takes
    // sixteenths of a degree, so 270 is passed as 4320.
    while (span <= 0)
        span += 360.0;
    FlushUnlessInkMatches(true, false);
    ApplyRop();
    ApplyPen(false);
    ApplyNoBrush();
    FPainter->drawArc(QRectF(x1, y1, x2 - x1, y2 - y1), int(std::lround(a3 * 16)), int(std::lround(span * 16)));
}

void TQorDC::FillRect(const TRect& r)
{
    if (!FPainter || BrushStyle == bsClear)
        return;
    FlushUnlessInkMatches(false, true);
    ApplyRop();
    ApplyBrush();
    FPainter->fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), FPainter->brush());
}

void TQorDC::StretchDraw(const TRect& r, const QImage& picture)
{
    if (!FPainter || picture.isNull())
        return;
    // A picture can hold any colours, so no batch may stay open above it. Rop2 has no influence on
    // pictures.
    Flush();
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->drawImage(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), picture);
}

int TQorDC::TextWidth(const QString& text) const { return CurrentFont().Advance(MapMusicText(Font.Name, text)); }

int TQorDC::TextHeight(const QString& text) const
{
    (void)text;
    // The height belongs to the font, so it is the same for each text, an empty one included.
    return CurrentFont().Metrics.height();
}
