/*
 * Gathers how far a chord's ledger lines reach and draws them, and draws the stem and flag of a
 * chord without a beam. CollectLedgerSteps passes each note to the record for above or below the
 * staff, and DrawLedgerLines later turns such a record into lines. The notes must come from the
 * highest down, each with the one before it, because the collectors recognise a second by
 * comparing neighbours. The stem part reads a NoteGroupRecord whose stem ends and direction are
 * already set.
 */
#include "engraving/LedgerLines.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"

#include "MusicGlyphs.h"

namespace {

int T(double v) { return TruncToInt(v); }
int R(double v) { return RoundHalfEven(v); }

// A small zoom must not round a pen to nothing: 0.3 rounds to 0 and is raised to 1.
int WidthAtLeast1(double v)
{
    const int w = R(v);
    return w < 1 ? 1 : w;
}

// Spans one line around the head column, widened by the head offsets: with none it runs from 6
// units left of X to 35 right, with left at -10 it starts 16 units left.
struct TLedgerPen {
    TQOR_Canvas& Canvas;
    int X;
    double Zoom;
    TColor Colour;
    int Width;
    void Line(int y, int left, int right) const
    {
        Canvas.DrawLineWidth(X + R((left - 6) * Zoom), y, X + T((right + 35) * Zoom), y, Colour, Width);
    }
};

void StoreOffset(int offset, int32_t& left, int32_t& right)
{
    if (offset > 0)
        right = offset;
    else if (offset < 0)
        left = offset;
}

// The outermost offsets only (the accordion layout).
void StoreExtremeOffset(int offset, LedgerLineRecord& r)
{
    if (offset > 0)
        r.FirstRight = offset;
    else if (offset < 0 && offset < r.FirstLeft)
        r.FirstLeft = offset;
}

// A nonzero FirstStep marks the record as begun. True means this note has just filled it and the
// collector is done; false leaves the record as it was, for the collector to extend.
bool StartRecord(LedgerLineRecord& r, int s, int o)
{
    if (r.FirstStep != 0)
        return false;
    r.FirstStep = s;
    if (r.Kind == 0)
        r.Kind = 1;
    StoreOffset(o, r.FirstLeft, r.FirstRight);
    return true;
}

void CollectAbove(LedgerLineRecord& r, int s, int o, const TLedgerNote* prev, int keyType, int stepOffset)
{
    if (StartRecord(r, s, o))
        return;
    if (keyType == ck_Accordion) {
        StoreExtremeOffset(o, r);
        return;
    }
    if (!prev || r.Kind != 1)
        return;
    const int ps = stepOffset + prev->Step;
    if (ps != s + 1 || prev->HeadOffset == o)
        return;
    // The top note already fixes how many lines there are, so only the widths change here. For a
    // second further down, the lines from SecondStep to the staff get their own width; at the top
    // note itself the first width grows. Either way Kind leaves 1, which ends the collecting
    // above.
    if (ps != r.FirstStep) {
        r.SecondStep = ps;
        r.Kind = 3;
        StoreOffset(prev->HeadOffset != 0 ? prev->HeadOffset : o, r.SecondLeft, r.SecondRight);
    } else {
        r.Kind = 2;
        StoreOffset(o, r.FirstLeft, r.FirstRight);
    }
}

void CollectBelow(LedgerLineRecord& r, int s, int o, const TLedgerNote* prev, int keyType, int stepOffset)
{
    if (StartRecord(r, s, o))
        return;
    if (keyType == ck_Accordion) {
        if (s < r.FirstStep) {
            r.FirstStep = s;
            StoreExtremeOffset(o, r);
        }
        return;
    }
    if (!prev)
        return;
    const int ps = stepOffset + prev->Step;
    if (r.Kind == 1) {
        if (s == ps - 1) {
            r.FirstStep = s;
            StoreExtremeOffset(o, r);
        } else if (o == 0) {
            // An unshifted head below shifted ones: the wide lines stop at FirstStep and others go
            // on to SecondStep. With B for LedgerBelow, heads at B-1, at B-2 shifted right by 10,
            // and at B-5 give FirstStep B-2, FirstRight 10, SecondStep B-5 and kind 2.
            if (r.FirstLeft == 0 && r.FirstRight == 0) {
                r.FirstStep = s;
            } else {
                r.Kind = 2;
                r.SecondStep = s;
            }
        } else {
            r.FirstStep = s;
            r.FirstRight = o;
        }
    } else if (r.Kind == 2 && r.FirstRight == o) {
        // This head has the offset of the first run, so both runs join into one that reaches down
        // to it.
        r.FirstStep = s;
        r.SecondStep = 0;
        r.Kind = 1;
    }
}

} // namespace

