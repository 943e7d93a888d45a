// Draws the symbol pictures of devices, instrument families, drum sets,
// wave families and controllers: a rounded tile in the colour of its kind
// with a white glyph.  Each picture is drawn on a 20-unit grid, once at
// 20 x 20 pixels and once at 40 x 40 (name@2x.png).  The pictures carry
// alpha; no opaque pixel uses the key colour RGB 192, 192, 192, so code
// that treats that colour as transparent draws them unchanged.

#include "symbols/SymbolLib.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using TGlyph = std::function<void(QPainter &)>;

const QColor Ink(255, 255, 255);
// Alpha 150 lets the tile show through, which sets tracks, scales and other secondary lines back
// behind the solid white parts.
const QColor InkSoft(255, 255, 255, 150);

// Widths are in grid units and grow with the painter's scale. The round cap adds half the width
// beyond each end point, so a 1.4 wide line that starts at y = 4 shows from 3.3.
QPen Stroke(qreal w = 1.5, const QColor &c = Ink)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Has to be drawn before the glyph, which it would otherwise cover. It leaves the highlight pen
// and an empty brush on the painter, so a glyph sets its own before drawing.
void Tile(QPainter &p, const QColor &top, const QColor &bottom)
{
    // The gradient runs over the same 1 to 19 span as the tile, so both end colours are reached
    // exactly at its edges.
    QLinearGradient g(0, 1, 0, 19);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(130), 0.75));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 18, 18), 4.5, 4.5);
    // A soft highlight along the top edge.
    p.setPen(QPen(QColor(255, 255, 255, 60), 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(5, 1.9), QPointF(15, 1.9));
}

// ---------------------------------------------------------------- glyphs

void Keyboard(QPainter &p)
{
    // Painted from back to front: the white body, the thin gaps between keys, then the dark keys,
    // which cover the upper part of the gaps.
    p.setPen(Stroke(1.2));
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(4, 6, 12, 9), 1, 1);
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.6));
    for (qreal x : {7.0, 10.0, 13.0})
        p.drawLine(QPointF(x, 6.5), QPointF(x, 14.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    for (qreal x : {6.0, 9.0, 12.0})
        p.drawRect(QRectF(x, 6, 1.8, 5));
}

void Din(QPainter &p)
{
    p.setPen(Stroke(1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < 5; ++i) {
        // Angles run from 180 to 360 degrees, where the sine is zero or negative, so the dots lie
        // on the upper half of the ring. For i = 2 the angle is 270 and the dot is at (10, 6.5).
        const qreal a = (180 + 45 * i) * M_PI / 180.0;
        p.drawEllipse(QPointF(10 + 3.5 * std::cos(a), 10 - 3.5 * std::sin(a) * -1), 0.9, 0.9);
    }
    p.drawRect(QRectF(9, 14.2, 2, 1.8));
}

void Rack(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 5, 13, 4.2), 1, 1);
    p.drawRoundedRect(QRectF(3.5, 10.8, 13, 4.2), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // These are the middles of the two units: 5 + 2.1 and 10.8 + 2.1. A box that is moved needs
    // its value changed here too.
    for (qreal y : {7.1, 12.9}) {
        p.drawEllipse(QPointF(13.5, y), 1, 1);
        p.drawRect(QRectF(5.5, y - 0.5, 5, 1));
    }
}

void Card(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 5.5, 13, 8), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(QRectF(6, 7.5, 4, 4));
    p.drawRect(QRectF(11.5, 7.5, 2.5, 2));
    // The contacts start at 14.2, just below the board's edge at 13.5, so they read as separate
    // teeth.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(5 + 2.2 * i, 14.2, 1.2, 1.8));
}

void Pads(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Pads of 5 at a pitch of 6 leave a gap of 1 and span 4.5 to 15.5, which centres the block on
    // the tile.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawRoundedRect(QRectF(4.5 + c * 6, 4.5 + r * 6, 5, 5), 1.2, 1.2);
}

void Module(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 5.5, 13, 9), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(QRectF(5.5, 7.5, 5, 2.5));
    p.drawEllipse(QPointF(13.2, 8.7), 1.4, 1.4);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(6 + 2.6 * i, 12.3), 0.8, 0.8);
}

