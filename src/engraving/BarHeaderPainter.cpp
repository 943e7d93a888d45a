/*
 * Paints a sample staff beginning onto the header's canvas: key name, staff lines, bar line and
 * bracket, clef, key signature and metre. The steps depend on their order, because each one passes
 * positions on to the next through R, S, F, L and o. It also changes the header itself: FKey may
 * be reset, and FTop and FLeft are moved along the way. Distances go through the header's V and H.
 */
#include "engraving/BarHeaderPainter.h"

#include "drawing/DrawHelpers.h"
#include "drawing/QorCanvas.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "song/NotationTables.h"

#include "MusicGlyphs.h"

void PaintBarHeader(TBarHeader& h)
{
    if (!h.FCanvas)
        return;
    TQOR_Canvas& c = *h.FCanvas;
    auto V = [&](double n) { return h.V(n); };
    auto H = [&](double n) { return h.H(n); };
    auto text = [&](int x, int y, const QString& s) { c.TextOut(h.FLeft + x, h.FTop + y, s); };
    auto glyph = [&](int x, int y, int code) { text(x, y, GlyphText(code)); };
    // Unlike text and glyph, this adds only FLeft; callers must pass y values that already include
    // FTop.
    auto line = [&](int x1, int y1, int x2, int y2) { c.DrawLine(h.FLeft + x1, y1, h.FLeft + x2, y2, 0); };

    // 1. key name
    c.SetBrushStyle(bsClear);
    c.SetBkMode(1);
    c.SetTextAlign(0);
    c.SetFontName(QStringLiteral("MS Sans Serif"));
    c.SetFontSize(V(8));
    c.SetFontStyle(fsBold);
    c.SetFontColor(0);
    // A key past the table falls back to 0, and the header keeps that value, so the lookups
    // further down see it too.
    if (h.FKey >= SignatureKeyCount)
        h.FKey = 0;
    int R;
    if (h.FShowKeyName) {
        R = H(90);
        text(0, V(28), QString::fromStdString(GetKeyName(h.FKey)));
    } else {
        R = V(570);
    }
    // 2. music font and the staff's top
    c.SetFontName(QStringLiteral("ZE6"));
    c.SetFontSize(V(12));
    c.SetFontStyle(0);
    const int kind = h.FClefKind;
    const bool overTab = kind == ck_TrebleOverTab || kind == ck_BassOverTab;
    // Two-staff kinds start 16 units higher to make room for the lower staff. FTop itself changes,
    // so everything after this moves along.
    if (ClefKindHasSecondStaff(kind))
        h.FTop -= V(16);
    // R is the right end of the staff lines, which grow by 47 units to hold the metre.
    if (h.FShowMetre)
        R += V(47);
    // S is where the lines counted by FStaffLines go. Above a tablature they lie 36 units lower,
    // and the five notation lines are added separately below.
    int S = overTab ? h.FTop + V(36) : h.FTop;
    // 3. staff lines
    int n = 5, d = V(6);
    switch (h.FStaffLines) {
    case 1: n = 1; break;
    case 2: n = 2; d = V(12); break;
    case 3: n = 3; d = V(12); break;
    case 4: n = 4; d = V(6); break;
    default: break;
    }
    if (n == 1)
        line(H(12), S + V(34), R, S + V(34));
    else
        for (int i = 0; i < n; ++i)
            line(H(12), S + V(28) + i * d, R, S + V(28) + i * d);
    // F and L are the upper and lower ends of the bar line when it does not run on to a
    // neighbouring row.
    const int F = h.FTop + V(28);
    int L = n == 1 ? h.FTop + V(40) : h.FTop + V(28) + (n - 1) * d;
    if (kind == ck_Grand) {
        for (int i = 0; i < 5; ++i)
            line(H(12), h.FTop + V(64) + i * V(6), R, h.FTop + V(64) + i * V(6));
        // On the grand staff the bar line reaches down to the last line of the lower staff, 64 + 4
        // * 6 = 88 units below FTop.
        L = h.FTop + V(64) + 4 * V(6);
    } else if (overTab) {
        for (int i = 0; i < 5; ++i)
            line(H(12), h.FTop + V(28) + i * V(6), R, h.FTop + V(28) + i * V(6));
        // From here on S serves as the top of the bar line and bracket, so it returns to the
        // header's top.
        S = h.FTop;
    }
    // 4. room at the left
    if (!h.FFlushLeft)
        h.FLeft += V(12);
    // 5. bar line and bracket
    if (h.FShowBarLine) {
        const int top = h.FBarLineToTop ? S : F;
        const int bottom = h.FBarLineToBottom ? h.FBottom : L;
        line(H(12), top, H(12), bottom);
        if (h.FBracketToTop || h.FBracketToBottom) {
            const int bt = h.FBracketToTop ? S : F;
            const int bb = h.FBracketToBottom ? h.FBottom : L;
            // The bracket is a filled strip that begins H(6) to the left of the bar line.
            DrawFilledRect(c, h.FLeft + H(12) - H(6), bt, RoundHalfEven(1.5 * h.FXScale), bb - bt, 0, 0, 1);
        }
    }
    // 6. clef
    const int x = H(16);
    // o shifts the key signature to suit the clef. It is subtracted from y, so the bass clef's
    // -V(6) moves the accidentals down by 6 units.
    int o = 0;
    switch (kind) {
    case ck_Treble: glyph(x, V(15), Glyph::TrebleClef); break;
    case ck_Grand: glyph(x, V(15), Glyph::TrebleClef); glyph(x, V(54), Glyph::BassClef); break;
    case ck_Bass: glyph(x, V(18), Glyph::BassClef); o = -V(6); break;
    case ck_TrebleOctaveDown:
        glyph(x, V(15), Glyph::TrebleClef);
        glyph(x + H(2), V(15) + V(21), Glyph::ClefOctaveMark);
        break;
    case ck_TrebleOctaveUp:
        glyph(x, V(15), Glyph::TrebleClef);
        glyph(x + H(5), V(15) - V(27), Glyph::ClefOctaveMark);
        break;
    case ck_BassOctaveDown: glyph(x, H(16), Glyph::BassClef); glyph(x, V(15) + V(15), Glyph::ClefOctaveMark); break;
    case ck_Alto: glyph(x, V(15) + V(6), Glyph::CClef); o = -V(3); break;
    case ck_Tenor: glyph(x, V(15), Glyph::CClef); o = V(2); break;
    // The drum clef is raised for staves with fewer lines, to stay centred on them.
    case ck_Drums: glyph(x, h.FStaffLines <= 2 ? V(10) : h.FStaffLines == 4 ? V(12) : V(15), Glyph::DrumClef); break;
    case ck_TrebleOverTab:
        glyph(x, V(15), Glyph::TrebleClef);
        glyph(x + H(2), V(15) + V(21), Glyph::ClefOctaveMark);
        glyph(x, V(62), Glyph::TabClefLarge);
        break;
    case ck_BassOverTab: glyph(x, V(18), Glyph::BassClef); glyph(x, V(62), Glyph::TabClefLarge); o = -V(6); break;
    case ck_Tab: glyph(x, V(15) + V(10), Glyph::TabClefLarge); break;
    default: break;
    }
    // 7. key signature, drawn twice
    const int acc = KeyAccidentalCount(h.FKey);
    // The accidentals' scale varies inversely with FXScale; the width reckoned for the metre below
    // uses the same 0.2 / FXScale and must change with it.
    const double ks = 0.2 / h.FXScale;
    if (ClefKindHasKeySignature(kind) && acc > 0) {
        for (int pass = 0; pass < 2; ++pass) {
            if (IsFlatKey(h.FKey)) {
                DrawKeyFlats(c, h.FLeft + H(36), h.FTop + V(14) - o, acc, ks, true);
                if (kind == ck_Grand)
                    DrawKeyFlats(c, h.FLeft + H(36), h.FTop + V(14) + V(43) - o, acc, ks, true);
            } else {
                o -= V(4);
                auto row = kind == ck_Tenor ? DrawKeySharpsAltPattern : DrawKeySharps;
                row(c, h.FLeft + H(36), h.FTop - o, acc, ks, true);
                if (kind == ck_Grand)
                    row(c, h.FLeft + H(36), h.FTop + V(42) - o, acc, ks, true);
            }
        }
    }
    // 8. metre
    if (!h.FShowMetre)
        return;
    // A metre symbol takes the place of the digits, and here it is drawn once, even on a grand
    // staff.
    if (h.FAllaBreve != 0) {
        glyph(H(36) + V(22), V(15), h.FAllaBreve == 1 ? Glyph::CutTime : Glyph::CommonTime);
        return;
    }
    int M = H(36);
    // Moves the metre past the key signature. Four accidentals at FXScale 1 take 3 * 26 * 0.2 =
    // 15.6, rounded to 16, plus H(4).
    if (kind < ck_Tab && kind != ck_Drums)
        M = H(36) + RoundHalfEven((acc - 1) * 26 * 0.2 / h.FXScale) + H(4);
    auto digits = [&](int dy) {
        const int lo = h.FTaktartLo;
        // Only 2, 4 and 8 are drawn as the lower number; for any other value the place stays
        // empty.
        if (lo == 2 || lo == 4 || lo == 8)
            glyph(M + H(4), V(22) + dy, Glyph::Digit0 + lo);
        const int hi = h.FTaktartHi;
        // A single digit stands at H(4), midway between the two places used for a pair. 12 is
        // drawn as 1 and 2; the split holds for 10 to 19.
        if (hi < 10) {
            glyph(M + H(4), V(10) + dy, Glyph::Digit0 + hi);
        } else {
            glyph(M, V(10) + dy, Glyph::Digit1);
            glyph(M + 2 * H(4), V(10) + dy, Glyph::Digit0 + (hi - 10) % 10);
        }
    };
    digits(0);
    // The lower staff starts 64 - 28 = 36 units below the upper one, hence the shift.
    if (kind == ck_Grand)
        digits(V(36));
}

// TBarHeader reaches the painter through this static pointer, so the model needs no link to the
// drawing code.
void InstallBarHeaderPainter() { TBarHeader::Painter = &PaintBarHeader; }

namespace {
// Whenever this unit is linked (every user of the glyph rows links it), the
// model paints through it without further set-up.
const bool PainterInstalled = (InstallBarHeaderPainter(), true);
} // namespace
