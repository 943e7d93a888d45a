/*
 * Draws a tablature note as a fret number with its dots, slide origin and ornament, and separately
 * the stem and flag of a tablature chord. DrawTabFret packs position, font, head type and zoom
 * into a TTabPen, whose routines draw digits or a ring; the extents left and right of x go back to
 * the caller. The canvas keeps the font last set, so the steps of DrawTabFret set their own before
 * they write text.
 */
#include "engraving/TabNotes.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"

#include "MusicGlyphs.h"

#include <algorithm>

namespace {

int TabNotesT(double v) { return TruncToInt(v); }
int TabNotesR(double v) { return RoundHalfEven(v); }

bool IsDottedTabKind(int kind) { return kind == 3 || kind == 5 || kind == 6 || kind == 10 || kind == 16 || kind == 20; }
// TabOrnament has no entry for 9 to 16, so a note gets either a slide origin or an ornament glyph,
// never both.
bool IsSlide(int ornament) { return ornament >= 9 && ornament <= 16; }

// What the number routines of one note share.
struct TTabPen {
    TQOR_Canvas& C;
    const TGlyphContext& G;
    int X;
    int Baseline;
    int FontSize;
    TColor Colour;
    uint8_t Style;
    QString FontName;
    int HeadType;
    double Zoom;

    int Z(double v) const { return TabNotesT(v * Zoom); }

    void TabFont() const
    {
        C.SetFont(FontName, TabNotesR(FontSize * Zoom), Colour, Style);
        C.SetBrushStyle(bsSolid);
        C.SetTextAlign(TA_BASELINE);
        C.SetBkMode(1);
    }

    void DrawTabRing(int x) const
    {
        GlyphSetup(C, G.MainFont, false, Colour, false, TA_BASELINE);
        C.TextOut(x, Baseline - Z(8), GlyphText(Glyph::DiamondHead));
    }

    // A fret of one or two digits whose anchor lies offset left of x;
    // answers the left extent it used.
    int DrawTabNumber(int value, int offset, bool arrow) const
    {
        // Without a head neither digit, glyph nor arrow is drawn here, so the font is left alone,
        // but the extent is still worked out and returned.
        if (HeadType != ht_NoHead)
            TabFont();
        // Fret 12 at zoom 1 comes from DrawTabFret with offset -3: the 1 goes to X + 3 - 12 = X -
        // 9, the 2 to X + 3 + 4 = X + 7, and the extent is -3 + 12 = 9, which just reaches the
        // left digit.
        const int tens = value / 10;
        int extent = offset;
        if (tens >= 1 && HeadType != ht_Diamond && HeadType != ht_Harmonic && HeadType != ht_NoHead) {
            const int a = X - offset;
            C.TextOut(a - Z(tens == 1 ? 12 : 13), Baseline, QString::number(tens % 10));
            extent = offset + TabNotesR(12 * Zoom);
        } else if (tens == 0) {
            // A single-digit fret comes with offset 0 and moves 3 units right, so fret 7 also
            // lands at X + 7, where the ones digit of fret 12 stands. The extent keeps the offset
            // passed in.
            offset -= TabNotesR(3 * Zoom);
        }
        const int a = X - offset;
        if (HeadType == ht_NoHead)
            return extent;
        if (HeadType == ht_Diamond || HeadType == ht_Harmonic) {
            GlyphSetup(C, G.MainFont, false, Colour, false, TA_BASELINE);
            C.TextOut(a - Z(2), Baseline - Z(8),
                      GlyphText(HeadType == ht_Diamond ? Glyph::DiamondHead : Glyph::HarmonicHead));
        } else {
            C.TextOut(a + Z(4), Baseline, QString::number(value % 10));
        }
        if (arrow) {
            GlyphSetup(C, G.SymbolFont, false, Colour, false, TA_BASELINE);
            C.TextOut(a + Z(12), Baseline, GlyphText(SymbolGlyph::SlideArrow));
        }
        return extent;
    }
};

// Y is in unscaled units from the number's baseline, positive downwards; After puts the glyph
// right of the number instead of left.
struct TTabOrnament { int Glyph; bool After; int Y; };

// On false, out is left as it was, so test the result before reading it.
bool TabOrnament(int code, TTabOrnament& out)
{
    switch (code) {
    case 1: out = {NoteGlyph::ScoopUp, false, 6}; return true;
    case 2: out = {NoteGlyph::ScoopDown, false, -10}; return true;
    case 3: out = {NoteGlyph::Doit, true, 6}; return true;
    case 4: out = {NoteGlyph::ScoopUp, true, -10}; return true;
    case 5: out = {NoteGlyph::GlissandoUp, false, 8}; return true;
    case 6: out = {NoteGlyph::GlissandoDown, false, -12}; return true;
    case 7: out = {NoteGlyph::GlissandoDown, true, 6}; return true;
    case 8: out = {NoteGlyph::GlissandoUp, true, -10}; return true;
    case 17: out = {NoteGlyph::ShakeUp, false, 6}; return true;
    case 18: out = {NoteGlyph::ShakeDown, false, -10}; return true;
    case 19: out = {NoteGlyph::ShakeDown, true, 6}; return true;
    case 20: out = {NoteGlyph::ShakeUp, true, -10}; return true;
    default: return false;
    }
}

} // namespace

