#include "drawing/QorDC.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>

namespace {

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
    static const QStringList names = {
        QStringLiteral("ZE6"), QStringLiteral("ZE6 Ordel"), QStringLiteral("VU6 Virudaz"),
        QStringLiteral("DA5d Odizav"), QStringLiteral("VE6 Zerez"), QStringLiteral("ZI6 Rudirirur")};
    return names.contains(name);
}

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

QFont TQorDC::MakeQFont() const
{
    QFont f(Font.Name);
    int px = Font.Height != 0 ? std::abs(Font.Height)
                              : int(std::lround(double(Font.Size) * FPpi / 72.0));
    f.setPixelSize(std::max(1, px));
    f.setBold(Font.Style & fsBold);
    f.setItalic(Font.Style & fsItalic);
    f.setUnderline(Font.Style & fsUnderline);
    f.setStrikeOut(Font.Style & fsStrikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (IsMusicFontName(Font.Name))
        f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    return f;
}

void TQorDC::ApplyPen(bool forFill) const
{
    if (PenStyle == psClear) {
        FPainter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(PenColor));
    pen.setStyle(ToQtPenStyle(PenStyle));
    pen.setWidth(std::max(0, PenWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    (void)forFill;
    FPainter->setPen(pen);
}

void TQorDC::ApplyBrush() const
{
    QBrush b(ToQColor(BrushColor), ToQtBrushStyle(BrushStyle));
    FPainter->setBrush(b);
    FPainter->setBackgroundMode(BkMode == 1 ? Qt::TransparentMode : Qt::OpaqueMode);
    FPainter->setBackground(QBrush(Qt::white));
}

void TQorDC::ApplyRop() const
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Raster operations only exist on raster devices; elsewhere they draw plainly.
    const bool raster = FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster;
    if (raster) {
        switch (Rop2) {
        case 6: mode = QPainter::RasterOp_NotDestination; break;
        case 7: mode = QPainter::RasterOp_SourceXorDestination; break;
        case 10: mode = QPainter::RasterOp_NotSourceXorDestination; break;
        default: break;
        }
    }
    FPainter->setCompositionMode(mode);
}

void TQorDC::LineTo(int x, int y)
{
    const TPoint from = Pos;
    Pos = {x, y};
    if (!FPainter || PenStyle == psClear)
        return;
    const int dx = x - from.x, dy = y - from.y;
    const int len = std::max(std::abs(dx), std::abs(dy));
    if (len == 0)
        return;
    ApplyRop();
    ApplyPen(false);
    // A flat cap leaves the end point itself undrawn, as the line calls of
    // the drawing code expect.
    FPainter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
}

void TQorDC::TextOut(int x, int y, const QString& text)
{
    if (!FPainter || text.isEmpty())
        return;
    const QString mapped = MapMusicText(Font.Name, text);
    const QFont f = MakeQFont();
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(mapped);
    double dx = 0, dy = 0;
    switch (TextAlign & 6) {
    case 6: dx = -w / 2; break;
    case 2: dx = -w; break;
    default: break;
    }
    switch (TextAlign & 24) {
    case 24: dy = 0; break;
    case 8: dy = -fm.descent(); break;
    default: dy = fm.ascent(); break;
    }
    FPainter->save();
    ApplyRop();
    FPainter->translate(x, y);
    if (Font.Escapement != 0)
        FPainter->rotate(-Font.Escapement / 10.0);
    // The background mode is state of the surface: only an opaque surface
    // fills the text cell, with the brush colour.  QPainter keeps its own
    // background mode from the last filled shape, so text always draws
    // without it; otherwise an opaque mode left over from a shape would wipe
    // out staff lines under every later glyph.
    if (BkMode == 2 && BrushStyle != bsClear)
        FPainter->fillRect(QRectF(dx, dy - fm.ascent(), w, fm.ascent() + fm.descent()), ToQColor(BrushColor));
    FPainter->setBackgroundMode(Qt::TransparentMode);
    FPainter->setFont(f);
    FPainter->setPen(ToQColor(Font.Color));
    FPainter->drawText(QPointF(dx, dy), mapped);
    FPainter->restore();
}

void TQorDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!FPainter)
        return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    ApplyRop();
    // Interior and outline both end one pixel before the right and bottom
    // coordinates.
    if (BrushStyle != bsClear) {
        ApplyBrush();
        FPainter->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), FPainter->brush());
    }
    if (PenStyle != psClear && x2 - x1 >= 1 && y2 - y1 >= 1) {
        ApplyPen(false);
        FPainter->setBrush(Qt::NoBrush);
        FPainter->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    }
}

void TQorDC::Polygon(std::span<const TPoint> points)
{
    if (!FPainter || points.empty())
        return;
    QPolygon poly;
    for (const TPoint& p : points)
        poly << QPoint(p.x, p.y);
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
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                     points[i + 2].y);
    path.closeSubpath();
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
    ApplyRop();
    ApplyPen(true);
    ApplyBrush();
    FPainter->drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void TQorDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!FPainter)
        return;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double a3 = std::atan2(-(y3 - cy), x3 - cx) * 180.0 / M_PI;
    const double a4 = std::atan2(-(y4 - cy), x4 - cx) * 180.0 / M_PI;
    double span = a4 - a3;
    while (span <= 0)
        span += 360.0;
    ApplyRop();
    ApplyPen(false);
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawArc(QRectF(x1, y1, x2 - x1, y2 - y1), int(std::lround(a3 * 16)), int(std::lround(span * 16)));
}

void TQorDC::FillRect(const TRect& r)
{
    if (!FPainter || BrushStyle == bsClear)
        return;
    ApplyRop();
    ApplyBrush();
    FPainter->fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), FPainter->brush());
}

void TQorDC::StretchDraw(const TRect& r, const QImage& picture)
{
    if (!FPainter || picture.isNull())
        return;
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->drawImage(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), picture);
}

int TQorDC::TextWidth(const QString& text) const
{
    return QFontMetrics(MakeQFont()).horizontalAdvance(MapMusicText(Font.Name, text));
}

int TQorDC::TextHeight(const QString& text) const
{
    (void)text;
    return QFontMetrics(MakeQFont()).height();
}
