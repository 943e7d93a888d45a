/*
 * Draws the texts, lines, outlines, filled shapes and arcs of a macro object at a given position
 * and scale. There are two separate routes, one for TQOR_Canvas and one for QPainter, so a change
 * to how an item looks has to be made in both. They share the mapping from macro points to the
 * surface, which turns y upside down, and the calculation of where an arc begins and ends. Items
 * are painted in list order, so later ones lie over earlier ones.
 */
#include "engraving/MacroDrawing.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Measured in macro units before scaling. The arc ends need only a direction from the centre, so
// this need not match the size of the bow.
constexpr double RadialLength = 10.0;
constexpr int PenClear = 5;
constexpr int PenSolid = 0;
constexpr TColor NoOutlineColor = 0xFFFFFF;

int MacroDrawingR(double v) { return RoundHalfEven(v); }

// The sum is formed in 64 bits, so it cannot wrap before CheckedCast narrows it.
int Offset(int base, double v) { return CheckedCast<int>(int64_t(base) + MacroDrawingR(v)); }

// Selection recolours outlines and text only; fills keep the item's BrushColor.
TColor DrawColor(const TGraficItem& item, bool selected) { return selected ? MarkedColor : TColor(item.Color); }

// Keeps loops over Points within MaxPoints whatever XCount holds; a negative count becomes 0 and
// gives an empty list.
int PointCount(const TGraficItem& item) { return std::clamp(item.XCount, 0, TGraficItem::MaxPoints); }

std::vector<TPoint> SurfacePoints(const TGraficItem& item, int x, int y, double scale)
{
    std::vector<TPoint> pts;
    for (int i = 0; i < PointCount(item); ++i)
        pts.push_back(MacroPointToSurface(item.Points[i], x, y, scale));
    return pts;
}

void DrawText(TQOR_Canvas& c, const TGraficItem& item, int x, int y, double scale, bool selected)
{
    c.SetBrush(1, 0xFFFFFF);
    c.SetFontDefaultCharset(QString::fromStdString(item.FontName), MacroDrawingR(scale * item.FontHeight),
                            DrawColor(item, selected), item.FontStyle);
    c.SetTextAlign(0);
    c.SetBkMode(1);
    const QString caption = QString::fromStdString(item.Caption);
    // The height depends on the font, so the font must be set first. The caption is raised by its
    // height to stand on its point: with y 100, scale 1, a point Y of 30 and a height of 20, it is
    // put out at 100 - 20 - 30 = 50.
    const int h = c.TextHeight(caption);
    c.TextOut(Offset(x, scale * item.Points[0].X), Offset(Offset(y, 0) - h, -scale * item.Points[0].Y), caption);
}

// Relies on the pen and brush that DrawMacroItems has set for this item.
void DrawShape(TQOR_Canvas& c, const TGraficItem& item, int x, int y, double scale)
{
    const TPoint p0 = MacroPointToSurface(item.Points[0], x, y, scale);
    const TPoint p1 = MacroPointToSurface(item.Points[1], x, y, scale);
    switch (item.Kind) {
    case gkLine:
        c.MoveTo(p0.x, p0.y);
        c.LineTo(p1.x, p1.y);
        break;
    case gkPolyline: {
        const auto pts = SurfacePoints(item, x, y, scale);
        if (pts.empty())
            break;
        c.MoveTo(pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            c.LineTo(pts[i].x, pts[i].y);
        break;
    }
    case gkRect: c.Rectangle(p0.x, p0.y, p1.x, p1.y); break;
    case gkCircle: c.Ellipse(p0.x, p0.y, p1.x, p1.y); break;
    case gkForm: {
        const auto pts = SurfacePoints(item, x, y, scale);
        // The second argument is the index of the last point, not the count: four points pass 3.
        if (!pts.empty())
            c.Polygon(pts, int(pts.size()) - 1);
        break;
    }
    case gkBow: {
        // The third point of a bow is no position: its X holds the start angle and its Y the end
        // angle, both in degrees.
        const TPoint a = MacroPointToSurface(BowRadialPoint(item, item.Points[2].X), x, y, scale);
        const TPoint b = MacroPointToSurface(BowRadialPoint(item, item.Points[2].Y), x, y, scale);
        c.Arc(p0.x, p0.y, p1.x, p1.y, a.x, a.y, b.x, b.y);
        break;
    }
    default: break;
    }
}

// Red sits in the lowest byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Angle in Qt's terms (degrees counter-clockwise from three o'clock) of a
// surface point seen from the centre of a box.
double QtAngle(QRectF box, TPoint p)
{
    const QPointF c = box.center();
    // The y difference is negated because surface y grows downward; a point straight above the
    // centre gives 90. Results run from -180 to 180.
    return std::atan2(-(p.y - c.y()), p.x - c.x()) * 180.0 / std::numbers::pi;
}

} // namespace

