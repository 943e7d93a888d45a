/*
 * Places the bracket and number of a tuplet. DrawTripletBracket reads stem tips and head ends from
 * the group record, picks the side by the first item that takes part, and draws a flat or sloped
 * line; DrawRhythmTripletBracket needs only the X positions and works from fixed heights. In both,
 * the line is two strokes with a gap between them for the number. Canvas y grows downwards, so
 * higher on the page means a smaller value.
 */
#include "engraving/TripletBrackets.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"

#include <algorithm>

namespace {

int T(double v) { return TruncToInt(v); }
int R(double v) { return RoundHalfEven(v); }

bool TakesPart(const NoteGroupRecord& r, int i) { return r.EntryKind[i] == ekNote || r.EntryKind[i] == ekBeamRest; }

// Items of the record count from 1; both bracket functions check the range before they index it.
bool ValidRange(int first, int last) { return first >= 1 && last <= MaxGroupItems && first <= last; }

void DrawNumber(TQOR_Canvas& c, const TGlyphContext& g, const NoteGroupRecord& r, TColor colour, double zoom, int x,
                int y)
{
    c.SetFontDefaultCharset(QString::fromStdString(g.TextFontName), R(28 * zoom), colour, fsItalic);
    c.SetBkMode(1);
    c.SetTextAlign(TA_BASELINE | TA_CENTER);
    c.TextOut(x, y, QString::number(TupletNumber(r.TupletKind)));
}

} // namespace

int MinOf3(int a, int b, int c) { return std::min({a, b, c}); }
int MaxOf3(int a, int b, int c) { return std::max({a, b, c}); }

bool DrawTripletBracket(TQOR_Canvas& c, const TGlyphContext& g, int staffTopY, int staffBottomY, TColor colour,
                        double zoom, int keyType, bool flip, int last, int first, const NoteGroupRecord& r)
{
    if (zoom <= 0 || !ValidRange(first, last))
        return false;
    int lead = 0;
    for (int i = first; i <= last && !lead; ++i)
        if (TakesPart(r, i))
            lead = i;
    if (!lead)
        return false;
    const bool up = StemIsUp(r.StemCode[lead]) != flip;
    auto Z = [&](int v) { return R(v * zoom); };
    const int width = std::max(1, R(g.NeckLW * zoom));
    // The staff edge stands in for an end that takes no part. It is also where ymid starts, so a
    // flat line stays at least 20 units outside the staff.
    int ystart = up ? staffTopY - Z(20) : staffBottomY + Z(20);
    int yend = ystart, ymid = ystart;
    for (int i = first; i <= last; ++i) {
        if (!TakesPart(r, i))
            continue;
        const bool stemUp = StemIsUp(r.StemCode[i]);
        const int p = up ? (stemUp ? r.StemTipY[i] - Z(20) : r.HeadEndY[i] - Z(30))
                         : (stemUp ? r.HeadEndY[i] + Z(30) : r.StemTipY[i] + Z(20));
        if (i == first)
            ystart = p;
        if (i == last)
            yend = p;
        if (i != first && i != last && r.EntryKind[i] == ekNote && (up ? p < ymid : p > ymid))
            ymid = p;
    }
    const bool firstUp = TakesPart(r, first) && StemIsUp(r.StemCode[first]);
    const bool lastDown = TakesPart(r, last) && !StemIsUp(r.StemCode[last]);
    const int xstart = r.X[first] + (up && firstUp ? Z(27) : 0);
    const int xend = r.X[last] + (!up && lastDown ? 0 : Z(27));
    const int line = up ? MinOf3(ystart, ymid, yend) : MaxOf3(ystart, ymid, yend);
    const int outerEnd = up ? std::min(ystart, yend) : std::max(ystart, yend);
    const bool endsOutside = up ? outerEnd < ymid : outerEnd > ymid;
    // A slope needs ends at different heights and no rest in the beam. With three or more items
    // the outer end must also lie beyond ymid, or a middle note could reach through the line.
    const bool sloped = keyType != ck_Drums && ystart != yend && !r.RestInBeam && (r.Count < 3 || endsOutside);
    const int h = Z(10);
    const int half = (xend - xstart) / 2;
    // From 100 to 200 at zoom 1, half is 50 and segment 30: the strokes 100 to 130 and 170 to 200
    // leave 40 units for the number.
    const int segment = half - Z(20);
    int y;
    if (!sloped) {
        y = up ? line : line + Z(3);
        const int hook = up ? y + h : y - h;
        c.DrawLineWidth(xstart, y, xstart, hook, colour, width);
        c.DrawLineWidth(xend, y, xend, hook, colour, width);
        c.DrawLineWidth(xstart, y, xstart + segment, y, colour, width);
        c.DrawLineWidth(xend - segment, y, xend, y, colour, width);
    } else {
        // The slant is held to h by moving the inner end outwards, away from the notes: above the
        // staff, ends at 60 and 75 with h 10 become 60 and 70.
        if (up) {
            if (ystart > yend + h) ystart = yend + h;
            if (yend > ystart + h) yend = ystart + h;
        } else {
            if (ystart < yend - h) ystart = yend - h;
            if (yend < ystart - h) yend = ystart - h;
        }
        c.DrawLineWidth(xstart, ystart, xstart, ystart + h, colour, width);
        c.DrawLineWidth(xend, yend, xend, yend + h, colour, width);
        // Below the staff the line joins the lower ends of the hooks just drawn, so that they
        // point up to the notes.
        if (!up) {
            ystart += h;
            yend += h;
        }
        y = ystart + R((yend - ystart) / 2.0);
        const int w = std::max(1, xend - xstart);
        // Both strokes lie on one slanted line: ends at 60 and 70, 100 apart, with segment 30 give
        // a rise of 3, so they run 60 to 63 and 67 to 70.
        const int rise = R(double(yend - ystart) / w * segment);
        c.DrawLineWidth(xstart, ystart, xstart + segment, ystart + rise, colour, width);
        c.DrawLineWidth(xend - segment, yend - rise, xend, yend, colour, width);
    }
    DrawNumber(c, g, r, colour, zoom, xstart + half + Z(3), y + Z(12));
    return true;
}