void Usb(QPainter &p)
{
    p.setPen(Stroke(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(10, 4), QPointF(10, 16));
    p.drawLine(QPointF(10, 12), QPointF(6, 9));
    p.drawLine(QPointF(6, 9), QPointF(6, 7.5));
    p.drawLine(QPointF(10, 10.5), QPointF(14, 8));
    // From here on shapes are filled as well as outlined. The pen stays active, so each one comes
    // out 0.65 larger on every side than its coordinates say.
    p.setBrush(Ink);
    p.drawEllipse(QPointF(10, 15.5), 1.3, 1.3);
    p.drawEllipse(QPointF(6, 7), 1, 1);
    p.drawRect(QRectF(13.2, 6.4, 1.8, 1.8));
    QPainterPath arrow;
    arrow.moveTo(10, 3);
    arrow.lineTo(8.4, 5.4);
    arrow.lineTo(11.6, 5.4);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void Faders(QPainter &p)
{
    p.setPen(Stroke(1.1, InkSoft));
    for (qreal x : {6.0, 10.0, 14.0})
        p.drawLine(QPointF(x, 4.5), QPointF(x, 15.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Heights of the cap centres. Each cap is 2.8 wide and starts at 4.6 + 4i, so its middle falls
    // on the tracks at 6, 10 and 14.
    const qreal ys[] = {12, 7, 10};
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(4.6 + 4 * i, ys[i] - 1.1, 2.8, 2.2), 0.6, 0.6);
}

void Laptop(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, 10, 7.5), 0.8, 0.8);
    p.setBrush(Ink);
    QPainterPath base;
    base.moveTo(3, 14);
    base.lineTo(17, 14);
    base.lineTo(16, 15.5);
    base.lineTo(4, 15.5);
    base.closeSubpath();
    p.drawPath(base);
}

// Plots 41 points from x = 4 to 16. The second sine is an envelope that is zero at both ends, so
// the line starts and ends on y even for a fractional cycle count, and it stays within amp of y.
// With amp 4 and 2.5 cycles the middle point, i = 20, has both sines at 1 and lies at 10 - 4 = 6.
void WaveLine(QPainter &p, qreal amp, qreal cycles, qreal y = 10)
{
    QPainterPath w;
    for (int i = 0; i <= 40; ++i) {
        const qreal x = 4 + 12.0 * i / 40;
        const qreal v = y - amp * std::sin(2 * M_PI * cycles * i / 40.0) * std::sin(M_PI * i / 40.0);
        if (i == 0)
            w.moveTo(x, v);
        else
            w.lineTo(x, v);
    }
    p.setPen(Stroke(1.4));
    // Without this a brush left by earlier drawing would fill the area between the curve and its
    // chord.
    p.setBrush(Qt::NoBrush);
    p.drawPath(w);
}

void Sampler(QPainter &p)
{
    p.setPen(Stroke(1.1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 4.5, 13, 11), 1.2, 1.2);
    QPainterPath w;
    // Half heights: each bar reaches this far above and below the middle line at 10. All bars go
    // into one path and are stroked together.
    const qreal hs[] = {1, 3, 2, 4, 1.5, 3.5, 2.5, 1};
    for (int i = 0; i < 8; ++i) {
        const qreal x = 5.5 + i * 1.3;
        w.moveTo(x, 10 - hs[i]);
        w.lineTo(x, 10 + hs[i]);
    }
    p.setPen(Stroke(0.9));
    p.drawPath(w);
}

void Pipes(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    const qreal hs[] = {7, 10, 12, 10, 7};
    for (int i = 0; i < 5; ++i) {
        const qreal x = 4.3 + i * 2.5;
        // The pipes stand on a common foot at y = 16 and grow upward, so the top is 16 minus the
        // height.
        p.drawRoundedRect(QRectF(x, 16 - hs[i], 1.8, hs[i]), 0.6, 0.6);
    }
    p.setBrush(QColor(0, 0, 0, 80));
    // The mouth sits at 35 percent of each pipe's height, so a pipe of 10 has it at 12.5 and the
    // marks follow the outline of the row.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(4.3 + i * 2.5, 16 - hs[i] * 0.35, 1.8, 0.7));
}

void Accordion(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(3, 5, 3, 10), 0.8, 0.8);
    p.drawRoundedRect(QRectF(14, 5, 3, 10), 0.8, 0.8);
    p.setBrush(Qt::NoBrush);
    QPainterPath z;
    z.moveTo(6, 5);
    for (int i = 0; i < 4; ++i) {
        z.lineTo(7 + i * 2, 5 + (i % 2 ? 0 : 1));
        z.lineTo(8 + i * 2, 5 + (i % 2 ? 1 : 0));
    }
    p.drawLine(QPointF(6, 5.2), QPointF(14, 5.2));
    p.drawLine(QPointF(6, 14.8), QPointF(14, 14.8));
    // The folds stand at 7, 8.5, 10, 11.5 and 13, between the two end blocks.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(7 + i * 1.5, 5.5), QPointF(7 + i * 1.5, 14.5));
}

