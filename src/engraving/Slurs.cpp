/*
 * Turns the two ends of a slur or tie into one filled crescent. DrawSlur, for slurs with user
 * offsets, and DrawNoteSlur, for plain note geometry, each choose the side and work out the end
 * points in device coordinates, then pass them to DrawSlurCurve, which shapes and fills the
 * figure. Nothing is kept between calls, but the canvas is left with a changed pen and brush.
 */
#include "engraving/Slurs.h"

#include "engraving/NoteGroupRecord.h"

#include "drawing/NotationFonts.h"
#include "drawing/StaffPosition.h"

#include "base/CheckedMath.h"
#include "song/TMainAttribut.h"

#include <algorithm>
#include <cmath>

namespace {

int R(double v) { return RoundHalfEven(v); }

constexpr TColor HandleLineColor = 0x0000FF;

} // namespace

// Reaches 4 pixels from p each way at any scale, with whatever pen and brush the caller has set.
void DrawHandle(TQOR_Canvas& c, TPoint p)
{
    c.Rectangle(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
}

void DrawSlurCurve(TQOR_Canvas& c, const TSlurControl& k, int x1, int y1, int x2, int y2, double scale,
                   double scaleY, TColor colour, bool marked, TSlurPoints* points)
{
    if (scale <= 0 || scaleY <= 0)
        return;
    const int w = CheckedSub(x2, x1);
    int h = w / 2;
    int t = w / 3;
    const double H = 100 * scale;
    // Long slurs get their control points nearer the ends, which flattens the middle. At scale 1 a
    // width of 300 gives t = 100 - 17 = 83, and a width of 900 gives 120 instead of 300.
    if (h > H) {
        if (h > 3 * H)
            t = R(t / 5.0 * 2);
        else
            t = t - R((h - H) / 3);
    }
    int kDiv = 4;
    // A short slur is widened and made flatter so that it stays visible: at scale 1 the bulge is
    // 14 rather than 25.
    if (h < R(H / 3)) {
        kDiv = 7;
        x1 -= R(2 * scale);
        x2 += R(8 * scale);
        t += R(4 * scale);
    }
    const int bulge = h > H ? h / 3 : R(H / kDiv);
    const bool above = k.Above;
    // Device y grows downwards, so a slur above subtracts the bulge, measured from the higher of
    // its two ends.
    const int ym = above ? std::min(y1, y2) - bulge : std::max(y1, y2) + bulge;
    // h divides in the slopes below, so it must not be 0.
    if (h == 0)
        h = 1;
    if (t == 0)
        t = 1;
    // Each control point lies on the line from its end towards the middle at height ym. At scale
    // 1, with both ends at y 100 and 120 apart, a slur above has ym 75 and its control points at y
    // 83.
    const double aS = std::atan(double(y1 - ym) / h);
    const double aE = std::atan(double(y2 - ym) / h);
    const int D = R(H / 6);
    const int endGap = above ? -R(2 * scaleY) : R(3 * scaleY);
    const int inner = above ? -R(4 * scaleY) : R(4 * scaleY);
    TPoint p[7];
    p[0] = {x1 + R(D * std::cos(aS)) + R(k.BowP1X * scale), y1 + endGap + R(k.BowP1Y * scaleY)};
    p[1] = {x1 + t + R(k.AnkerP1X * scale), y1 - R(std::tan(aS) * t) + R(k.AnkerP1Y * scaleY)};
    p[2] = {x2 - t + R(k.AnkerP2X * scale), y2 - R(std::tan(aE) * t) + R(k.AnkerP2Y * scaleY)};
    p[3] = {x2 - R(D * std::cos(aE)) + R(k.BowP2X * scale), y2 + endGap + R(k.BowP2Y * scaleY)};
    // The way back uses the same control points moved 4 units further from the notes, which gives
    // the crescent its thickness.
    p[4] = {p[2].x, p[2].y + inner};
    p[5] = {p[1].x, p[1].y + inner};
    p[6] = p[0];
    c.SetBrush(bsSolid, colour);
    c.SetPen(1, psSolid, colour);
    c.FillBezierFigure(p, 6, 7);
    // For an unmarked slur the caller's points stay untouched.
    if (!marked)
        return;
    c.SetBrushStyle(bsClear);
    c.SetPen(1, psSolid, MarkedColor);
    for (int i = 0; i < 4; ++i)
        DrawHandle(c, p[i]);
    if (points)
        std::copy(p, p + 4, points->begin());
    c.DrawLineWidth(p[0].x, p[0].y, p[1].x, p[1].y, HandleLineColor, 1);
    c.DrawLineWidth(p[2].x, p[2].y, p[3].x, p[3].y, HandleLineColor, 1);
}

void DrawSlur(TQOR_Canvas& c, const TBogenAttribut& slur, const TSlurEnds& e, int keyType, double scale,
              double scaleY, TColor colour, bool marked, TSlurPoints* points)
{
    if (scale <= 0 || scaleY <= 0)
        return;
    const int base = StaffBase(keyType);
    const bool startUp = StemIsUp(e.StartStem);
    const bool endUp = StemIsUp(e.EndStem);
    const bool otherSide = slur.BowChg == 2 || slur.BowChg == 3;
    const bool atHead = slur.BowChg == 3;
    // Only the start stem picks the side: a stem up puts the slur below, and a BowChg of 2 or 3
    // turns that round. The end stem affects just the position of the end point.
    const bool above = startUp ? otherSide : !otherSide;
    const int s = e.StartStep, t = e.EndStep;
    auto Y = [&](int staffY, int units) { return staffY + R(units * scaleY); };
    int x1 = e.StartX, y1, x2 = e.EndX, y2;
    if (above) {
        if (startUp && atHead) {
            y1 = Y(e.StartY, base - 10 * (s + 1));
            x1 += R(15 * scaleY);
        } else {
            // A step is 10 units. On the stem side the point moves six steps out to clear the
            // stem; atHead keeps it one step from the head instead.
            y1 = Y(e.StartY, base - 10 * (startUp ? s + 6 : s));
        }
        if (endUp && atHead) {
            y2 = Y(e.EndY, base - 10 * (t + 1));
            x2 += R(24 * scale) - R(5 * scaleY);
        } else if (endUp) {
            y2 = Y(e.EndY, base - 10 * (t + 6));
            x2 += R(24 * scale);
        } else {
            y2 = Y(e.EndY, base - 10 * t);
            x2 += R(10 * scale);
        }
    } else {
        if (startUp) {
            y1 = Y(e.StartY, base - 10 * s + 20);
        } else {
            y1 = Y(e.StartY, base - 10 * (atHead ? s - 1 : s - 6) + 20);
            x1 -= R(7 * scaleY);
        }
        if (endUp) {
            y2 = Y(e.EndY, base - 10 * t + 20);
            x2 += R(10 * scaleY);
        } else {
            y2 = Y(e.EndY, base - 10 * (atHead ? t - 1 : t - 6) + 20);
            x2 += R(12 * scaleY);
        }
    }
    TSlurControl k{slur.BowP1X, slur.BowP1Y, slur.BowP2X, slur.BowP2Y, slur.AnkerP1X, slur.AnkerP1Y,
                   slur.AnkerP2X, slur.AnkerP2Y, above, slur.TickDelta, t};
    DrawSlurCurve(c, k, x1, y1, x2, y2, scale, scaleY, colour, marked, points);
}

void DrawNoteSlur(TQOR_Canvas& c, const TSlurNote& note, int y0, int x2, int endStep, int endStem, int keyType,
                  bool alternate, double scale, TColor colour, bool flip, int shift, bool small)
{
    if (scale <= 0)
        return;
    const double sy = small ? 0.7 * scale : scale;
    // On the tablature u is negative, so a higher string number lies further down, 25 units per
    // string.
    const int base = alternate ? -40 : StaffBase(keyType);
    const int u = alternate ? -25 : 10;
    const int gap = alternate ? 8 : -2;
    const int far = alternate ? 25 : 19;
    const int startStep = note.SamePitch ? endStep : note.StartStep;
    int x1 = note.StartX;
    if (shift == 1 || shift == -1) {
        x1 += R(26 * shift * scale);
        x2 += R(26 * shift * scale);
    } else if (shift != 0) {
        x1 += R(shift * scale);
        x2 += R(shift * scale);
    }
    const bool endUp = StemIsUp(endStem);
    bool above = note.Above;
    int y1, y2;
    if (above) {
        y1 = y0 + R((base - u * startStep + gap) * sy);
        // With the end stem up, the end is raised seven steps, and moved further right below.
        y2 = y0 + R((base - u * (endUp ? endStep + 7 : endStep) + gap) * sy);
        x2 += R((endUp ? 36 : 12) * scale);
    } else {
        y1 = y0 + R((base - u * startStep + far) * sy);
        y2 = y0 + R((base - u * (endUp ? endStep : endStep - 7) + far) * sy);
        x2 += R(12 * scale);
    }
    // Swaps the offset of one side for that of the other: on a normal staff both ends move 19 + 2
    // = 21 units. The stem allowance already in y2 is kept.
    if (flip) {
        const int move = R((far - gap) * sy);
        y1 += above ? move : -move;
        y2 += above ? move : -move;
        above = !above;
    }
    // The user offsets stay 0, and no handles are drawn.
    TSlurControl k;
    k.Above = above;
    k.EndStep = endStep;
    DrawSlurCurve(c, k, x1, y1, x2, y2, scale, sy, colour, false, nullptr);
}
