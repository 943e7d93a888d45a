/*
 * Draws plain bar lines and the symbols attached to them at a place worked out by the caller.
 * DrawBarSymbol first sets pen and brush and lays down the thick bar for the codes that have one,
 * then a switch adds thin strokes, dots, brackets or text. Thin strokes go through DrawBarLine,
 * brackets through EndingLines. Most horizontal distances follow the full zoom, while z2 also
 * shrinks small symbols. The canvas keeps the last font, pen and brush that were set.
 */
#include "engraving/BarGlyphs.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"

namespace {

constexpr double SmallFactor = 0.7;
constexpr TColor MarkerPen = 0x0000FF;
constexpr TColor MarkerBrush = 0xC0C0C0;
constexpr int MarkerChar = 160;
constexpr int TabKeyType = 11;
constexpr int GrandKeyType = 1;
const QString RepeatDot = QStringLiteral("~");

int BarGlyphsT(double v) { return TruncToInt(v); }
int BarGlyphsR(double v) { return RoundHalfEven(v); }

int BarWidth(const TGlyphContext& g, double factor) { return BarGlyphsR(g.BarLW * factor); }

// The lower staff's dot of a staff with tablature below, by string count.
bool TabStaffDotOffset(int strings, int& offset)
{
    if (strings < 1 || strings > 8)
        return false;
    // Two string counts share each offset: 1 and 2 give -40, 3 and 4 give -15, 5 and 6 give 10, 7
    // and 8 give 35. Other counts yield false and the second dot is left out.
    constexpr int Offsets[4] = {-40, -15, 10, 35};
    offset = Offsets[(strings - 1) / 2];
    return true;
}

// Draws the dots for the upper staff and, on two-staff kinds, again for the lower one. The symbol
// font's own size serves normal symbols; small ones take theirs from the main font.
void RepeatDots(TQOR_Canvas& c, const TGlyphContext& g, const TBarSymbolPlace& p, int dx, bool small, double z2,
                TColor colour, int keyType)
{
    c.SetFontSetting(g.SymbolFont);
    if (small)
        c.SetFontSize(BarGlyphsR(g.MainFont.Size * g.MainFont.Scale * SmallFactor));
    c.SetFontColor(colour);
    int dy = p.Y + BarGlyphsT(56 * z2);
    const int n = p.StringCount;
    // Moves the dots to suit the number of tablature lines. For 6 strings at z2 = 1 the shift is
    // 125 - (75 + 40), so they sit 10 units lower.
    if (keyType == TabKeyType && n > 0)
        dy = dy + BarGlyphsT(25 * (n - 1) * z2) - BarGlyphsT((25 * (n / 2) + 40) * z2);
    c.TextOut(dx, dy, RepeatDot);
    int o = 0;
    if (keyType == GrandKeyType)
        c.TextOut(dx, dy + p.SecondStaffOffset - BarGlyphsT(80 * z2), RepeatDot);
    else if ((keyType == 9 || keyType == 10) && TabStaffDotOffset(n, o))
        c.TextOut(dx, dy + p.SecondStaffOffset + BarGlyphsT(o * z2), RepeatDot);
}

void EndingLines(TQOR_Canvas& c, const TGlyphContext& g, int x, int by, int length, double z2, TColor colour,
                 bool hookLeft, bool hookRight)
{
    // The width is kept at 1 or more, so the lines do not vanish at small zooms.
    const int w = std::max(1, BarGlyphsR(g.LineW * z2));
    // Hooks point downwards from the bracket line, as y grows down the page.
    const int hook = BarGlyphsT(50 * z2);
    if (hookLeft)
        c.DrawLineWidth(x, by, x, by + hook, colour, w);
    c.DrawLineWidth(x, by, x + length, by, colour, w);
    if (hookRight)
        c.DrawLineWidth(x + length, by, x + length, by + hook, colour, w);
}

} // namespace

void DrawBarLine(TQOR_Canvas& c, int x, int top, int width, TColor colour, int bottom)
{
    c.SetPenColor(colour);
    // A filled rectangle gives the exact width; the pen width of 0 goes with it and is set back to
    // 1 for the thin form.
    if (width > 1) {
        c.SetBrush(bsSolid, colour);
        c.SetPenWidth(0);
        c.Rectangle(x, top, x + width, bottom);
        return;
    }
    c.SetPenWidth(1);
    c.MoveTo(x + 1, top);
    c.LineTo(x + 1, bottom);
}

