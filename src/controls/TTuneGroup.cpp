/*
 * Paints a small staff with clef, key signature, metre, one note and a grouping text. The setters
 * store what to show and ask for a repaint; paintEvent wraps the widget's painter in a canvas and
 * PaintTo draws everything anew from the stored values. The parts depend on their order: the key
 * signature shifts the metre, the metre's x places the note and the grouping, and the staff's line
 * count decides where ledger lines begin.
 */
#include "controls/TTuneGroup.h"

#include "drawing/DrawHelpers.h"
#include "drawing/QorCanvas.h"

#include "base/CheckedMath.h"
#include "base/MusicTables.h"
#include "base/NotationCodes.h"

#include "MusicGlyphs.h"

#include <QPainter>

TTuneGroup::TTuneGroup(QWidget* parent) : QWidget(parent)
{
    resize(80, 80);
}

void TTuneGroup::SetAllValues(int key, bool showMetre, bool showKeySignature, int metreIndex, int staffLines,
                              int clefKind)
{
    FKey = key;
    FShowMetre = showMetre;
    FShowKeySignature = showKeySignature;
    FMetreIndex = metreIndex;
    FStaffLines = staffLines;
    FClefKind = clefKind;
    // An index outside the table keeps the numerator and denominator of the last valid one.
    if (metreIndex >= 0 && metreIndex < MeterListCount) {
        FTaktartHi = MeterList[metreIndex].Numerator;
        FTaktartLo = MeterList[metreIndex].Denominator;
    }
    update();
}

void TTuneGroup::SetDisplay(bool showKeyName, bool showClef, bool keepGrouping, bool showMetre, bool showKeySignature)
{
    FShowKeyName = showKeyName;
    FShowClef = showClef;
    // Without keepGrouping the text is lost, and SetTaktAufteilung has to set it again.
    if (!keepGrouping)
        FGrouping.clear();
    FShowMetre = showMetre;
    FShowKeySignature = showKeySignature;
    update();
}

// A note of -1 leaves out the head, the stem and the ledger lines.
void TTuneGroup::SetNote(int note, int headKind, int stemDown)
{
    FNote = note;
    FHeadKind = headKind;
    FStemDown = stemDown;
    update();
}

void TTuneGroup::SetAllaBreve(bool on, int kind)
{
    FAllaBreve = on;
    FAllaBreveKind = kind;
    update();
}

void TTuneGroup::SetTaktAufteilung(const QString& text)
{
    FGrouping = text;
    update();
}

namespace {

// Staff step of a MIDI note; pitch class 10 takes the A step (with a sign)
// where key signatures are shown, else the B step.
int StaffStepOf(int note, bool showKeySignature, bool* needsAccidental)
{
    // An octave counts seven steps. Note 60 gives 7 * 5 + 0 = 35, and note 61 gives the same step
    // with a sign. Note 70 gives 40 with a key signature and 41 without.
    const int octave = std::max(0, note / 12);
    // The remainder of a negative number is negative in C++; adding 12 keeps the table index
    // within 0 to 11.
    const int pc = ((note % 12) + 12) % 12;
    // The -1 is never read, as pitch class 10 is decided before the lookup.
    static const int degree[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, -1, 6};
    const int d = pc == 10 ? (showKeySignature ? 5 : 6) : degree[pc];
    if (needsAccidental)
        *needsAccidental = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
    return 7 * octave + d;
}

// The head glyph of a head type, and how far above the note's y it stands.
struct THeadGlyph { int code; int lift; };
// Code 0 means that no head is drawn, though the stem still is. An unknown type gets the black
// head.
THeadGlyph HeadGlyphOf(int headType)
{
    switch (headType) {
    case ht_Cross: return {Glyph::CrossHead, 2};
    case ht_Diamond: return {Glyph::DiamondHead, 2};
    case ht_Struck: return {Glyph::StruckHead, 2};
    case ht_Square: return {Glyph::SquareHead, 2};
    case ht_OpenTriangle: return {Glyph::TriangleHeadOpen, 2};
    case ht_OpenSlash: return {Glyph::SlashHeadOpen, 2};
    case ht_Round: return {Glyph::RoundHead, 2};
    case ht_OpenCross: return {Glyph::CrossHeadOpen, 2};
    case ht_LargeCross: return {Glyph::CrossHeadLarge, 2};
    case ht_Triangle: return {Glyph::TriangleHead, 3};
    case ht_CircledCross: return {Glyph::CircledCrossHead, 3};
    case ht_OpenDiamond: return {Glyph::DiamondHeadOpen, 3};
    case ht_Harmonic: return {Glyph::HarmonicHead, 3};
    case ht_NoHead: return {0, 0};
    default: return {Glyph::BlackHead, 0};
    }
}

} // namespace

// Goes by the stored setting, while PaintTo passes on whether the clef really shows a signature;
// for pitch class 10 the two can differ.
int TTuneGroup::NoteToStaffStep(bool* needsAccidental) const
{
    return StaffStepOf(FNote, FShowKeySignature, needsAccidental);
}