void DrawLedgerLines(TQOR_Canvas& c, const TGlyphContext& g, int x, int staffY, TColor colour, double zoom,
                     int keyType, bool above, const LedgerLineRecord& r)
{
    // An empty record (kind 0, first step 0) would otherwise read as a note
    // far below the staff and draw a ladder of lines.
    if (zoom <= 0 || r.Kind <= 0)
        return;
    const TStaffKindRow& row = StaffKindGeometry(keyType);
    const TLedgerPen pen{c, x, zoom, colour, WidthAtLeast1(g.LineW * zoom)};
    if (above) {
        int p = 0;
        if (r.Kind == 3) {
            // These p lines lie nearest the staff and are taken off the count n below. With
            // FirstStep 4 and SecondStep 1 above LedgerAbove, p is 1 and n is 4 / 2 + 1 - 1 = 2.
            p = (r.SecondStep - row.LedgerAbove) / 2 + 1;
            const int base = staffY + R((row.Y0 - 20 * (r.SecondStep / 2)) * zoom);
            for (int k = 1; k <= p; ++k)
                pen.Line(base + T((20 * k - 30) * zoom), r.SecondLeft, r.SecondRight);
        }
        const int n = (r.FirstStep - row.LedgerAbove) / 2 + 1 - p;
        const int base = staffY + R((row.Y0 - 20 * (r.FirstStep / 2)) * zoom);
        for (int k = 1; k <= n; ++k)
            pen.Line(base + T((20 * k - 30) * zoom), r.FirstLeft, r.FirstRight);
        return;
    }
    const int n = (row.LedgerBelow - r.FirstStep) / 2;
    const int base = staffY + T((row.Y0 - 20 * ((r.FirstStep - 1) / 2)) * zoom);
    for (int k = 0; k <= n; ++k)
        pen.Line(base - T((20 * k + 30) * zoom), r.FirstLeft, r.FirstRight);
    if (r.Kind == 2 || r.Kind == 3) {
        // Continues under the first run at the same spacing. With FirstStep 1 and SecondStep 4
        // below LedgerBelow, n is 0 (one line) and m is 2 - 1 = 1 (two more).
        const int m = (row.LedgerBelow - r.SecondStep) / 2 - (n + 1);
        for (int k = 0; k <= m; ++k)
            pen.Line(base + T((20 * k - 10) * zoom), r.SecondLeft, r.SecondRight);
    }
}

void DrawSingleStem(TQOR_Canvas& c, const TGlyphContext& g, const NoteGroupRecord& r, int i, double hs, double zoom,
                    TColor colour, bool small)
{
    if (i < 1 || i > MaxGroupItems || zoom <= 0 || hs <= 0)
        return;
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
    const int x = r.X[i];
    const int tip = r.StemTipY[i];
    const int width = WidthAtLeast1(g.NeckLW * zoom);
    // A kind in none of the three lists gets a stem without a flag. Whether the chord has a stem
    // at all is the caller's decision.
    const int kind = r.ElementKind[i];
    const bool eighth = kind == 10 || kind == 13 || kind == 18;
    const bool sixteenth = kind == 16 || kind == 19 || kind == 21;
    const bool thirtySecond = kind == 20 || kind == 22;
    if (StemIsUp(r.StemCode[i])) {
        // Since y grows downward, the 2 units added to the tip stop an up stem short of it and
        // carry a down stem past it.
        const int sx = x + R(26.3 * hs);
        c.DrawLineWidth(sx, r.HeadEndY[i], sx, tip + R(2 * hs), colour, width);
        const int fx = x + R(25.5 * hs);
        if (eighth)
            c.TextOut(fx, tip + R(60 * hs), GlyphText(Glyph::FlagEighthUp));
        else if (sixteenth)
            c.TextOut(fx, tip + R(68 * hs), GlyphText(Glyph::FlagSixteenthUp));
        else if (thirtySecond)
            c.TextOut(fx, tip + R(68 * hs), GlyphText(Glyph::FlagThirtySecondUp));
        return;
    }
    const int sx = x + R(0.7 * hs);
    c.DrawLineWidth(sx, r.HeadEndY[i], sx, tip + R(2 * hs), colour, width);
    const int fx = x - R(0.3 * hs);
    if (eighth)
        c.TextOut(fx, tip + R(18 * hs), GlyphText(Glyph::FlagEighthDown));
    else if (sixteenth)
        c.TextOut(fx, tip + R(22 * hs), GlyphText(Glyph::FlagSixteenthDown));
    else if (thirtySecond)
        c.TextOut(fx, tip + R(22 * hs), GlyphText(Glyph::FlagThirtySecondDown));
}

void CollectLedgerSteps(LedgerLineRecord& above, LedgerLineRecord& below, const TLedgerNote& note,
                        const TLedgerNote* previous, int keyType, int stepOffset)
{
    const int s = stepOffset + note.Step;
    const TStaffKindRow& row = StaffKindGeometry(keyType);
    // Steps between the two limits need no lines and leave both records alone.
    if (s >= row.LedgerAbove)
        CollectAbove(above, s, note.HeadOffset, previous, keyType, stepOffset);
    else if (s <= row.LedgerBelow)
        CollectBelow(below, s, note.HeadOffset, previous, keyType, stepOffset);
}