TPoint MacroPointToSurface(TGraficPoint p, int x, int y, double scale)
{
    // Macro y grows upward. At x 100, y 200 and scale 0.5, the point (20, 30) lands on (110, 185).
    return {Offset(x, scale * p.X), Offset(y, -scale * p.Y)};
}

// Angles run counter-clockwise from twelve o'clock: 0 is up, 90 left, 180 down and 270 right, in
// macro coordinates. For corners (0, 100) and (60, 20) the centre is (30, 60), so angle 90 gives
// (20, 60).
TGraficPoint BowRadialPoint(const TGraficItem& bow, int32_t angle)
{
    const int64_t x0 = bow.Points[0].X, y0 = bow.Points[0].Y;
    const int64_t x1 = bow.Points[1].X, y1 = bow.Points[1].Y;
    const int64_t rx = (x1 - x0) / 2;
    const int64_t ry = (y0 - y1) / 2;
    const auto sinD = [](double a) { return std::sin(a * std::numbers::pi / 180.0) * RadialLength; };
    const auto cosD = [](double a) { return std::cos(a * std::numbers::pi / 180.0) * RadialLength; };
    // These values stay in force for an angle above 360, which therefore points straight up.
    double dx = 0, dy = RadialLength;
    if (angle <= 90) {
        dx = -sinD(angle);
        dy = cosD(angle);
    } else if (angle <= 180) {
        dx = -cosD(angle - 90);
        dy = -sinD(angle - 90);
    } else if (angle <= 270) {
        dx = sinD(angle - 180);
        dy = -cosD(angle - 180);
    } else if (angle <= 360) {
        dx = cosD(angle - 270);
        dy = sinD(angle - 270);
    }
    return {CheckedCast<int32_t>(x0 + rx + MacroDrawingR(dx)), CheckedCast<int32_t>(y1 + ry + MacroDrawingR(dy))};
}

void DrawMacroItems(TQOR_Canvas& canvas, const TMacroObject& macro, int x, int y, double scale, bool selected)
{
    for (const auto& item : macro.Items) {
        if (item->Kind == gkText) {
            DrawText(canvas, *item, x, y, scale, selected);
            continue;
        }
        if (item->Kind <= gkNone || item->Kind >= GraficKindCount)
            continue;
        // An unfilled item of line width 0 still gets a line one unit wide; only a filled one
        // loses its outline.
        canvas.SetPenWidth(std::max(1, MacroDrawingR(scale * item->LineWidth)));
        canvas.SetPenColor(DrawColor(*item, selected));
        const bool noOutline = item->LineWidth == 0;
        if (item->IsFilled()) {
            canvas.SetBrush(item->BrushStyle, item->BrushColor);
            if (noOutline)
                canvas.SetPen(0, PenClear, NoOutlineColor);
        }
        DrawShape(canvas, *item, x, y, scale);
        // The loop sets just width and colour for the next item, so a clear pen left here would
        // make its outline vanish.
        if (item->IsFilled() && noOutline)
            canvas.SetPen(1, PenSolid, 0);
    }
}