void TTuneGroup::PaintTo(TQOR_Canvas& c)
{
    const auto glyph = [&](int x, int y, int code) { c.TextOut(x, y, GlyphText(code)); };
    const auto line = [&](int x1, int y1, int x2, int y2) { c.DrawLine(x1, y1, x2, y2, 0); };
    c.SetBkMode(1);
    c.SetTextAlign(0);
    c.SetBrushStyle(bsClear);
    // 1. key name and the staff's length
    c.SetFontName(QStringLiteral("MS Sans Serif"));
    c.SetFontSize(8);
    c.SetFontStyle(fsBold);
    c.SetFontColor(0);
    // A key outside the table is drawn as key 0, so the lookups below stay in range.
    const int key = (FKey >= 0 && FKey < SignatureKeyCount) ? FKey : 0;
    // The right end of the staff lines: 570 without the key name, 90 with it, and 47 more for a
    // metre, so 137 with both.
    int R = 570;
    if (FShowKeyName) {
        c.TextOut(1, 32, QString::fromStdString(GetKeyName(key)));
        R = 90;
    }
    if (FShowMetre)
        R += 47;
    // The glyph codes below need this music font, so it must stay selected until the grouping
    // text.
    c.SetFontName(QStringLiteral("ZE6"));
    c.SetFontSize(14);
    c.SetFontStyle(0);
    // 2. staff lines
    const int kind = FClefKind & 0x7F;
    // Above a tablature the notation staff has five lines whatever FStaffLines says; that count
    // goes to the tablature below.
    const int n = (kind == ck_TrebleOverTab || kind == ck_BassOverTab) ? 5 : FStaffLines;
    // Limits for the ledger lines in step 6. T + 33 and B + 33 are the y of the first one above
    // and below: 22 and 58 here, one space of 6 outside the five lines from 28 to 52.
    int T = -11, B = 25;
    switch (n) {
    case 1: line(20, 34, R, 34); T = -5; B = 7; break;
    case 2: line(20, 28, R, 28); line(20, 40, R, 40); T = -5; B = 7; break;
    case 3: for (int y : {28, 40, 52}) line(20, y, R, y); T = -5; B = 7; break;
    case 4: for (int y : {28, 34, 40, 46}) line(20, y, R, y); T = -11; B = 19; break;
    default: for (int y = 28; y <= 52; y += 6) line(20, y, R, y); break;
    }
    // 3. clef
    int o = 0;
    if (kind == ck_Drums)
        o = 3;
    if (FShowClef) {
        switch (kind) {
        case ck_Treble: glyph(22, 10, Glyph::TrebleClef); break;
        case ck_Grand:
            glyph(22, 10, Glyph::TrebleClef);
            // The second staff lies 47 pixels below the first: its top line is at 75 instead of
            // 28, and its clef at 61 instead of 14.
            for (int y = 75; y <= 99; y += 6)
                line(20, y, R, y);
            glyph(22, 61, Glyph::BassClef);
            break;
        case ck_Bass: glyph(22, 14, Glyph::BassClef); break;
        case ck_TrebleOctaveDown: glyph(22, 10, Glyph::TrebleClef); glyph(24, 33, Glyph::ClefOctaveMark); break;
        case ck_TrebleOctaveUp: glyph(22, 10, Glyph::TrebleClef); glyph(29, -22, Glyph::ClefOctaveMark); break;
        case ck_BassOctaveDown: glyph(22, 14, Glyph::BassClef); glyph(24, 20, Glyph::ClefOctaveMark); break;
        case ck_Alto: glyph(22, 16, Glyph::CClef); break;
        case ck_Tenor: glyph(22, 10, Glyph::CClef); break;
        case ck_Drums: glyph(24, FStaffLines <= 2 ? 6 : FStaffLines == 4 ? 8 : 10, Glyph::DrumClef); break;
        case ck_TrebleOverTab:
        case ck_BassOverTab:
            if (kind == ck_TrebleOverTab)
                glyph(22, 10, Glyph::TrebleClef);
            else
                glyph(22, 14, Glyph::BassClef);
            // Draws one line more than FStaffLines: a value of 5 gives six lines, from 75 to 105.
            for (int i = 0; i < FStaffLines + 1; ++i)
                line(20, 75 + 6 * i, R, 75 + 6 * i);
            glyph(22, 72, Glyph::TabClefLarge);
            break;
        case ck_Tab: glyph(22, 20, Glyph::TabClefLarge); break;
        default: break;
        }
    }
    // 4. key signature; drum and tablature staves have none, for this
    // painting only (the setting stays for the next clef)
    const int acc = KeyAccidentalCount(key);
    const bool showKey = FShowKeySignature && ClefKindHasKeySignature(kind);
    if (showKey && acc > 0) {
        if (IsFlatKey(key)) {
            // The starting height follows the clef, since the same flats fall on other lines in
            // each.
            int y = 8;
            if (kind == ck_Bass || kind == ck_BassOctaveDown || kind == ck_BassOverTab)
                y = 15;
            else if (kind == ck_Alto)
                y = 12;
            else if (kind == ck_Tenor)
                y = 5;
            DrawKeyFlats(c, 44, y - o, acc, 0.3, true);
            if (kind == ck_Grand)
                DrawKeyFlats(c, 44, 61 - o, acc, 0.3, true);
        } else if (kind == ck_Tenor) {
            DrawKeySharpsAltPattern(c, 44, -o, acc, 0.3, true);
        } else {
            DrawKeySharps(c, 44, -o, acc, 0.3, true);
            if (kind == ck_Grand)
                DrawKeySharps(c, 44, 54 - o, acc, 0.3, true);
        }
    }
    // 5. metre
    int X = 44;
    if (FShowMetre) {
        // Each accidental after the first takes 0.3 * 26 = 7.8 pixels. Three of them move the
        // metre by 15.6, rounded to 16, from 44 to 60; with none it moves 8 to the left, into the
        // free space.
        if (showKey)
            X += RoundHalfEven(0.3 * 26 * (acc - 1));
        // A sign replaces the figures, and the numerator and denominator aren't looked at.
        if (FAllaBreve) {
            const int sign = FAllaBreveKind == 0 ? Glyph::CutTime : Glyph::CommonTime;
            glyph(X + 10, 10 - o, sign);
            if (kind == ck_Grand)
                glyph(X + 10, 60 - o, sign);
        } else {
            // Draws the metre for one staff; dy is 0 for the upper staff and 48 for the lower one
            // of a grand staff.
            auto digits = [&](int dy) {
                if (FTaktartLo == 2 || FTaktartLo == 4 || FTaktartLo == 8)
                    glyph(X + 7, o + 16 + dy, Glyph::Digit0 + FTaktartLo);
                if (FTaktartHi < 10) {
                    glyph(X + 7, o + 4 + dy, Glyph::Digit0 + FTaktartHi);
                } else if (dy == 0) {
                    glyph(X + 3, 4 - o, Glyph::Digit1);
                    // The leading 1 is fixed, so this serves 10 to 19: 12 becomes 1 and (12 - 10)
                    // % 10 = 2.
                    glyph(X + 11, 4 - o, Glyph::Digit0 + (FTaktartHi - 10) % 10);
                } else {
                    glyph(X + 3, o + 52, Glyph::Digit1);
                    glyph(X + 11, o + 52, Glyph::Digit0 + (FTaktartHi - 10) % 10);
                }
            };
            digits(0);
            if (kind == ck_Grand)
                digits(48);
        }
    }
    // 6. note
    if (FNote != -1) {
        bool needs = false;
        // Takes showKey, not the stored setting, so that the step agrees with the signature
        // painted above.
        const int step = StaffStepOf(FNote, showKey, &needs);
        // A step is 3 pixels, half the distance between two lines, and higher notes get a smaller
        // K. Note 60 has step 35 and K = 130 - 105 = 25.
        const int K = 130 - 3 * step;
        const THeadGlyph head = HeadGlyphOf(FHeadKind);
        if (head.code != 0)
            glyph(X + 24, K - head.lift, head.code);
        // The sign is a sharp in flat keys too, and is left out where no key signature is shown.
        const bool accidental = showKey && needs;
        if (accidental)
            glyph(X + 15, K + 6, Glyph::Sharp);
        // A stem down starts at the left of the head, a stem up ends at its right.
        if (FStemDown)
            line(X + 24, K + 33, X + 24, K + 53);
        else
            line(X + 32, K + 13, X + 32, K + 35);
        // Beside a sign the ledger lines start 10 pixels further left, so that they reach under
        // it.
        const int lx = accidental ? X + 12 : X + 22;
        // One ledger line for every 6 pixels past the limit, plus the first. On five lines, note
        // 60 with K = 25 gets one at y 58; note 57 with K = 31 gets (31 - 25) / 6 + 1 = 2, at 58
        // and 64. The division drops the remainder, so a note just beyond a ledger line adds none.
        if (K <= T)
            for (int i = 0; i < (T - K) / 6 + 1; ++i)
                line(lx, T + 33 - 6 * i, X + 36, T + 33 - 6 * i);
        else if (K >= B)
            for (int i = 0; i < (K - B) / 6 + 1; ++i)
                line(lx, B + 33 + 6 * i, X + 36, B + 33 + 6 * i);
    }
    // 7. grouping
    if (!FGrouping.isEmpty()) {
        // The grouping is ordinary text, so the music font has to be replaced first.
        c.SetFontName(QStringLiteral("Arial"));
        c.SetFontSize(12);
        c.SetFontStyle(fsBold);
        c.TextOut(X + 28, 31 - o, FGrouping);
    }
}

void TTuneGroup::paintEvent(QPaintEvent*)
{
    // Each object works on the one before it. They are destroyed in reverse order, so the painter
    // ends last.
    QPainter p(this);
    TQorDC dc(&p, 96);
    TScreen_Canvas c(&dc);
    PaintTo(c);
}
