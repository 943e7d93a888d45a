// Symbols that run over a length of time: wedges, octave and trill lines,
// plain, hooked and dashed lines, slides, vibrato lines, bends and the
// hammer-on and pull-off marks.

#include "engraving/ScoreSymbols.h"
#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoColl.h"
#include "song/TGraficCharCounter.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// T cuts toward zero while R rounds, so the two may differ by a pixel on the same product;
// swapping one for the other shifts a symbol against its neighbours.
int T(double v) { return TruncToInt(v); }
int R(double v) { return RoundHalfEven(v); }

// Bends and releases form two parallel blocks of five, in the same order of amounts; BendAmount
// relies on that. Numbers between the named codes reach the default branch of DrawLineSymbol and
// draw nothing.
enum TLineSymbolCode : int {
    lsOctave8va = 186,
    lsOctave15ma = 187,
    lsTrill = 188,
    lsArrow = 189,
    lsPlain = 190,
    lsHookStart = 191,
    lsHookEnd = 192,
    lsDashed = 193,
    lsDashedStop = 194,
    lsSlide = 195,
    lsVibrato = 196,
    lsVibratoB = 197,
    lsSlideText = 198,
    lsBendFirst = 200,
    lsBendLast = 204,
    lsReleaseFirst = 205,
    lsReleaseLast = 209,
    lsHammerOn = 222,
    lsPullOff = 223,
};

constexpr int OctaveLineIndent = 24;
constexpr int OctaveHookUpBelow = 60; // yPos beyond this: the line stands below the staff
constexpr uint16_t AlignCentreBaseline = TA_CENTER | TA_BASELINE;
constexpr uint16_t AlignCentreTop = TA_CENTER | TA_TOP;

void Line(TQOR_Canvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Needs at least one point, because the first is read before the loop tests for the end.
void Polyline(TQOR_Canvas& c, std::initializer_list<TPoint> points)
{
    auto p = points.begin();
    c.MoveTo(p->x, p->y);
    for (++p; p != points.end(); ++p)
        c.LineTo(p->x, p->y);
}

// Maps a bend and its matching release to the same text: 201 gives index 1 and 206 gives 6 % 5 =
// 1, both ",". Codes 203 and 208 give null, which DrawBend takes as the sign to write "full". The
// code must not lie below lsBendFirst, as a negative remainder would turn into a huge index.
const char* BendAmount(int code)
{
    static constexpr std::array<const char*, 5> Amounts{"+", ",", "-", nullptr, "-,"};
    return Amounts[std::size_t((code - lsBendFirst) % 5)];
}

bool IsRelease(int code) { return code >= lsReleaseFirst && code <= lsReleaseLast; }

} // namespace

int32_t TScoreBase::ClampToLine(int32_t tick) const
{
    if (!FCurrentLine)
        return tick;
    // std::clamp requires a lower bound no greater than the upper one. The inner max keeps that
    // true for a line whose EndTick lies before its StartTick; each tick then becomes StartTick.
    return std::clamp(tick, FCurrentLine->StartTick, std::max(FCurrentLine->StartTick, FCurrentLine->EndTick));
}

// The tip sits at x, y and the base lies to its right or left, so baseRight gives a head that
// points left. The length follows FScale but the half height follows the glyph scale of the bar
// pass.
void TScoreBase::DrawLineArrowHead(TQOR_Canvas& c, int32_t x, int32_t y, bool baseRight, TColor colour)
{
    c.SetBrush(bsSolid, colour);
    c.SetPenColor(colour);
    const int w = baseRight ? T(20 * FScale) : -T(20 * FScale);
    const int h = T(7 * FBarPass.GlyphScale);
    const std::array<TPoint, 4> p{{{x, y}, {x + w, y + h}, {x + w, y - h}, {x, y}}};
    c.Polygon(p, 3);
    c.SetBrushStyle(bsClear);
}