TTabExtents DrawTabFret(TQOR_Canvas& c, const TGlyphContext& g, int x, int staffY, int fontSize, TColor colour,
                        uint8_t fontStyle, const std::string& fontName, const TNoteHeadItem& item, double zoom,
                        int elementKind, int slideFrom, int stringIndex, int fret)
{
    TTabExtents ext;
    if (zoom <= 0)
        return ext;
    // Strings lie 25 units apart, counted from 0, with the baseline 12 units below the string's
    // own height: index 2 at zoom 1 gives staffY + 62.
    const TTabPen pen{c,
                      g,
                      x,
                      staffY + TabNotesT((25 * stringIndex + 12) * zoom),
                      fontSize,
                      colour,
                      fontStyle,
                      QString::fromStdString(fontName),
                      item.HeadType,
                      zoom};
    const bool noHead = item.HeadType == ht_NoHead;
    const bool dotted = IsDottedTabKind(elementKind);
    if (dotted && !noHead) {
        GlyphSetup(c, g.MainFont, false, colour, false, TA_BASELINE);
        c.TextOut(x + pen.Z(18), pen.Baseline - pen.Z(4), GlyphText(Glyph::Dot));
        if (elementKind == 5)
            c.TextOut(x + pen.Z(30), pen.Baseline - pen.Z(4), GlyphText(Glyph::Dot));
    }
    const bool narrow = fret < 10;
    const int N = g.DisplacedHeadRoom;
    const bool slide = IsSlide(item.Ornament);
    // The origin stands left of the note by DisplacedHeadRoom plus a few units, more when the new
    // fret has two digits and needs room itself. A negative slideFrom is an origin without a fret:
    // it gets a ring and no arrow.
    if (slide) {
        if (slideFrom < 0) {
            pen.DrawTabRing(x - TabNotesR((narrow ? N + 6 : N + 12) * zoom));
            ext.Left = TabNotesR((narrow ? N + 2 : N + 6) * zoom);
        } else if (slideFrom > 9) {
            ext.Left = pen.DrawTabNumber(slideFrom, TabNotesR((narrow ? N + 3 : N + 9) * zoom), true);
        } else {
            ext.Left = pen.DrawTabNumber(slideFrom, TabNotesR((narrow ? N + 5 : N + 13) * zoom), true);
        }
    }
    if (fret == -1) {
        pen.DrawTabRing(x + pen.Z(4));
        ext.Right = TabNotesR(26 * zoom);
        ext.Left = 0;
    } else {
        const int left = pen.DrawTabNumber(fret, narrow ? 0 : TabNotesR(-3 * zoom), false);
        // With a slide, the origin has already set the left extent, which must not shrink to that
        // of the fret itself.
        if (!slide)
            ext.Left = left;
        ext.Right = TabNotesR((fret == 1 ? 24 : 28) * zoom);
    }
    TTabOrnament o;
    if (!noHead && TabOrnament(item.Ornament, o)) {
        GlyphSetup(c, g.NoteFont, false, colour, false, TA_BASELINE);
        const int m = narrow ? 0 : 6;
        const int ox = o.After ? x + pen.Z(dotted ? 42 : 30) : x - pen.Z(m + 36);
        c.TextOut(ox, pen.Baseline + pen.Z(o.Y), GlyphText(o.Glyph));
    }
    return ext;
}

// The stem runs from beside the outer string to a tip outside the staff. At zoom 1, below 6
// strings with outerString 5, it goes from staffY + 140 to staffY + 162; above with outerString 0,
// from staffY - 15 to staffY - 40. Kind 1 has no stem.
void DrawTabStem(TQOR_Canvas& c, const TGlyphContext& g, int x, int staffY, TColor colour, double zoom, bool flag,
                 int kind, int stringCount, int outerString, int stemMode)
{
    if (zoom <= 0 || kind == 1)
        return;
    GlyphSetup(c, g.MainFont, false, colour, false, TA_BASELINE);
    auto Z = [&](double v) { return TabNotesT(v * zoom); };
    const int sx = x + TabNotesR(8 * zoom);
    const int width = std::max(1, TabNotesT(g.NeckLW * zoom));
    // Only beamed chords of these two kinds get a longer stem, by 15 or 30 units away from the
    // staff.
    const int e = flag ? 0 : kind == 19 ? Z(15) : kind == 22 ? Z(30) : 0;
    const bool below = stemMode == 1 || stemMode == 9 || stemMode == 10 || stemMode == 11;
    const int from = below ? staffY + Z(25 * outerString + 15) : staffY + Z(25 * outerString - 15);
    const int tip = below ? staffY + Z(25 * stringCount + 12) : staffY - Z(40);
    auto stem = [&](int sxx, int to) { c.DrawLineWidth(sxx, from, sxx, to, colour, width); };
    // These kinds get two parallel stems and no flag, whatever the flag argument says.
    if (kind == 3 || kind == 4 || kind == 7) {
        stem(sx, tip);
        stem(sx + TabNotesR(8 * zoom), tip);
        return;
    }
    const bool sixteenthOr32 = kind == 19 || kind == 22;
    // A dotted eighth carries the eighth flag on either side of the tablature.
    const bool eighth = kind == 10 || kind == 13;
    if (sixteenthOr32) {
        stem(sx, below ? tip + e : tip - e);
        if (flag) {
            const int glyph = below ? (kind == 19 ? Glyph::FlagSixteenthDown : Glyph::FlagThirtySecondDown)
                                    : (kind == 19 ? Glyph::FlagSixteenthUp : Glyph::FlagThirtySecondUp);
            c.TextOut(sx, tip + TabNotesR(40 * zoom), GlyphText(glyph));
        }
        return;
    }
    stem(sx, tip);
    if (eighth && flag) {
        if (below)
            c.TextOut(sx - TabNotesR(1 * zoom), tip + TabNotesR(30 * zoom), GlyphText(Glyph::FlagEighthDown));
        else
            c.TextOut(sx, tip + TabNotesR(45 * zoom), GlyphText(Glyph::FlagEighthUp));
    }
}
