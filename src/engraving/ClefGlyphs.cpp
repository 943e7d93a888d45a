/*
 * Places key signatures, clef glyphs and brace arms on a canvas, with offsets given in layout
 * units and scaled by the zoom. Both drawing entry points call GlyphSetup first, because the
 * glyphs that follow are put out as text in that font and colour. The key signature picks a row
 * height by key type and a sign count by key code. The clef is chosen by key type alone, while the
 * brace is a filled Bezier figure scaled from one fixed outline.
 */
#include "engraving/ClefGlyphs.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"

#include "MusicGlyphs.h"

const std::array<TPoint, 25> BraceOutline{{
    {0, 0},        {114, -138},   {158, -191},   {175, -366},   {192, -541},   {96, -911},    {61, -1113},
    {20, -1355},   {26, -1583},   {71, -1766},   {120, -1973},  {217, -2113},  {323, -2157},  {184, -2054},
    {139, -1801},  {165, -1540},  {184, -1356},  {228, -1174},  {259, -991},   {297, -768},   {304, -535},
    {251, -350},   {207, -196},   {152, -139},   {0, 0},
}};

namespace {

// These must match the extreme point (323, -2157) of BraceOutline, since BraceArmPoints divides by
// them to scale the arm.
constexpr double BraceWidth = 323.0;
constexpr double BraceHeight = 2157.0;
constexpr int WideBraceHalfGap = 179;

int ClefGlyphsT(double v) { return TruncToInt(v); }
int ClefGlyphsR(double v) { return RoundHalfEven(v); }

// Signs of key codes 0-15: positive sharps, negative flats.
constexpr std::array<int, 16> KeySigns{0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, 5, -7};

bool IsBassLike(int keyType) { return keyType == 2 || keyType == 5 || keyType == 10; }
bool HasNoRowOffset(int keyType) { return keyType == 1 || keyType == 11 || keyType >= 13; }

int FlatRowOffset(int keyType)
{
    if (IsBassLike(keyType))
        return 75;
    if (HasNoRowOffset(keyType))
        return 0;
    switch (keyType) {
    case 6: return 65;
    case 7: return 45;
    case 8: case 12: return 60;
    default: return 55;
    }
}

// Kept apart from the flat rows because the two differ by key type without a common step: type 0
// has 29 against 55, but type 7 has 88 against 45.
int SharpRowOffset(int keyType)
{
    if (IsBassLike(keyType))
        return 49;
    if (HasNoRowOffset(keyType))
        return 0;
    switch (keyType) {
    case 6: return 39;
    case 7: return 88;
    case 8: case 12: return 31;
    default: return 29;
    }
}

void Put(TQOR_Canvas& c, int x, int y, int glyph) { c.TextOut(x, y, GlyphText(glyph)); }

void DrawClefGlyphs(TQOR_Canvas& c, int x, int y, double zoom, int keyType, int extra)
{
    const int h = y + ClefGlyphsT(120 * zoom);
    const int cx = x + ClefGlyphsR(14 * zoom);
    // Each offset is rounded on its own, so sums can differ from a single rounding: at zoom 0.7,
    // 14 and 18 give 10 + 13 = 23, while 32 gives 22.
    const auto z = [&](int v) { return ClefGlyphsR(v * zoom); };
    const auto tabHeight = [&](int v) { return ClefGlyphsT(v * zoom); };
    switch (keyType) {
    case 0: Put(c, cx, h - z(59), Glyph::TrebleClef); break;
    case 2: Put(c, cx, h - z(50), Glyph::BassClef); break;
    case 3:
        Put(c, cx, h - z(59), Glyph::TrebleClef);
        Put(c, cx + z(18), h + z(11), Glyph::ClefOctaveMark);
        break;
    case 4:
        Put(c, cx, h - z(59), Glyph::TrebleClef);
        Put(c, cx + z(26), h - z(154), Glyph::ClefOctaveMark);
        break;
    case 5:
        Put(c, cx, h - z(50), Glyph::BassClef);
        Put(c, cx + z(18), h - z(29), Glyph::ClefOctaveMark);
        break;
    case 6: Put(c, cx, h - z(41), Glyph::CClef); break;
    case 7: Put(c, cx, h - z(60), Glyph::CClef); break;
    case 8: Put(c, cx + z(10), h - z(38), Glyph::DrumClef); break;
    case 9: case 10: case 11:
        // The halving is integer division before the zoom applies. At zoom 1 an extra of 0 puts
        // the glyph 55 above h; an extra of 80 puts it 102 above for type 11 and 25 above for
        // types 9 and 10.
        if (extra < 70)
            Put(c, cx + z(10), h - tabHeight((extra + 110) / 2), Glyph::TabClefSmall);
        else if (keyType == 11)
            Put(c, cx + z(10), h - tabHeight((extra + 125) / 2), Glyph::TabClefLarge);
        else
            Put(c, cx + z(10), h + tabHeight((extra - 130) / 2), Glyph::TabClefLarge);
        break;
    default: break;
    }
}

} // namespace