// Dashes are 15 units long at a pitch of 20, which leaves gaps of 5. The return value is the right
// edge of the last dash, which seldom equals x2; callers that attach something to the end must use
// it. With scale 1, x1 = 0, x2 = 100 and an indent of 24, count is 76 / 20 = 3, so four dashes
// start at 24, 44, 64 and 84, and 99 is returned.
int32_t TScoreBase::DrawDashedLine(TQOR_Canvas& c, int32_t x1, int32_t y, int32_t x2, bool indented, bool hookUp,
                                   bool endHook, TColor colour)
{
    const double F = FScale;
    const double G = FBarPass.GlyphScale;
    c.SetPen(std::max(1, R(F * FLineWidths.LineW)), psSolid, colour);
    c.SetBrush(bsSolid, colour);
    const int indent = indented ? T(OctaveLineIndent * F) : 0;
    const int step = T(20 * F);
    const int dash = T(15 * F);
    const int height = std::max(1, R(2 * F));
    // A line that hooks downward is raised by the indent, while one that hooks upward stays at y.
    // Without an indent both give the same row.
    const int rowY = hookUp ? y : y - indent;
    // The subtraction is done in 64 bits so that far apart ends cannot overflow. At a tiny scale
    // step truncates to 0; the test avoids dividing by it and leaves a single dash.
    int64_t count = step > 0 ? (int64_t(x2) - x1 - indent) / step : 0;
    int32_t x = x1 + indent;
    // A line running to the left is drawn from its left end instead, so the dashes still advance
    // to the right. From 100 to 20 without indent, count is -4, turned to 4, and the dashes start
    // at 20.
    if (count < 0) {
        count = -count;
        x = x2 + indent;
    }
    int32_t right = x;
    for (int64_t i = 0; i <= count; ++i) {
        c.Rectangle(x, rowY, x + dash, rowY + height);
        right = x + dash;
        x += step;
    }
    // The hook hangs on the last dash drawn rather than on x2, so no gap opens between them.
    if (endHook) {
        const int hx = right - R(G);
        const int hook = hookUp ? -T(10 * G) : T(10 * G);
        c.DrawLineWidth(hx, rowY + hook, hx, rowY - R(G), colour, R(3 * F));
    }
    c.SetBrushStyle(bsClear);
    return right;
}

// Gives the offset from the line's start to its label, near the middle of the line. Rightward
// lines get the label above and leftward ones below, which must match the text alignment DrawSlide
// chooses. From (0, 100) to (60, 20) with d = 10, hx is 30 and hy is 40, so sx = 6, sy = 8 and h =
// 5, giving dx = 24 and dy = -53.
void TScoreBase::SlideTextOffset(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t& dx, int32_t& dy)
{
    const double hx = std::abs(double(x1) - x2) / 2;
    const double hy = std::abs(double(y1) - y2) / 2;
    // Short, flat and upright lines take the level of the upper end when running right and of the
    // lower end when running left. Leaving here also keeps hy = 0 out of the division below, given
    // that d is not negative.
    if (d >= hx || d >= hy) {
        if (x1 < x2) {
            dx = R(hx);
            dy = y1 >= y2 ? y2 - y1 : 0;
        } else {
            dx = R(-hx);
            dy = y1 > y2 ? 0 : y2 - y1;
        }
        return;
    }
    const double a = std::atan(hx / hy);
    const int sx = R(std::sin(a) * d);
    const int sy = R(std::cos(a) * d);
    const int h = d / 2;
    if (x1 < x2 && y1 > y2) {
        dy = R(-(sy + hy + h));
        dx = R(hx - sx);
    } else if (x1 < x2) {
        dy = R(hy - sy - h);
        dx = R(sx + hx);
    } else if (y1 > y2) {
        dy = R(sy - hy);
        dx = R(-(sx + hx));
    } else {
        dy = R(sy + hy);
        dx = R(sx - hx);
    }
}