// Leaves the painter with a changed pen, brush and font; a caller that needs its own must save and
// restore them.
void DrawMacroItemsOnCanvas(QPainter& painter, const TMacroObject& macro, int x, int y, double scale, bool selected)
{
    for (const auto& item : macro.Items) {
        const QColor colour = ToQColor(DrawColor(*item, selected));
        if (item->Kind == gkText) {
            painter.setBrush(Qt::NoBrush);
            QFont font(QString::fromStdString(item->FontName));
            // Qt accepts only point sizes above zero, so a small scale stops at 1.
            font.setPointSize(std::max(1, MacroDrawingR(scale * item->FontHeight)));
            font.setBold(item->FontStyle & gfBold);
            font.setItalic(item->FontStyle & gfItalic);
            painter.setFont(font);
            painter.setPen(colour);
            const QString caption = QString::fromStdString(item->Caption);
            const int h = painter.fontMetrics().height();
            const TPoint p = MacroPointToSurface(item->Points[0], x, y, scale);
            // QPainter places text by its baseline, hence the ascent on top of the raise by the
            // height: with p.y 70, height 20 and ascent 16 the baseline is 66.
            painter.drawText(QPoint(p.x, p.y - h + painter.fontMetrics().ascent()), caption);
            continue;
        }
        if (item->Kind <= gkNone || item->Kind >= GraficKindCount)
            continue;
        QPen pen(colour);
        pen.setWidth(std::max(1, MacroDrawingR(scale * item->LineWidth)));
        if (item->IsFilled() && item->LineWidth == 0)
            pen.setStyle(Qt::NoPen);
        painter.setPen(pen);
        // Only the solid style fills on this route, whereas the canvas route hands BrushStyle on
        // as it is.
        painter.setBrush(item->IsFilled() && item->BrushStyle == gbSolid ? QBrush(ToQColor(item->BrushColor))
                                                                         : QBrush(Qt::NoBrush));
        const TPoint p0 = MacroPointToSurface(item->Points[0], x, y, scale);
        const TPoint p1 = MacroPointToSurface(item->Points[1], x, y, scale);
        // The y flip and the stored corner order can put the second corner above or left of the
        // first, so the box is put in order before use.
        const QRect box = QRect(QPoint(p0.x, p0.y), QPoint(p1.x, p1.y)).normalized();
        QPolygon poly;
        for (int i = 0; i < PointCount(*item); ++i) {
            const TPoint p = MacroPointToSurface(item->Points[i], x, y, scale);
            poly << QPoint(p.x, p.y);
        }
        switch (item->Kind) {
        case gkLine: painter.drawLine(p0.x, p0.y, p1.x, p1.y); break;
        case gkPolyline: painter.drawPolyline(poly); break;
        case gkRect: painter.drawRect(box); break;
        case gkForm: painter.drawPolygon(poly); break;
        case gkCircle: painter.drawEllipse(box); break;
        case gkBow: {
            const QRectF r(box);
            const TPoint a = MacroPointToSurface(BowRadialPoint(*item, item->Points[2].X), x, y, scale);
            const TPoint b = MacroPointToSurface(BowRadialPoint(*item, item->Points[2].Y), x, y, scale);
            const double start = QtAngle(r, a);
            double span = QtAngle(r, b) - start;
            // The arc runs counter-clockwise from start to end. Angles 45 and 225 become about 135
            // and -45 in Qt's terms, a span of -180 that turns into 180. Equal angles give the
            // full ellipse.
            if (span <= 0)
                span += 360.0;
            // Qt counts arc angles in sixteenths of a degree.
            painter.drawArc(r, int(std::lround(start * 16)), int(std::lround(span * 16)));
            break;
        }
        default: break;
        }
        if (item->IsFilled() && item->LineWidth == 0)
            painter.setPen(Qt::SolidLine);
    }
}