void DrawKeySignature(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, bool small, TColor colour, double zoom,
                      int keyType, int keyCode)
{
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
    const int xs = x + ClefGlyphsT(10 * zoom);
    const bool natural = keyCode > 15;
    if (natural)
        keyCode -= 16;
    // Checked after the reduction by 16, so negative codes and codes above 31 draw nothing and
    // never index KeySigns.
    if (keyCode < 0 || keyCode > 15)
        return;
    // Code 18, for example, becomes 2, giving -5: five flat positions, drawn with the natural flag
    // set.
    const int signs = KeySigns[std::size_t(keyCode)];
    if (signs < 0)
        DrawKeyFlatsOnSurface(c, xs, y + ClefGlyphsT(FlatRowOffset(keyType) * zoom), -signs, zoom, !natural);
    else if (signs > 0) {
        const int rowY = y + ClefGlyphsT(SharpRowOffset(keyType) * zoom);
        if (keyType == 7)
            DrawKeySharpsAltOnSurface(c, xs, rowY, signs, zoom, !natural);
        else
            DrawKeySharpsOnSurface(c, xs, rowY, signs, zoom, !natural);
    }
}

std::array<TPoint, 25> BraceArmPoints(int x, int y, double zoom, int halfGap, int extra, int part, bool& drawn)
{
    std::array<TPoint, 25> pts{};
    drawn = halfGap > 0 && zoom > 0;
    if (!drawn)
        return pts;
    const auto nonZero = [](double v) { return v == 0.0 ? 0.1 : v; };
    const double vy = nonZero(BraceHeight / halfGap / zoom);
    // Kept real-valued: a whole-number divisor widens the arm at most zooms.
    const double vx = nonZero(BraceWidth / (halfGap > WideBraceHalfGap ? 24 : 20) / zoom);
    // Moves the arm left of x by its own width plus a gap of 3 units. At zoom 1 with a half gap of
    // 100 the shift is 3 + 20, so the tip lies at x - 23 and the outer end at x - 3.
    const int s = ClefGlyphsR(3 * zoom) + ClefGlyphsR(BraceWidth / vx);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const TPoint o = BraceOutline[i];
        pts[i].x = x + ClefGlyphsR(o.x / vx) - s;
        // Part 1 hangs the arm below y, its outer end at about y and its tip a half gap lower. Any
        // other part has the tip above y by the half gap less the extra, and the outer end at
        // about y + extra.
        pts[i].y = part == 1 ? y + ClefGlyphsR(o.y / vy) + ClefGlyphsT(halfGap * zoom)
                             : y - ClefGlyphsR((halfGap - extra) * zoom) - ClefGlyphsR(o.y / vy);
    }
    return pts;
}

void DrawClef(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, bool small, TColor colour, double zoom,
              int keyType, const TClefRequest& r)
{
    c.SetBrush(bsSolid, colour);
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
    if (r.DrawClef)
        DrawClefGlyphs(c, x, y, zoom, keyType, r.ExtraDistance);
    if (!r.DrawBrace)
        return;
    // Done after the clef is drawn, so that only the brace moves.
    if (r.BraceShift)
        x -= ClefGlyphsT((small ? 26 : 18) * zoom);
    bool drawn = false;
    const auto pts = BraceArmPoints(x, y, zoom, r.HalfGap, r.ExtraDistance, r.Part, drawn);
    if (!drawn)
        return;
    SetPenWidthNonZero(c, ClefGlyphsR(zoom));
    c.SetPenColor(colour);
    c.SetBrush(bsSolid, colour);
    c.FillBezierFigure(pts, int(pts.size()) - 1, int(pts.size()));
}