// The wave is a run of whole glyphs, one per 16 scaled units, so the rest of the length stays
// blank: 100 at scale 1 gives six glyphs. A line shorter than one wave draws nothing. The angle is
// in degrees, positive for a line that rises to the right.
void TScoreBase::DrawVibratoLine(TQOR_Canvas& c, int32_t x, int32_t y, int32_t length, int32_t angle, TColor colour)
{
    const int wave = R(16 * FScale);
    if (wave <= 0)
        return;
    const int n = length / wave;
    if (n <= 0)
        return;
    const TFontSetting& font = FGlyphContext.SymbolFont;
    c.RotatedTextOut(x, y, QString::fromStdString(font.Name), QString(n, QLatin1Char('v')), CanvasFontSize(font), angle,
                     colour);
}

// Without a main section the font set earlier stays in force, so callers must have chosen one
// beforehand.
void TScoreBase::UseSectionTextFont(TQOR_Canvas& c)
{
    const TPrintSectionData* section = MainSection();
    if (!section)
        return;
    const TSectionFont& f = section->FingerFont;
    c.SetFontName(QString::fromStdString(f.Name));
    c.SetFontSize(R(f.Size * FGlyphContext.MainFont.Scale * FBarPass.GlyphScale));
    c.SetFontStyle(f.Style);
    c.SetBkMode(1);
}

// Two cubic curves share one doubled control point at the height of the start: the first runs from
// start to end, the second returns the same way to close the figure. The control point lies
// sideways of the end by the height times tan 15°; a height of 40 gives k = 11.
void TScoreBase::DrawBendCurve(TQOR_Canvas& c, int32_t x0, int32_t y0, int32_t x3, int32_t y3, bool controlLeft)
{
    static const double Tan15 = std::tan(15.0 * std::numbers::pi / 180.0);
    const int k = R((double(y0) - y3) * Tan15);
    const int xc = controlLeft ? x3 - k : x3 + k;
    const std::array<TPoint, 7> p{{{x0, y0}, {xc, y0}, {xc, y0}, {x3, y3}, {xc, y0}, {xc, y0}, {x0, y0}}};
    c.FillBezierFigure(p, 6, 7);
}

// Here endX is the peak of the bend, not always its end. For a release the caller passes the
// middle of the span, and 2 * endX - startX mirrors the start to find where the curve comes down:
// a start of 100 and a peak of 130 end at 160.
void TScoreBase::DrawBend(TQOR_Canvas& c, uint8_t code, int32_t startX, int32_t foot, int32_t endX, TColor colour)
{
    const double F = FScale;
    const int top = foot - R(40 * F);
    c.SetPenWidth(std::max(1, R(F * FLineWidths.LineW)));
    c.SetFontSetting(FGlyphContext.MainFont);
    c.SetFontColor(colour);
    c.SetTextAlign(AlignCentreBaseline);
    c.TextOut(endX, top, QStringLiteral("/"));
    const bool release = IsRelease(code);
    if (release)
        c.TextOut(2 * endX - startX, foot, QStringLiteral("."));
    // A null amount means a full bend, written as a word in the tablature font. Without a main
    // section that word is left out but the curve is still drawn.
    if (const char* amount = BendAmount(code)) {
        c.TextOut(endX, top - R(3 * F), QString::fromLatin1(amount));
    } else if (const TPrintSectionData* section = MainSection()) {
        const TSectionFont& tab = section->TabFont;
        c.SetFont(QString::fromStdString(tab.Name), T(tab.Size * F), colour, tab.Style);
        c.TextOut(endX, top - R(3 * F), QStringLiteral("full"));
    }
    DrawBendCurve(c, startX, foot, endX - R(F), top + R(3.75 * F), true);
    if (release)
        DrawBendCurve(c, endX, top, 2 * endX - startX - R(F), foot - R(3.75 * F), false);
}