void Note(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Only the head is tilted. The restore brings back grid coordinates for the stem, whose foot
    // at (10.3, 13.3) meets the raised right end of the head.
    p.save();
    p.translate(8, 14);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 2.6, 1.9);
    p.restore();
    p.setPen(Stroke(1.3));
    p.drawLine(QPointF(10.3, 13.3), QPointF(10.3, 4.5));
    QPainterPath flag;
    flag.moveTo(10.3, 4.5);
    flag.cubicTo(11, 7, 14.5, 7, 13.5, 10.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flag);
}

void Headphones(QPainter &p)
{
    p.setPen(Stroke(1.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This is
    // the upper half circle, and it ends at y = 10, where the ear cups begin.
    p.drawArc(QRectF(4.5, 4.5, 11, 11), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(3.8, 10, 3, 5.5), 1, 1);
    p.drawRoundedRect(QRectF(13.2, 10, 3, 5.5), 1, 1);
}

void Speaker(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath s;
    s.moveTo(4, 8);
    s.lineTo(6.5, 8);
    s.lineTo(10, 5);
    s.lineTo(10, 15);
    s.lineTo(6.5, 12);
    s.lineTo(4, 12);
    s.closeSubpath();
    p.drawPath(s);
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    // Both waves run from 60 degrees below to 60 degrees above the horizontal, so they open away
    // from the cone.
    p.drawArc(QRectF(8.5, 7, 5, 6), -60 * 16, 120 * 16);
    p.drawArc(QRectF(8, 4.5, 8.5, 11), -60 * 16, 120 * 16);
}

void Bell(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath b;
    b.moveTo(10, 4);
    b.cubicTo(6, 4, 6.5, 9, 5.5, 12.5);
    b.lineTo(4.5, 14);
    b.lineTo(15.5, 14);
    b.lineTo(14.5, 12.5);
    b.cubicTo(13.5, 9, 14, 4, 10, 4);
    p.drawPath(b);
    p.drawEllipse(QPointF(10, 15.5), 1.3, 1.3);
}

// The instrument is laid out upright around the origin and then turned 45 degrees clockwise, so
// the neck points to the upper right. The bass differs only in a thicker neck and a wider body.
void Guitar(QPainter &p, bool bass)
{
    p.save();
    p.translate(10, 10);
    p.rotate(45);
    p.setPen(Stroke(bass ? 1.6 : 1.3));
    p.drawLine(QPointF(0, -1), QPointF(0, -8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(-1.2, -9.5, 2.4, 2), 0.5, 0.5);
    QPainterPath body;
    body.addEllipse(QPointF(0, 1.8), bass ? 3.4 : 3.1, 2.8);
    body.addEllipse(QPointF(0, 5.2), bass ? 4.2 : 3.8, 3.3);
    // The two ellipses overlap. Under the default odd-even rule the overlap would become a hole;
    // the winding rule makes them one solid body.
    body.setFillRule(Qt::WindingFill);
    p.drawPath(body.simplified());
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(0, 2.6), 1.1, 1.1);
    p.restore();
}

void Violin(QPainter &p)
{
    // The turn applies to body and neck only. The bow comes after the restore and is placed
    // directly in grid coordinates.
    p.save();
    p.translate(10, 10);
    p.rotate(-30);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath body;
    body.addEllipse(QPointF(0, -1.5), 2.6, 2.4);
    body.addEllipse(QPointF(0, 3), 3.2, 3);
    // Fills the waist between the two ellipses, so the outline has no deep notch there.
    body.addRect(QRectF(-1.6, -1, 3.2, 3));
    body.setFillRule(Qt::WindingFill);
    p.drawPath(body.simplified());
    p.setPen(Stroke(1.2));
    p.drawLine(QPointF(0, -3.5), QPointF(0, -8));
    p.restore();
    // The bow.
    p.setPen(Stroke(0.9, InkSoft));
    p.drawLine(QPointF(4, 15), QPointF(16, 6));
}

void Choir(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < 3; ++i) {
        const qreal x = 5.5 + i * 4.5;
        // The middle singer stands 1.5 higher. Head and shoulders both derive from y, so they move
        // together.
        const qreal y = i == 1 ? 7 : 8.5;
        p.drawEllipse(QPointF(x, y), 1.8, 1.8);
        QPainterPath s;
        s.moveTo(x - 2.6, y + 7.5);
        // The curve does not reach its control points: the shoulders peak at y + 3.75, clear of
        // the head, which ends at y + 1.8.
        s.cubicTo(x - 2.6, y + 2.5, x + 2.6, y + 2.5, x + 2.6, y + 7.5);
        s.closeSubpath();
        p.drawPath(s);
    }
}

void Trumpet(QPainter &p)
{
    p.setPen(Stroke(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(3.5, 9), QPointF(12, 9));
    p.drawRoundedRect(QRectF(6, 9, 5, 4), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath bell;
    bell.moveTo(11.5, 8.2);
    bell.lineTo(16.5, 5.5);
    bell.lineTo(16.5, 12.5);
    bell.lineTo(11.5, 9.8);
    bell.closeSubpath();
    p.drawPath(bell);
    for (qreal x : {7.0, 8.5, 10.0})
        p.drawRect(QRectF(x - 0.4, 6.3, 0.8, 2.5));
}

void Sax(QPainter &p)
{
    p.setPen(Stroke(1.8));
    // The tube is an open path, which Qt would close and fill if a brush were set.
    p.setBrush(Qt::NoBrush);
    QPainterPath s;
    s.moveTo(8, 3.5);
    s.lineTo(9, 5);
    s.lineTo(9, 12);
    s.cubicTo(9, 16.5, 14.5, 16.5, 14.5, 12);
    p.drawPath(s);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath bell;
    bell.moveTo(13, 12);
    bell.lineTo(16.5, 9);
    bell.lineTo(16.5, 11.5);
    bell.lineTo(15.5, 12.5);
    bell.closeSubpath();
    p.drawPath(bell);
    for (qreal y : {7.0, 9.0, 11.0})
        p.drawEllipse(QPointF(10.6, y), 0.7, 0.7);
}

void Flute(QPainter &p)
{
    p.save();
    p.translate(10, 10);
    // A negative angle turns counterclockwise on screen, so the right end of the tube rises. The
    // holes are given along the tube and turn with it.
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(-7.5, -1.1, 15, 2.2), 1, 1);
    p.setBrush(QColor(0, 0, 0, 110));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(-2 + i * 2.2, 0), 0.55, 0.55);
    p.drawEllipse(QPointF(-5.5, 0), 0.6, 0.45);
    p.restore();
}

void Saw(QPainter &p)
{
    QPainterPath w;
    w.moveTo(3.5, 13);
    // Each tooth is a slanted rise from 13 to 7 followed by a vertical drop, 4.3 wide. The next
    // rise starts where the drop ended, so three teeth reach from 3.5 to 16.4.
    for (int i = 0; i < 3; ++i) {
        const qreal x = 3.5 + i * 4.3;
        w.lineTo(x + 4.3, 7);
        w.lineTo(x + 4.3, 13);
    }
    p.setPen(Stroke(1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(w);
}

void Pad(QPainter &p)
{
    // This call also leaves the brush empty, which the second curve below relies on to stay
    // unfilled.
    WaveLine(p, 3.5, 1.5, 10);
    p.setPen(Stroke(0.9, InkSoft));
    QPainterPath w;
    for (int i = 0; i <= 40; ++i) {
        const qreal x = 4 + 12.0 * i / 40;
        // Has no envelope, unlike WaveLine, so its ends are off the middle line: the phase of 1.2
        // starts it at about 12.3.
        const qreal v = 10 + 2.5 * std::sin(2 * M_PI * 1.5 * i / 40.0 + 1.2);
        if (i == 0)
            w.moveTo(x, v);
        else
            w.lineTo(x, v);
    }
    p.drawPath(w);
}

void Sparkle(QPainter &p)
{
    // Draws with the current pen and brush, so both must be set before the first call. Using the
    // centre as control point bends all four sides inward and leaves sharp tips.
    auto star = [&](QPointF c, qreal r) {
        QPainterPath s;
        s.moveTo(c.x(), c.y() - r);
        s.quadTo(c, QPointF(c.x() + r, c.y()));
        s.quadTo(c, QPointF(c.x(), c.y() + r));
        s.quadTo(c, QPointF(c.x() - r, c.y()));
        s.quadTo(c, QPointF(c.x(), c.y() - r));
        p.drawPath(s);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    star(QPointF(9, 10.5), 6);
    star(QPointF(14.5, 5.5), 2.6);
}

void Banjo(QPainter &p)
{
    p.save();
    p.translate(10, 10);
    p.rotate(40);
    p.setPen(Stroke(1.3));
    p.drawLine(QPointF(0, 0), QPointF(0, -8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Painted after the neck, so the head covers its lower end.
    p.drawEllipse(QPointF(0, 3.5), 3.8, 3.8);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawEllipse(QPointF(0, 3.5), 2.2, 2.2);
    p.restore();
}

void Xylophone(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    const qreal hs[] = {10, 9, 8, 7, 6};
    // All bars are centred on y = 11.5: the longest spans 6.5 to 16.5, the shortest 8.5 to 14.5.
    for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(QRectF(3.8 + i * 2.6, 10 - hs[i] / 2 + 1.5, 2, hs[i]), 0.6, 0.6);
    p.setPen(Stroke(1.1));
    p.drawLine(QPointF(12, 4), QPointF(16.5, 2.8));
    p.drawEllipse(QPointF(11.6, 4.1), 0.9, 0.9);
}

void Drum(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 5.5, 12, 3.5));
    p.drawLine(QPointF(4, 7.2), QPointF(4, 13));
    p.drawLine(QPointF(16, 7.2), QPointF(16, 13));
    // Only the lower half of the bottom rim is drawn, since the shell hides the far side. It joins
    // the two side lines at y = 13.
    p.drawArc(QRectF(4, 11.2, 12, 3.5), 180 * 16, 180 * 16);
    p.setPen(Stroke(0.8, InkSoft));
    for (qreal x : {7.0, 10.0, 13.0})
        p.drawLine(QPointF(x, 9), QPointF(x, 14.5));
}

void Kit(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8.5, 12), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(8.5, 12), 1.3, 1.3);
    p.setPen(Stroke(1.1));
    p.drawLine(QPointF(14.5, 6), QPointF(14.5, 16));
    p.drawLine(QPointF(11.5, 5.4), QPointF(17.5, 6.6));
}

void Cymbal(QPainter &p)
{
    p.setPen(Stroke(1.1));
    p.drawLine(QPointF(10, 8), QPointF(10, 16));
    p.drawLine(QPointF(7, 16), QPointF(13, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath c;
    c.moveTo(3.5, 8.5);
    c.quadTo(10, 3, 16.5, 8.5);
    // The way back uses a lower control point than the way out, which leaves a thin curved disc,
    // about 1.8 thick in the middle.
    c.quadTo(10, 6.6, 3.5, 8.5);
    p.drawPath(c);
}

void Conga(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath c;
    c.moveTo(6, 5);
    c.lineTo(14, 5);
    c.cubicTo(15.5, 9, 13, 12, 12.5, 16);
    c.lineTo(7.5, 16);
    c.cubicTo(7, 12, 4.5, 9, 6, 5);
    c.closeSubpath();
    p.drawPath(c);
    // Translucent black darkens whatever lies below it, so the band works on any tile colour.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(QRectF(5.6, 6.3, 8.8, 0.9));
}

// ---------------------------------------------------------------- controller glyphs

void CtrlNone(QPainter &p)
{
    p.setPen(Stroke(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
    p.drawLine(QPointF(7, 13), QPointF(13, 7));
}

void Slider(QPainter &p)
{
    p.setPen(Stroke(1.2, InkSoft));
    p.drawLine(QPointF(4, 10), QPointF(16, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(10, 7, 3, 6), 0.8, 0.8);
}

void FineSlider(QPainter &p)
{
    p.setPen(Stroke(0.7, InkSoft));
    // Nine scale marks. Every fourth one, at x = 4, 10 and 16, is longer, because i % 4 is zero
    // there.
    for (int i = 0; i <= 8; ++i)
        p.drawLine(QPointF(4 + i * 1.5, 13.5), QPointF(4 + i * 1.5, i % 4 ? 14.8 : 15.8));
    p.setPen(Stroke(1.2, InkSoft));
    p.drawLine(QPointF(4, 9), QPointF(16, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(6.5, 6, 3, 6), 0.8, 0.8);
}

void TwoSliders(QPainter &p)
{
    p.setPen(Stroke(1.1, InkSoft));
    p.drawLine(QPointF(4, 7), QPointF(16, 7));
    p.drawLine(QPointF(4, 13), QPointF(16, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(11, 5, 2.6, 4), 0.7, 0.7);
    p.drawRoundedRect(QRectF(6, 11, 2.6, 4), 0.7, 0.7);
}

void Toggle(QPainter &p)
{
    p.setPen(Stroke(1.2));
    p.setBrush(Qt::NoBrush);
    // The corner radius of 3 is half the height, which makes the ends full half circles.
    p.drawRoundedRect(QRectF(4, 7, 12, 6), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(13, 10), 2.1, 2.1);
}

void PanKnob(QPainter &p)
{
    p.setPen(Stroke(1.2, InkSoft));
    p.setBrush(Qt::NoBrush);
    // Starts at the lower right and goes 270 degrees counterclockwise over the top to the lower
    // left, leaving the gap at the bottom.
    p.drawArc(QRectF(4, 4.5, 12, 12), -45 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(10, 10.5), 3.6, 3.6);
    // The knob is white, so its pointer needs a dark colour.
    p.setPen(Stroke(1.2, QColor(40, 50, 70)));
    p.drawLine(QPointF(10, 10.5), QPointF(10, 7.6));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(10, 3.5), 0.8, 0.8);
}

void PitchWheel(QPainter &p)
{
    p.setPen(Stroke(1.1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7, 3.5, 6, 13), 2.5, 2.5);
    p.setPen(Stroke(0.7, InkSoft));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(8.3, 5.5 + i * 1.8), QPointF(11.7, 5.5 + i * 1.8));
    // The heavier line goes over the ridges and marks the wheel's middle position.
    p.setPen(Stroke(1.4));
    p.drawLine(QPointF(7.5, 10), QPointF(12.5, 10));
    p.drawLine(QPointF(3.5, 7), QPointF(3.5, 13));
    p.drawLine(QPointF(2.5, 8), QPointF(3.5, 7));
    p.drawLine(QPointF(4.5, 8), QPointF(3.5, 7));
}

// ---------------------------------------------------------------- pictures

struct TKind {
    // Tile colours at the upper and lower end of the gradient; the outline is derived from Bottom.
    QColor Top, Bottom;
};

// QColor accepts hues from 0 to 359 only, so the angle is wrapped: 504 becomes 144. Degrees must
// not be negative, because % would keep the sign.
QColor Hue(int degrees, int s = 150, int v = 205)
{
    return QColor::fromHsv(degrees % 360, s, v);
}

// Counts errors instead of stopping at the first, so one run reports every picture that failed.
// main turns it into the exit code.
int Failures = 0;

// The folder must already exist, as QImage does not create it.
void Save(const QImage &img, const std::string &path)
{
    if (!img.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++Failures;
    }
}

// Runs the glyph once per size, so the large picture is drawn from the shapes and not enlarged
// from the small one. The finished pixels are then checked against the key colour and saved.
void Draw(const std::string &folder, const std::string &name, const TKind &kind, const TGlyph &glyph)
{
    for (int scale : {1, 2}) {
        QImage img(20 * scale, 20 * scale, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and the corners outside the rounded tile are never
        // painted.
        img.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read and saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Lets tile and glyph use the same 20-unit coordinates at both sizes.
            p.scale(scale, scale);
            Tile(p, kind.Top, kind.Bottom);
            glyph(p);
        }
        // Keep clear of the key colour.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgba(192, 192, 192, 255))
                    img.setPixel(x, y, qRgba(193, 193, 193, 255));
        Save(img, folder + "/" + name + (scale == 2 ? "@2x.png" : ".png"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before the argument check because Qt takes its own options, such as -platform, out of
    // argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mv_draw_symbols <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    // The position in this array is the symbol index, shared by the three sets below. Inserting or
    // moving an entry changes the pictures of all of them.
    const TGlyph devices[] = {Keyboard, Din,     Rack,    Card,   Pads,      Module,  Usb,       Faders,
                              Laptop,   Sampler, Pipes,   Accordion, Note,   Headphones, Speaker};
    const TKind dev{QColor(88, 99, 120), QColor(52, 60, 78)};
    const TKind gm{QColor(72, 139, 245), QColor(33, 86, 200)};
    const TKind gs{QColor(38, 190, 140), QColor(8, 124, 96)};
    const TKind wav{QColor(250, 170, 40), QColor(200, 110, 10)};
    // Indexes 0 to 12 end with Note; the last two entries, Headphones and Speaker, are used by the
    // GS set alone.
    for (int i = 0; i <= 12; ++i) {
        Draw(folder, DevSymbolBitmapName(i), dev, devices[i]);
        Draw(folder, GMSymbolBitmapName(i), gm, devices[i]);
    }
    for (int i = 0; i <= 14; ++i)
        Draw(folder, GSSymbolBitmapName(i), gs, devices[i]);
    Draw(folder, WavSymbolBitmapName(0), wav, [](QPainter &p) { WaveLine(p, 4, 2.5); });

    // Indexed by family number, 17 entries for the loop from 0 to 16. The lambdas fix the bass
    // flag, since a TGlyph takes only the painter.
    const TGlyph families[] = {
        Note,
        Keyboard,
        Bell,
        Pipes,
        [](QPainter &p) { Guitar(p, false); },
        [](QPainter &p) { Guitar(p, true); },
        Violin,
        Choir,
        Trumpet,
        Sax,
        Flute,
        Saw,
        Pad,
        Sparkle,
        Banjo,
        Xylophone,
        Speaker,
    };
    for (int i = 0; i <= 16; ++i) {
        const int h = 200 + i * 19; // a hue per family, from blue round the wheel
        // Same hue twice: pale and bright at the top, stronger and darker at the bottom. Family 9
        // has 200 + 171 = 371, which wraps to 11, a red.
        Draw(folder, FamSymbolBitmapName(i), {Hue(h, 120, 225), Hue(h, 175, 165)}, families[i]);
    }

    const TGlyph drums[] = {Drum, Kit, Cymbal, Conga, Pads};
    const TKind drum{QColor(240, 90, 90), QColor(180, 35, 45)};
    for (int i = 0; i <= 4; ++i)
        Draw(folder, DrumSymbolBitmapName(i), drum, drums[i]);

    const TKind wavefam{QColor(245, 150, 60), QColor(190, 85, 20)};
    // Index 0 shows the sampler. The others get taller and denser waves, from amplitude 3 with 2
    // cycles up to 4.5 with 5 cycles.
    for (int i = 0; i <= 4; ++i)
        Draw(folder, WaveFamSymbolBitmapName(i), wavefam,
             [i](QPainter &p) { i == 0 ? Sampler(p) : WaveLine(p, 2.5 + i * 0.5, 1.0 + i); });

    // Loop bound and array must change together: seven entries, indexes 0 to 6.
    const TGlyph ctrls[] = {CtrlNone, Slider, FineSlider, TwoSliders, Toggle, PanKnob, PitchWheel};
    const TKind ctrl{QColor(120, 132, 150), QColor(70, 80, 100)};
    for (int i = 0; i <= 6; ++i)
        Draw(folder, CtrlSymbolBitmapName(i), ctrl, ctrls[i]);

    // Everything the library offers must have been drawn.
    for (const auto &name : SymbolPictureNames())
        if (!QImage(QString::fromStdString(folder + "/" + SymbolPictureFileName(name))).width())
            ++Failures, std::fprintf(stderr, "missing %s\n", name.c_str());
    // A picture that could not be written may be counted twice, in Save and in the check above, so
    // only zero or not zero matters. Exit code 2 is kept for wrong usage.
    return Failures ? 1 : 0;
}
