/*
 * Draws rests on note, drum and tablature staves, and the digits or signs of a meter, as single
 * glyphs of the main font. Each drawing routine first sets up the canvas font, colour and baseline
 * alignment through GlyphSetup, then turns a numeric kind or code into glyph and offsets, and
 * places everything through Put. Offsets are written in units at scale 1 and go through TScaled,
 * while the x, y and endX passed in are used as they come. Note and drum rests end with an
 * optional ledger line; tablature rests have none.
 */
#include "engraving/RestGlyphs.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"

#include "MusicGlyphs.h"

#include <initializer_list>

namespace {

// Voice codes whose whole rest hangs a line higher.
constexpr std::initializer_list<int> HighWholeRestVoices{9, 10, 11, 13, 14, 15};
constexpr int SingleVoiceOffset = 9;

// Turns offsets at scale 1 into whole canvas units, either cut off or rounded. The two can differ
// by one: at scale 0.5, t(3) gives 1 but r(3) gives 2, so swapping them shifts glyphs.
struct TScaled {
    double Scale;
    int t(double v) const { return TruncToInt(v * Scale); }
    int r(double v) const { return RoundHalfEven(v * Scale); }
};

bool In(int v, std::initializer_list<int> set)
{
    for (int s : set)
        if (s == v)
            return true;
    return false;
}

bool IsWholeRest(int kind) { return kind == 0 || kind == 1; }
bool IsHalfRest(int kind) { return kind == 3 || kind == 4 || kind == 7; }

// Relies on the font, colour and alignment already set on the canvas, so GlyphSetup has to run
// before the first call.
void Put(TQOR_Canvas& c, int x, int y, int glyph) { c.TextOut(x, y, GlyphText(glyph)); }

// The rest's x on note and drum staves: a quarter of the span into it for a
// whole rest, a twentieth for the others, plus 3 units.
int RestX(int x, int endX, int kind, const TScaled& s)
{
    const int span = endX - x;
    // With a span of 200 at scale 1, a whole rest lands at x + 53 and any other at x + 13. The
    // span is not scaled again, only the 3 units are.
    return x + (IsWholeRest(kind) ? span / 4 : span / 20) + s.r(3);
}

// Dots at the same height after the glyph: one, or two for the
// double-dotted kinds.
void Dots(TQOR_Canvas& c, int y, std::initializer_list<int> xs)
{
    for (int x : xs)
        Put(c, x, y, Glyph::Dot);
}

// Adds a ledger line to whole and half rests when the voice is offset; shorter rests get none. The
// whole rest's line lies 12 units above the glyph's baseline, the half rest's directly on it.
void SecondVoiceLedger(TQOR_Canvas& c, const TGlyphContext& g, int kind, int xr, int yg, int voiceOffset,
                       TColor colour, const TScaled& s)
{
    if (voiceOffset == 0)
        return;
    if (IsWholeRest(kind))
        DrawRestLedgerLine(c, g, xr, yg, s.t(12), colour, s.Scale);
    else if (IsHalfRest(kind))
        DrawRestLedgerLine(c, g, xr, yg, 0, colour, s.Scale);
}

} // namespace

// xr, yg and d are already in canvas units; only the overhang (7 left, 32 right) and the line
// width are scaled here. A larger d moves the line up.
void DrawRestLedgerLine(TQOR_Canvas& canvas, const TGlyphContext& context, int xr, int yg, int d, TColor colour,
                        double scale)
{
    const TScaled s{scale};
    // Keeps the line visible at small scales, where the rounded width could drop to 0.
    const int width = std::max(1, RoundHalfEven(context.LineW * scale));
    canvas.DrawLineWidth(xr - s.t(7), yg - d, xr + s.t(32), yg - d, colour, width);
}