// Turns the symbol's tick and length into a start and an end on this line, sets the common font
// and pen, and hands over to the drawing for its code. Helpers may change font and alignment
// freely, as nothing is written with the common settings after them.
void TScoreBase::DrawLineSymbol(TQOR_Canvas& c, int32_t staffY, int32_t x, double G, int32_t lift,
                                TGraficCharCounter& symbol, int32_t partStart, int32_t lineX)
{
    if (!FCurrentLine || !FCurrentLine->BarInfos)
        return;
    const int code = symbol.GetKind();
    if (code < scCrescendo || code > lsPullOff)
        return;
    const double F = FScale;
    const TColor colour = symbol.Marked ? MarkedSymbolColour : FColorNotes;
    const int s = x + T(symbol.xDelta * F);
    const int y = staffY + T(symbol.yPos * G);
    const int32_t ownTick = CheckedAdd(partStart, symbol.Tick);
    // A symbol that lasts beyond the current line is cut at the line's last tick, so its end is
    // looked up among this line's bars.
    const int32_t endTick = ClampToLine(CheckedAdd(ownTick, symbol.LengthT));
    // The clamped end falls before the start if the symbol begins after the line's end or has a
    // negative length. It then ends at x, without the symbol's own xDelta.
    const int endX = endTick < ownTick ? x : T(FCurrentLine->BarInfos->SpanEndToX(endTick) * F) + lineX;

    c.SetFontSetting(FGlyphContext.SymbolFont);
    c.SetFontColor(colour);
    c.SetPen(std::max(1, R(FLineWidths.LineW * F)), psSolid, colour);
    c.SetBrushStyle(bsClear);
    // Dividing by the zoom stores a width that does not depend on it. The value is negative for a
    // symbol that runs to the left.
    const auto width = [&] { symbol.LayoutWork1 = T((endX - s) / FZoom); };
    // Slides, vibrato lines and the hammer-on marks start at the bar's lift.
    const int y1 = y + lift;
    // Val2 is read as a signed height of the far end relative to the start, so a negative value
    // makes the line rise.
    const int y2 = y1 + T(int32_t(symbol.Val2) * G);

    switch (code) {
    case scCrescendo:
        Line(c, s, y, endX, y + T(15 * G));
        Line(c, s, y, endX, y - T(15 * G));
        break;
    case scDecrescendo:
        Line(c, s, y + T(15 * G), endX, y);
        Line(c, s, y - T(15 * G), endX, y);
        break;
    case lsOctave8va:
    case lsOctave15ma: {
        c.SetBrushStyle(bsSolid);
        c.SetBkMode(1);
        // In SVG text a bare "<" would open a tag, so the character is written as a numeric entity
        // there.
        const bool svg = c.GetKind() == skSVG;
        c.TextOut(s, y,
                  code == lsOctave8va ? QStringLiteral(";")
                  : svg               ? QStringLiteral("&#60;")
                                      : QStringLiteral("<"));
        const bool below = symbol.yPos > OctaveHookUpBelow;
        // The row is shortened by 26 units at both ends, and DrawDashedLine adds its own indent of
        // 24, so the first dash starts 50 units after the sign.
        DrawDashedLine(c, s + T(26 * F), y, endX - T(26 * F), true, below, true, colour);
        break;
    }
    case lsTrill: DrawTrillLine(c, s, y, endX, G, colour); break;
    case lsArrow:
        Line(c, s, y, endX, y);
        DrawLineArrowHead(c, endX, y, s >= endX, colour);
        break;
    case lsPlain: Line(c, s, y, endX, y); break;
    case lsHookStart: Polyline(c, {{s, y + T(10 * G)}, {s, y}, {endX, y}}); break;
    case lsHookEnd: Polyline(c, {{s, y}, {endX, y}, {endX, y - T(10 * G)}}); break;
    case lsDashed: DrawDashedLine(c, s, y, endX, false, true, false, colour); break;
    case lsDashedStop: {
        const int r = DrawDashedLine(c, s, y, endX, false, true, false, colour);
        // Running right, the stop stands at the end of the last dash; running left, the dashes
        // start at endX, so the stop belongs there.
        const int rx = s < endX ? r : endX;
        c.DrawLineWidth(rx, y - T(10 * G), rx, y + T(7 * G), colour, R(3 * F));
        break;
    }
    case lsSlide:
    case lsSlideText: DrawSlide(c, code, s, y1, endX, y2, G); break;
    case lsVibrato:
    case lsVibratoB: DrawVibratoAlong(c, s, y1, endX, y2, colour); break;
    case lsHammerOn:
    case lsPullOff:
        Line(c, s, y1, endX, y2);
        UseSectionTextFont(c);
        c.TextOut(s, y1, code == lsHammerOn ? QStringLiteral("H") : QStringLiteral("P"));
        break;
    default:
        // A bend peaks at the end of its span and a release halfway, which leaves the second half
        // for the way down. The range check at the top keeps the code within a byte for the cast.
        if (code >= lsBendFirst && code <= lsBendLast)
            DrawBend(c, uint8_t(code), s, y1, endX, colour);
        else if (IsRelease(code))
            DrawBend(c, uint8_t(code), s, y1, s + (endX - s) / 2, colour);
        else
            return; // codes without a drawing keep their stored width
        break;
    }
    width();
}

