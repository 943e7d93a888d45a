/*
 * Draws one articulation mark for entry i of a note group, placed from the stem tip or from the
 * steps of the notes. Codes 18 to 21 go to DrawStrokes and codes from 22 to DrawStemTremolo; the
 * lower ones become a single glyph above or below. Horizontal offsets of the tremolo forms scale
 * with the full zoom, while vertical ones use a factor reduced to 0.7 for small notes.
 */
#include "engraving/Articulations.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"

#include "MusicGlyphs.h"

namespace {

int T(double v) { return TruncToInt(v); }
int R(double v) { return RoundHalfEven(v); }

bool IsSmallMark(int code) { return code == 3 || code == 7; }
bool IsTallMark(int code) { return (code >= 8 && code <= 13) || code == 16 || code == 17; }

int TremoloExtra(int groupKind, bool up)
{
    if (groupKind == 10 || groupKind == 13)
        return up ? 2 : 6;
    if (groupKind >= 19 && groupKind <= 24)
        return up ? 14 : 18;
    return 0;
}

// Draws code - 17 slanted bars, from one for code 18 to four for code 21. They are stacked from
// near the stem tip towards the notes. With the stem up, code 20, no extra and q = 1 they start at
// tip + 18, tip + 30 and tip + 42.
void DrawStrokes(TQOR_Canvas& c, const NoteGroupRecord& r, int i, int sx, int code, double h, double q, TColor colour)
{
    c.SetBrush(bsSolid, colour);
    const bool up = StemIsUp(r.StemCode[i]);
    const int tip = r.StemTipY[i];
    const int e = TremoloExtra(r.ValueCode, up);
    int x1, w, d;
    if (up) {
        x1 = sx + T(12.4 * h);
        const int lift = code <= 19 ? 24 : code == 20 ? 18 : 16;
        w = tip + T((e + lift) * q);
        d = code == 18 ? 0 : T(12 * q);
    } else {
        x1 = sx - T(15.5 * h);
        w = code <= 19 ? tip - T((e + 16) * q) : tip - T(10 * q);
        d = code == 18 ? 0 : -T(12 * q);
    }
    const int x2 = x1 + T(24.8 * h);
    for (int n = 0; n < code - 17; ++n, w += d) {
        // Each bar is 6 units thick and its right end lies 9 units higher than its left.
        const TPoint pts[4] = {{x1, w}, {x2, w - T(9 * q)}, {x2, w - T(3 * q)}, {x1, w + T(6 * q)}};
        c.Polygon(pts, 3);
    }
}

void DrawStemTremolo(TQOR_Canvas& c, const NoteGroupRecord& r, int i, int sx, double h, double q)
{
    const bool up = StemIsUp(r.StemCode[i]);
    const int tip = r.StemTipY[i];
    const int e = (r.ValueCode >= 19 && r.ValueCode <= 24) ? (up ? 18 : 14) : 0;
    const bool longValue = r.ElementKind[i] <= 8;
    int x, y;
    if (up) {
        x = sx + T((longValue ? 496.0 / 55 : 31.0 / 3) * h);
        y = tip + T((e + (longValue ? 38 : 44)) * q);
    } else {
        x = sx - T(496.0 / 29 * h);
        y = tip - T((e + (longValue ? 10 : 20)) * q);
    }
    c.TextOut(x, y, GlyphText(NoteGlyph::StemTremolo));
}

} // namespace

void DrawArticulation(TQOR_Canvas& c, const TGlyphContext& g, int staffY, const NoteGroupRecord& r, bool small,
                      double zoom, TColor colour, int keyType, int code, bool directionChange, int i)
{
    // Group entries count from 1, so index 0 is refused along with indexes past the record's
    // arrays.
    if (code <= 0 || i < 1 || i > MaxGroupItems || zoom <= 0)
        return;
    GlyphSetup(c, g.NoteFont, small, colour, false, TA_BASELINE);
    c.SetPenWidth(0);
    const double h = zoom;
    const double q = small ? zoom * 0.7 : zoom;
    int sx = r.X[i] + R(2 * h);
    if (code >= 18 && code <= 21) {
        DrawStrokes(c, r, i, sx, code, h, q, colour);
        return;
    }
    if (code >= 22) {
        DrawStemTremolo(c, r, i, sx, h, q);
        return;
    }
    // Tall marks need 10 more units when they stand below the staff or note; the placements above
    // do not use this.
    const int t = IsTallMark(code) ? T(10 * q) : 0;
    const bool smallMark = IsSmallMark(code);
    const TStaffKindRow& row = StaffKindGeometry(keyType);
    // One step up moves the position 10 units up the page, as y grows downwards.
    auto baseY = [&](int s) { return staffY + R((row.Y0 - 10 * s) * q); };
    const int tip = r.StemTipY[i];
    int y;
    if (StemIsUp(r.StemCode[i])) {
        if (directionChange) {
            // With directionChange the mark goes to the stem side, clear of the tip or of the
            // staff edge, whichever reaches further out.
            y = tip < staffY + T(8 * q) ? tip - T(10 * q) : staffY - T(10 * q);
        } else {
            if (r.ShiftedRight[i])
                sx += R(26 * q);
            const int s = r.BottomStep[i];
            const int b = baseY(s);
            // Inside the staff, small marks stay by the note and the others go to a fixed line
            // below. The odd and even offsets make neighbouring steps share a height: at q = 1,
            // steps 41 and 42 both give Y0 - 391.
            if (s > row.LedgerBelow + 2)
                y = smallMark ? b + T(((s & 1) ? 19 : 29) * q) : staffY + T(108 * q) + t;
            else
                y = smallMark ? b + T(20 * q) : b + T(26 * q) + t;
        }
    } else {
        if (directionChange) {
            y = tip > staffY + T(80 * q) ? tip + T(30 * q) + t : staffY + T(108 * q) + t;
        } else {
            if (r.ShiftedLeft[i])
                sx -= R(26 * q);
            const int s = r.TopStep[i];
            const int b = baseY(s);
            // Here the pairing is shifted by one: steps 42 and 43 both land at Y0 - 452.
            if (s < row.LedgerAbove - 3)
                y = smallMark ? b - T(((s & 1) ? 22 : 32) * q) : staffY - T(10 * q);
            else
                y = smallMark ? b - T(22 * q) : b - T(28 * q);
        }
    }
    // Codes 1 to 17 follow the glyph order, so code 1 is the Accent glyph itself.
    c.TextOut(sx, y, GlyphText(NoteGlyph::Accent + code - 1));
}