// The kind picks both glyph and dots: 0, 3, 6, 10, 16 and 20 carry one dot, 5 carries two, the
// rest none. Dots of the quarter and shorter rests hang from y0, not from the glyph's own
// baseline, so moving yg leaves them in place.
void DrawStaffRest(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, int kind, int endX, TColor colour,
                   int voiceCode, int firstVoiceCode, int voiceOffset, double scale, bool small)
{
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
    const TScaled s{scale};
    const int xr = RestX(x, endX, kind, s);
    const int y0 = y + s.t(80);
    int yg = y0 - s.t(3);
    switch (kind) {
    case 0:
        // For voice code 9 at scale 1 the rest sits at y + 32 and its dot at y + 2; for a voice
        // code outside the list, at y + 52 and y + 22.
        yg = y + (In(voiceCode, HighWholeRestVoices) ? s.r(32) : s.r(52));
        Put(c, xr, yg, Glyph::WholeRest);
        Dots(c, yg - s.t(30), {xr + s.t(14)});
        break;
    case 1:
        // The undotted rest compares with the first voice instead of the list: with firstVoiceCode
        // 2, only voice code 11 gets the higher place.
        yg = y + (voiceCode == firstVoiceCode + SingleVoiceOffset ? s.r(32) : s.r(52));
        Put(c, xr, yg, Glyph::WholeRest);
        break;
    case 3: case 4: case 7:
        yg = y + s.r(41);
        Put(c, xr, yg, Glyph::HalfRest);
        if (kind == 3)
            Dots(c, yg + s.t(10), {xr + s.t(20)});
        break;
    case 5: case 6: case 8: case 11:
        Put(c, xr, yg, Glyph::QuarterRest);
        if (kind == 5)
            Dots(c, y0 - s.t(29), {xr + s.t(14), xr + s.t(32)});
        else if (kind == 6)
            Dots(c, y0 - s.t(29), {xr + s.t(14)});
        break;
    case 10: case 13: case 18:
        yg = y0 - s.t(13);
        Put(c, xr, yg, Glyph::EighthRest);
        if (kind == 10)
            Dots(c, y0 - s.t(29), {xr + s.t(14)});
        break;
    case 16: case 19: case 21:
        Put(c, xr, yg, Glyph::SixteenthRest);
        if (kind == 16)
            Dots(c, y0 - s.t(29), {xr + s.t(18)});
        break;
    case 20:
        Put(c, xr - s.t(4), yg, Glyph::ThirtySecondRest);
        Dots(c, y0 - s.t(29), {xr + s.t(14)});
        break;
    case 22: Put(c, xr, yg, Glyph::ThirtySecondRest); break;
    // Unlisted kinds are drawn at x itself, without RestX's shift. Returning early loses no ledger
    // line, as these kinds never have one.
    default: Put(c, x, yg, Glyph::ThirtySecondRest); return;
    }
    SecondVoiceLedger(c, g, kind, xr, yg, voiceOffset, colour, s);
}

// Works like DrawStaffRest, but the heights also depend on the number of staff lines, with one and
// two lines sharing most offsets.
void DrawDrumRest(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, int kind, int endX, TColor colour,
                  int voiceCode, int voiceOffset, double scale, int lineCount, bool small)
{
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
    const TScaled s{scale};
    const bool few = lineCount <= 2;
    const int xr = RestX(x, endX, kind, s);
    const int y0 = y + (few ? s.t(52) : s.t(78));
    int yg = y0;
    switch (kind) {
    case 0: case 1:
        yg = y + (In(voiceCode, HighWholeRestVoices) ? s.r(32) : s.r(52));
        // Two and three lines override the voice's height, so there the voice code has no effect;
        // with one line or more than three it still decides.
        if (lineCount == 2)
            yg = y + s.r(12);
        else if (lineCount == 3)
            yg = y + s.r(52);
        Put(c, xr, yg, Glyph::WholeRest);
        if (kind == 0)
            Dots(c, yg, {xr + s.t(14)});
        break;
    case 3: case 4: case 7:
        yg = y + (lineCount == 1 ? s.r(21) : s.r(41));
        Put(c, xr, yg, Glyph::HalfRest);
        if (kind == 3)
            Dots(c, yg, {xr + s.t(14)});
        break;
    case 5: case 6: case 8: case 11: {
        Put(c, xr, yg, Glyph::QuarterRest);
        const int dotY = y0 - (lineCount == 2 ? s.t(20) : s.t(29));
        if (kind == 5)
            Dots(c, dotY, {xr + s.t(14), xr + s.t(32)});
        else if (kind == 6)
            Dots(c, dotY, {xr + s.t(14)});
        break;
    }
    case 10: case 13: case 18:
        yg = y0 - (few ? s.t(4) : s.t(11));
        Put(c, xr, yg, Glyph::EighthRest);
        if (kind == 10)
            Dots(c, y0 - (few ? s.t(24) : s.t(27)), {xr + s.t(14)});
        break;
    case 16: case 19: case 21:
        yg = few ? y0 + s.t(7) : y0;
        Put(c, xr, yg, Glyph::SixteenthRest);
        if (kind == 16)
            Dots(c, y0 - (few ? s.t(21) : s.t(27)), {xr + s.t(16)});
        break;
    case 20: case 22:
        yg = few ? y0 + s.t(6) : y0;
        Put(c, xr, yg, Glyph::ThirtySecondRest);
        if (kind == 20)
            Dots(c, y0 - (few ? s.t(21) : s.t(27)), {xr + s.t(17)});
        break;
    default: Put(c, x, y0, Glyph::ThirtySecondRest); return;
    }
    SecondVoiceLedger(c, g, kind, xr, yg, voiceOffset, colour, s);
}