// With bracket false only the number is drawn. Stem code 1 places it above the staff, where d
// plays no part; any other code places it below, 25 units down for each d: at zoom 1, d 6 gives y0
// = staffY + 179 and the number's baseline at staffY + 200.
void DrawRhythmTripletBracket(TQOR_Canvas& c, const TGlyphContext& g, int staffY, const NoteGroupRecord& r,
                              TColor colour, bool bracket, double zoom, int d, int stemCode, int last, int first)
{
    if (zoom <= 0 || !ValidRange(first, last))
        return;
    auto Z = [&](double v) { return T(v * zoom); };
    int y0, y1, numberY, xstart, xend;
    if (stemCode == 1) {
        y0 = staffY - Z(49);
        y1 = y0 + Z(10);
        numberY = y0 + Z(1) + (bracket ? R(3 * zoom) : 0);
        xstart = r.X[first] + Z(19);
        xend = r.X[last] + Z(22);
    } else {
        y0 = staffY + Z(25 * d + 29);
        y1 = y0 + Z(12);
        numberY = y0 + Z(21);
        xstart = r.X[first] + Z(9);
        xend = r.X[last] + Z(9);
    }
    const int half = (xend - xstart) / 2;
    if (bracket) {
        const int width = std::max(1, R(g.NeckLW * zoom));
        const int segment = half - Z(20);
        c.DrawLineWidth(xstart, y1, xstart, y0, colour, width);
        c.DrawLineWidth(xend, y0, xend, y1, colour, width);
        c.DrawLineWidth(xstart, y1, xstart + segment, y1, colour, width);
        c.DrawLineWidth(xend - segment, y1, xend, y1, colour, width);
    }
    DrawNumber(c, g, r, colour, zoom, xstart + half, numberY);
}