void TScoreBase::DrawTrillLine(TQOR_Canvas& c, int32_t s, int32_t y, int32_t endX, double G, TColor colour)
{
    const double F = FScale;
    const QString start = QStringLiteral("=v");
    const int n = R(19 * F);
    // The wave count leaves room for the "tr." in front: with scale 1 and a span of 200, (200 -
    // 20) / 19 is 9, less 2 makes 7 waves. Testing n first avoids a division by zero at tiny
    // scales, and a span too short for one wave gets the compact sign alone.
    const int count = n < 1 ? 0 : (endX - s - R(20 * F)) / n - 2;
    if (count < 1) {
        c.TextOut(s, y, start);
        return;
    }
    // The waves need the symbol font and the alignment still in force, so they come before both
    // are changed for "tr.".
    c.TextOut(s + R(26 * F), y, QString(count, QLatin1Char('v')));
    if (const TPrintSectionData* section = MainSection())
        c.SetFont(QString::fromStdString(section->MFonts), R(28 * G), colour, fsItalic);
    c.SetTextAlign(AlignCentreBaseline);
    c.SetBkMode(1);
    c.TextOut(s + R(4 * F), y, QStringLiteral("tr."));
}

void TScoreBase::DrawSlide(TQOR_Canvas& c, int code, int32_t s, int32_t y1, int32_t endX, int32_t y2, double G)
{
    Line(c, s, y1, endX, y2);
    if (code != lsSlideText)
        return;
    UseSectionTextFont(c);
    // The label hangs below a line running left and stands on its baseline above one running
    // right, the same sides SlideTextOffset computes for.
    c.SetTextAlign(s >= endX ? AlignCentreTop : AlignCentreBaseline);
    int32_t dx = 0, dy = 0;
    SlideTextOffset(s, y1, endX, y2, T(10 * G), dx, dy);
    c.TextOut(s + dx, y1 + dy, QStringLiteral("SL"));
}

void TScoreBase::DrawVibratoAlong(TQOR_Canvas& c, int32_t s, int32_t y1, int32_t endX, int32_t y2, TColor colour)
{
    // Drawn from the left end; a vertical line from its lower end.
    const bool leftFirst = s <= endX;
    const TPoint a = leftFirst ? TPoint{s, y1} : TPoint{endX, y2};
    const TPoint b = leftFirst ? TPoint{endX, y2} : TPoint{s, y1};
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const int length = T(std::sqrt(dx * dx + dy * dy));
    if (length <= 0)
        return;
    // An upright line has no left end, so the larger y, the lower end, becomes the start and the
    // glyphs run upward at 90 degrees.
    if (dx == 0) {
        DrawVibratoLine(c, a.x, std::max(a.y, b.y), length, 90, colour);
        return;
    }
    // The length is truncated but cannot fall below the whole number |dy|, so the argument of asin
    // stays within 1. With dx = 30 and dy = -40 the length is 50 and the angle 53, positive
    // because y grows downward.
    const int angle = dy == 0 ? 0 : T(std::asin(std::abs(dy) / length) * 180.0 / std::numbers::pi);
    DrawVibratoLine(c, a.x, a.y, length, dy < 0 ? angle : -angle, colour);
}