// Places rests by voice: code 0 raised, code 1 lowered, any other in the middle. The size flag is
// ignored.
void DrawTabRest(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, int kind, int endX, TColor colour,
                 int voiceCode, double scale, bool /*small*/)
{
    GlyphSetup(c, g.MainFont, false, colour, false, TA_BASELINE);
    const TScaled s{scale};
    const int span = endX - x;
    const int xt = x + (IsWholeRest(kind) ? span / 4 : span / 20);
    // Baseline for the quarter and shorter rests. At scale 1 it is y - 15 for voice code 0, y + 60
    // for code 1 and y + 35 otherwise.
    const int ym = y + s.t(35) - (voiceCode == 0 ? s.t(50) : 0) + (voiceCode == 1 ? s.t(25) : 0);
    // Whole and half rests take a separate height for each voice, rounded instead of cut off.
    const auto byVoice = [&](int raised, int lowered, int middle) {
        return y + (voiceCode == 0 ? s.r(raised) : voiceCode == 1 ? s.r(lowered) : s.r(middle));
    };
    switch (kind) {
    case 0: case 1: {
        const int yg = byVoice(-38, 9, -13);
        Put(c, xt, yg, Glyph::WholeRest);
        if (kind == 0)
            Dots(c, yg + s.r(6), {xt + s.t(20)});
        break;
    }
    case 3: case 4: case 7: {
        const int yg = byVoice(-49, 26, 1);
        Put(c, xt, yg, Glyph::HalfRest);
        if (kind == 3)
            Dots(c, yg + s.r(6), {xt + s.t(20)});
        break;
    }
    case 5: case 6: case 8: case 11:
        Put(c, xt, ym, Glyph::QuarterRest);
        if (kind == 5)
            Dots(c, ym - s.r(25), {xt + s.t(15), xt + s.t(25)});
        else if (kind == 6)
            Dots(c, ym - s.r(25), {xt + s.t(15)});
        break;
    case 10: case 13:
        Put(c, xt, ym - s.t(8), Glyph::EighthRest);
        if (kind == 10)
            Dots(c, ym - s.r(25), {xt + s.t(15)});
        break;
    case 18: Put(c, xt, ym, Glyph::EighthRest); break;
    case 16: case 19:
        Put(c, xt, ym + s.r(3), Glyph::SixteenthRest);
        if (kind == 16)
            Dots(c, ym - s.r(25), {xt + s.t(18)});
        break;
    case 21: Put(c, xt, ym, Glyph::SixteenthRest); break;
    case 20:
        Put(c, xt, ym, Glyph::ThirtySecondRest);
        Dots(c, ym - s.r(25), {xt + s.t(15)});
        break;
    default: Put(c, x, ym, Glyph::ThirtySecondRest); break;
    }
}

// Codes 1 to 12 are drawn as numbers; the common and cut time codes are themselves the glyph to
// draw. Any other code, 0 included, draws nothing, though the canvas font has been set by then.
void DrawMeterGlyph(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, int code, double scale, TColor colour,
                    bool small)
{
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
    const TScaled s{scale};
    const int yd = y + s.t(105);
    // Counts on the digit glyphs following one another from Digit0.
    const auto digit = [&](int dx, int d) { Put(c, x + dx, yd, Glyph::Digit0 + d); };
    switch (code) {
    case 1: digit(s.t(5), 1); break;
    case 2: case 3: case 4: case 6: case 7: case 8: case 9: digit(0, code); break;
    case 5: digit(s.t(3), 5); break;
    case 10: case 11: case 12: {
        // Indexed by code - 10, since the second digits need different distances. Code 12 at scale
        // 1 puts the 1 at x - 10 and the 2 at x + 18.
        constexpr int SecondDigitX[3] = {24, 16, 18};
        digit(-s.t(10), 1);
        digit(s.t(SecondDigitX[code - 10]), code - 10);
        break;
    }
    case Glyph::CommonTime:
    case Glyph::CutTime: Put(c, x + s.t(12), y + s.t(45), code); break;
    default: break;
    }
}