void DrawBarSymbol(TQOR_Canvas& c, const TGlyphContext& g, const TBarSymbolPlace& p, bool small,
                   const QString& fontName, double zoom, TColor colour, int keyType, int code)
{
    const double z2 = small ? zoom * SmallFactor : zoom;
    const int x = p.X;
    const auto stroke = [&](int sx, int width) { DrawBarLine(c, sx, p.Top, width, colour, p.Bottom); };
    c.SetBrush(bsSolid, colour);
    c.SetPen(0, 0, colour);
    // The thick bar is 11 units wide and reaches one unit past the bar line at both ends. It
    // relies on the brush and pen set just above, so it must come before the code below changes
    // them.
    if (code == scRepeatStart || code == scRepeatEnd || code == scFinalBar)
        c.Rectangle(x, p.Top - BarGlyphsT(zoom), x + BarGlyphsT(11 * zoom), p.Bottom + BarGlyphsT(zoom));
    c.SetBkMode(1);
    c.SetTextAlign(TA_BASELINE);
    const int barWidth = BarWidth(g, zoom);
    const int by = p.Y + p.BracketHeight;
    switch (code) {
    case scCircleA:
    case scCircleB:
        GlyphSetup(c, g.MainFont, small, colour, false);
        c.TextOut(x, by, QStringLiteral("o"));
        break;
    // From left to right: thick bar at x, thin stroke at x + 20, dots at x + 29.
    case scRepeatStart:
        stroke(x + BarGlyphsT(20 * zoom), barWidth);
        RepeatDots(c, g, p, x + BarGlyphsT(29 * zoom), small, z2, colour, keyType);
        break;
    // The mirror image: dots at x - 28, thin stroke at x - 13, then the thick bar at x.
    case scRepeatEnd:
        stroke(x - BarGlyphsT(13 * zoom), barWidth);
        RepeatDots(c, g, p, x - BarGlyphsT(28 * zoom), small, z2, colour, keyType);
        break;
    case scDoubleBar: stroke(x - BarGlyphsT(13 * zoom), barWidth); break;
    // Only this stroke takes its width from z2, so it gets thinner for small symbols.
    case scFinalBar: stroke(x - BarGlyphsT(13 * zoom), BarWidth(g, z2)); break;
    case scFirstEnding:
    case scSecondEnding:
    case scEndingBracket: {
        // All but the first ending start 8 units further right, which leaves a gap after a bracket
        // that ends at x. The length shrinks by the same amount, so the right end stays at x +
        // BracketLength.
        const int shift = code == scFirstEnding ? 0 : BarGlyphsR(8 * zoom);
        const int bx = x + shift;
        EndingLines(c, g, bx, by, p.BracketLength - shift, z2, colour, true, false);
        if (code == scEndingBracket)
            break;
        c.SetFontDefaultCharset(fontName, BarGlyphsR(30 * z2), colour, 1);
        c.SetTextAlign(TA_BASELINE);
        c.TextOut(bx + BarGlyphsT(10 * zoom), by + BarGlyphsT(38 * z2),
                  code == scFirstEnding ? QStringLiteral("1.") : QStringLiteral("2."));
        break;
    }
    // A bracket that runs over several bars is pieced together: the opening codes hook at the
    // left, this one is a bare line, and scEndingClose hooks at the right.
    case scEndingLine: EndingLines(c, g, x, by, p.BracketLength, z2, colour, false, false); break;
    case scEndingClose: EndingLines(c, g, x, by, p.BracketLength, z2, colour, false, true); break;
    case scMarkedBar:
        stroke(x - BarGlyphsT(13 * zoom), barWidth);
        c.SetFontSetting(g.SymbolFont);
        // The size is read back from the symbol font just set, so the two calls must keep this
        // order.
        c.SetFontSize(BarGlyphsR(c.GetFontSize() * 0.9));
        c.SetFontColor(colour);
        c.SetBkMode(1);
        c.TextOut(x - BarGlyphsT(28 * zoom), p.Y + BarGlyphsT(75 * zoom), QStringLiteral("c"));
        break;
    case scBoxedMarker:
    case scBoxedMarkerB: {
        // The marker has fixed colours and ignores the colour passed in. Its box is 42 units
        // square, from 63 to 21 units above the staff's y.
        c.SetPenColor(MarkerPen);
        c.SetBrushColor(MarkerBrush);
        const TPoint box[4] = {{x, p.Y - BarGlyphsT(63 * zoom)},
                               {x, p.Y - BarGlyphsT(21 * zoom)},
                               {x + BarGlyphsT(42 * zoom), p.Y - BarGlyphsT(21 * zoom)},
                               {x + BarGlyphsT(42 * zoom), p.Y - BarGlyphsT(63 * zoom)}};
        c.Polygon(box, 3);
        // Pen and brush go back to 0 so that the marker colours do not carry over to later
        // drawing.
        c.SetPenColor(0);
        c.SetBrushColor(0);
        c.SetFontSetting(g.SymbolFont);
        c.SetFontSize(BarGlyphsR(c.GetFontSize() * SmallFactor));
        c.SetBkMode(1);
        c.TextOut(x, p.Y - BarGlyphsT(20 * zoom), GlyphText(MarkerChar));
        break;
    }
    default: break;
    }
}
