// Staff headers: opening bar line, clefs, track name, key and time
// signature at the start of a line and where they change inside it.

#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "engraving/BarGlyphs.h"
#include "engraving/ClefGlyphs.h"
#include "engraving/RestGlyphs.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/NotationTables.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"

namespace {

constexpr int ScoreBaseHeaderTransparentBackground = 1;

constexpr uint8_t ClefTreble = 0, ClefBass = 2, ClefOctaveTreble = 3, ClefDrums = 8;
constexpr uint8_t DrumMapWithTrebleClef = 3;
constexpr int32_t TabLineDistance = 25;
constexpr int32_t StaffSpan = 80;
constexpr double ScoreBaseHeaderSmallFactor = 0.7;
constexpr uint8_t ScoreBaseHeaderNaturalsOf = 16;
constexpr int CommonTimeGlyph = 65, CutTimeGlyph = 66;
constexpr int ViewKindWithNames = 1;
constexpr int32_t AccordionMeterShift = 44;

enum TClefPart : int { cpSingle = 0, cpUpper = 1, cpLower = 2 };

int32_t ScoreBaseHeaderTrunc(double v) { return TruncToInt(v); }
int32_t ScoreBaseHeaderNearest(double v) { return RoundHalfEven(v); }

// Numerator lift a and denominator drop b of a tablature staff of n lines.
struct TTabMeterPlace {
    int32_t A, B;
};
// Indexed by line count minus 1. A is subtracted from y and B added to it, both scaled, so a
// negative B also lies above y: six lines give {48, 3}, the numerator at y - 48 and the
// denominator at y + 3 at scale 1.
constexpr TTabMeterPlace TabMeterPlaces[8] = {{106, -64}, {90, -48}, {80, -40}, {67, -27},
                                              {60, -10},  {48, 3},   {48, 28},  {22, 40}};

} // namespace

// Offsets are unscaled units multiplied by F. The opening bar line's lead shifts clefs only; key
// and time signature are placed from in.X or kx, so a change to the lead does not move them.
// Without a track nothing is drawn.
void TScoreBase::DrawStaffHeader(TQOR_Canvas &canvas, const TStaffHeaderInput &in)
{
    if (!in.Track)
        return;
    const TPrintTrackObject &pt = *in.Track;
    const double F = FScale;
    const int32_t h = ScoreBaseHeaderNearest(in.HeaderWidth * F);
    const int32_t y0 = CheckedAdd(in.Y, ScoreBaseHeaderTrunc((double(pt.yFirst) + in.Correction.yFirst) * F));
    const double second = double(pt.ySec) + in.Correction.ySec;
    const bool lineFirst = in.BarPosition == 0;

    const TStaffClefs clefs = StaffClefsAt(pt, in.Tick);
    const int c = clefs.Staff, c1 = clefs.Upper, c2 = clefs.Lower;
    const int32_t tabLines = TabLines(pt);
    const int32_t t = IsTabClef(c) ? (tabLines - 1) * TabLineDistance : 0;
    // F places things and g sizes glyphs: F = 1.0 on a track with small notes gives g = 0.7. The
    // lower half of a grand staff is offset by g for clef and key alike, which keeps the two
    // together.
    const double g = pt.SmallNote ? F * ScoreBaseHeaderSmallFactor : F;

    // Opening bar line.
    int32_t lead = 0;
    const TPrintSectionData *section = MainSection();
    const bool noteStaff = section && section->PrintTrackList && section->PrintTrackList->HasNoteStaff();
    // Inside a line the bar line comes with a drawn key, provided the section has a note staff;
    // ForceBarLine overrides both tests. Without a bar line, lead stays 0.
    if (in.ForceBarLine || (in.DrawKey && !lineFirst && noteStaff)) {
        lead = ScoreBaseHeaderTrunc(8 * F);
        DrawBarLine(canvas, in.X + lead, in.BarLineTop, ScoreBaseHeaderNearest(FGlyphContext.BarLW * F), FColorLines,
                    in.BarLineBottom);
    }

    if (in.DrawClef)
        DrawHeaderClefs(canvas, in, c, c1, c2, y0, lead, t, g);
    if (in.DrawName && (FViewMode == vkPage || FViewMode == ViewKindWithNames))
        DrawTrackName(canvas, in, c, y0, t);

    const int32_t s1 = LineLength(1), s2 = LineLength(2);
    // A line's first bar measures from the left edge. A later bar measures back from the header's
    // right edge, so key and time signature below subtract their own widths from kx.
    const int32_t kx = lineFirst ? in.X + ScoreBaseHeaderTrunc((s1 - 6) * F)
                                 : in.X + h - ScoreBaseHeaderTrunc((in.DrawClef ? 22 : 7) * F);

    // Key signature.
    uint8_t k = StaffKeyAt(pt, c, in.BarNumber);
    // Naturals that cancel the previous bar's key are requested by adding 16 to its index: old key
    // 3 becomes 19. StaffKeyAt also answers 0 for staves without keys, hence the StaffCarriesKey
    // test; without it they would end up with code 16.
    if (k == 0 && in.PreviousKeyBar >= 0 && StaffCarriesKey(pt, c))
        k = uint8_t(StaffKeyAt(pt, c, in.PreviousKeyBar) + ScoreBaseHeaderNaturalsOf);
    const int32_t kw = KeySignatureWidth(k);
    if (in.DrawKey) {
        int32_t keyX = kx;
        // Counted back from kx: with kw = 30, no adjustment and no time signature, the key starts
        // 49 units before it. A time signature adds s2, which keeps its room free to the right of
        // the key.
        if (!lineFirst)
            keyX = kx - ScoreBaseHeaderTrunc((double(kw) + in.KeyAdjust + 19 + (in.DrawMeter ? s2 : 0)) * F);
        else if (FViewMode == vkEndlessLine && !in.DrawMeter)
            keyX = ScoreBaseHeaderTrunc(10 * F);
        else if (!in.DrawClef)
            keyX = in.X + ScoreBaseHeaderTrunc(15 * F);
        if (k != 0 && c == KeyTypeGrand) {
            DrawKeySignature(canvas, FGlyphContext, keyX, y0, FSmallStaff, FColorNotes, g, ClefTreble, k);
            DrawKeySignature(canvas, FGlyphContext, keyX, y0 + ScoreBaseHeaderTrunc(second * g), FSmallStaff,
                             FColorNotes, g, ClefBass, k);
        } else if (k != 0) {
            DrawKeySignature(canvas, FGlyphContext, keyX, y0, FSmallStaff, FColorNotes, g, c, k);
        }
    }

    // Time signature.
    if (!in.DrawMeter || FViewMode == vkFixedStrip)
        return;
    // In a later bar with a key, scale 1 and the 22 units added below, this gives kx - s2 - 10 -
    // KeyAdjust. The key's width ends at kx - s2 - 19 - KeyAdjust, so 9 units remain between them;
    // change these constants together with those of keyX.
    int32_t mx = 0;
    if (lineFirst && in.DrawClef)
        mx = in.DrawKey ? kx + ScoreBaseHeaderTrunc((kw - 8) * F) : kx - ScoreBaseHeaderTrunc(3 * F);
    else if (lineFirst)
        mx = in.DrawKey ? in.X + ScoreBaseHeaderTrunc((kw + 6) * F) : in.X + ScoreBaseHeaderTrunc(3 * F);
    else
        mx = kx - ScoreBaseHeaderTrunc((double(s2) + (in.DrawKey ? 32 : 36) + in.KeyAdjust) * F);
    if (!(lineFirst && in.NoGap))
        mx += ScoreBaseHeaderTrunc(22 * F);
    DrawTimeSignature(canvas, mx, true, in.MeterWord, in.BarNumber, in.BarPosition, pt, in.Correction.ySec, y0);
}

// Staff selects the branch in the drawing methods. A grand staff keeps KeyTypeGrand and gets its
// two clefs in Upper and Lower, a tablature keeps its KeyType, and a note map becomes treble or
// drums by its MapTyp. GetClefAtTick also takes lower and shift, whose values are not used here.
TScoreBase::TStaffClefs TScoreBase::StaffClefsAt(const TPrintTrackObject &pt, int32_t tick)
{
    bool lower = false;
    int32_t shift = 0;
    TStaffClefs clefs;
    clefs.Staff = pt.KeyType;
    if (clefs.Staff == KeyTypeGrand) {
        clefs.Upper = pt.GetClefAtTick(false, false, ClefTreble, tick, false, lower, shift);
        clefs.Lower = pt.GetClefAtTick(false, true, ClefBass, tick, false, lower, shift);
    } else if (clefs.Staff == KeyTypeNoteMap) {
        clefs.Staff = pt.MapTyp == DrumMapWithTrebleClef ? ClefTreble : ClefDrums;
    } else if (!IsTabClef(clefs.Staff)) {
        clefs.Staff = pt.GetClefAtTick(false, false, clefs.Staff, tick, false, lower, shift);
    }
    return clefs;
}

bool TScoreBase::StaffCarriesKey(const TPrintTrackObject &pt, int clef)
{
    // The clef alone is not enough: a note map with MapTyp 3 arrives here as a treble clef, so its
    // KeyType is tested as well.
    return !(clef == ClefDrums || clef == TabOnly || clef == KeyTypeAccordion || pt.KeyType == KeyTypeNoteMap);
}

// Gives 0 for a staff without keys and for a missing key list, the same value DrawStaffHeader
// treats as a key without accidentals; a caller that must tell them apart asks StaffCarriesKey.
uint8_t TScoreBase::StaffKeyAt(const TPrintTrackObject &pt, int clef, int32_t songBar) const
{
    if (!FKeys || !StaffCarriesKey(pt, clef))
        return 0;
    return TransposeKeyIndex(FKeys->KeyAtBar(songBar), pt.Transpose, pt.Enharm);
}

void TScoreBase::DrawHeaderClefs(TQOR_Canvas &canvas, const TStaffHeaderInput &in, int c, int c1, int c2, int32_t y0,
                                 int32_t lead, int32_t t, double g)
{
    const TPrintTrackObject &pt = *in.Track;
    const double F = FScale;
    const double second = double(pt.ySec) + in.Correction.ySec;
    const int32_t x = in.X + lead;
    TClefRequest r;
    r.BraceShift = in.ClefOption != 0;
    r.DrawBrace = in.BracketOption != 0;
    // r is captured by reference, so a setting changed before a call, such as DrawBrace for drums,
    // takes effect, while part and distances are overwritten on each call.
    const auto draw = [&](int clef, int32_t y, int part, int32_t halfGap, int32_t extra, int32_t atX) {
        r.Part = part;
        r.HalfGap = halfGap;
        r.ExtraDistance = extra;
        DrawClef(canvas, FGlyphContext, atX, y, FSmallStaff, FColorNotes, g, clef, r);
    };
    switch (c) {
    case KeyTypeGrand: {
        const int32_t half = (pt.ySec + StaffSpan + in.Correction.ySec) / 2;
        draw(c1, y0, cpUpper, half, 0, x);
        draw(c2, y0 + ScoreBaseHeaderNearest(second * g), cpLower, half, StaffSpan, x);
        break;
    }
    case ClefDrums: {
        const int32_t lines = pt.nMapLine;
        // Four lines at F = 0.5 raise the clef by 16 pixels. It is drawn at in.X, so the opening
        // bar line's lead does not move it.
        const int32_t lift = lines == 1 || lines == 2 ? 44 : lines == 4 ? 32 : 23;
        r.DrawBrace = false;
        draw(ClefDrums, y0 - ScoreBaseHeaderNearest(lift * F), cpSingle, 0, 0, in.X);
        break;
    }
    case TabGuitar:
    case TabBass: {
        // Here the tablature's height t stands where the grand staff has 80 units: ySec 100 and
        // six lines give (100 + 125) / 2 = 112, unscaled. The tablature's own offset uses F, so
        // small notes do not pull it up.
        const int32_t half = (pt.ySec + t + in.Correction.ySec) / 2;
        draw(c == TabGuitar ? ClefOctaveTreble : ClefBass, y0, cpUpper, half, c == TabGuitar ? StaffSpan : 0, x);
        draw(c, y0 + ScoreBaseHeaderNearest(second * F), cpLower, half, t, x);
        break;
    }
    case TabOnly: draw(TabOnly, y0 + ScoreBaseHeaderNearest(t * F), cpSingle, 0, t, x); break;
    default: draw(c, y0, cpSingle, 0, 0, x); break;
    }
}

void TScoreBase::DrawTrackName(TQOR_Canvas &canvas, const TStaffHeaderInput &in, int c, int32_t y0, int32_t t)
{
    const TPrintSectionData *section = MainSection();
    if (!section)
        return;
    const TPrintTrackObject &pt = *in.Track;
    const double F = FScale;
    const TSectionFont &font = section->TrackNameFont;
    const QString name = QString::fromStdString(font.Name);
    const int size = ScoreBaseHeaderTrunc(font.Size * F);
    canvas.SetFontDefaultCharset(name, size, FColorNotes, font.Style);
    if (canvas.GetKind() == skPrinter && FReferenceCanvas)
        FReferenceCanvas->SetFontDefaultCharset(name, size, FColorNotes, font.Style);
    canvas.SetTextAlign(TA_LEFT);
    canvas.SetBkMode(ScoreBaseHeaderTransparentBackground);
    const double second = double(pt.ySec) + in.Correction.ySec;
    int32_t y = y0;
    // y0 belongs to the upper staff, so a pair of staves moves the name down between them. At
    // scale 1 a grand staff with second = 120 gives 60 units; a six-line guitar tablature with
    // second = 180 gives (180 - 80 + 125) / 2 = 112.
    if (c == KeyTypeGrand)
        y = y0 + ScoreBaseHeaderTrunc(second * F) / 2;
    else if (c == ClefDrums)
        y = pt.nMapLine == 1 || pt.nMapLine == 2 ? y0 - ScoreBaseHeaderNearest(20 * F)
            : pt.nMapLine == 4                   ? y0 - ScoreBaseHeaderNearest(10 * F)
                                                 : y0;
    else if (c == TabGuitar || c == TabBass)
        y = y0 + ScoreBaseHeaderTrunc((second - StaffSpan + t) * F / 2);
    y += ScoreBaseHeaderNearest(font.Size * F) / 2;
    canvas.TextOut(in.X - ScoreBaseHeaderTrunc(in.NameIndent * FZoom), y, QString::fromStdString(in.Name));
}

void TScoreBase::DrawTimeSignature(TQOR_Canvas &canvas, int32_t x, bool fromHeader, uint16_t meterWord,
                                   int32_t barNumber, uint8_t barPosition, const TPrintTrackObject &track,
                                   int32_t secondCorrection, int32_t y)
{
    (void)barNumber;
    const double F = FScale;
    const double G = FSmallStaff ? F * ScoreBaseHeaderSmallFactor : F;
    const int n = MeterNumerator(meterWord), d = MeterDenominator(meterWord);
    const TPrintSectionData *section = MainSection();
    const bool allaBreve = section && section->AllaBreve;
    // Signs replace figures for 4/4 and 2/2 alone. The glyph then depends on AllaBreveKind and not
    // on the meter: kind 1 gives glyph 65 for both.
    const bool sign = allaBreve && ((n == 4 && d == 4) || (n == 2 && d == 2));
    const int signGlyph = !allaBreve || section->AllaBreveKind == 1 ? CommonTimeGlyph : CutTimeGlyph;
    // Header calls count bar positions from 0, other calls from 1; both tests look for the first
    // position.
    if (track.KeyType == KeyTypeAccordion && ((fromHeader && barPosition == 0) || (!fromHeader && barPosition == 1)))
        x -= ScoreBaseHeaderTrunc(AccordionMeterShift * F);
    const auto glyph = [&](int32_t gy, int code) {
        DrawMeterGlyph(canvas, FGlyphContext, x, gy, code, G, FColorNotes, FSmallStaff);
    };
    const auto numbers = [&](int32_t yn, int32_t yd) {
        glyph(yn, n);
        glyph(yd, d);
    };
    const double second = double(track.ySec) + secondCorrection;
    switch (track.KeyType) {
    // Each staff gets its own figures: at scale 1 with second = 120 they lie at y - 65 and y - 24,
    // then at y + 56 and y + 96.
    case KeyTypeGrand:
        if (sign) {
            glyph(y + ScoreBaseHeaderTrunc(16 * G), signGlyph);
            glyph(y + ScoreBaseHeaderTrunc(G * (second + 16)), signGlyph);
        } else {
            numbers(y - ScoreBaseHeaderTrunc(65 * G), y - ScoreBaseHeaderTrunc(24 * G));
            numbers(y + ScoreBaseHeaderTrunc(G * second - 64 * G), y + ScoreBaseHeaderTrunc(G * second - 24 * G));
        }
        break;
    case KeyTypeNoteMap:
        if (sign)
            glyph(y + ScoreBaseHeaderTrunc(16 * G), signGlyph);
        else {
            const int32_t lines = track.nMapLine;
            // Four lines at scale 1 give e = y - 8 and figures at y - 73 and y - 32; the sign
            // above ignores the line count.
            const int32_t e = lines == 1 || lines == 2 ? y - ScoreBaseHeaderNearest(20 * G)
                              : lines == 4             ? y - ScoreBaseHeaderNearest(8 * G)
                                                       : y;
            numbers(e - ScoreBaseHeaderTrunc(65 * G), e - ScoreBaseHeaderTrunc(24 * G));
        }
        break;
    case TabOnly: {
        const int lines = TabLines(track);
        // Guards the table index, which is valid for 1 to 8 lines.
        const bool known = lines >= 1 && lines <= 8;
        const TTabMeterPlace place = known ? TabMeterPlaces[lines - 1] : TTabMeterPlace{0, 3};
        const int32_t dy = y + ScoreBaseHeaderNearest(place.B * G);
        if (sign)
            glyph(dy + ScoreBaseHeaderTrunc((lines == 2 ? 38 : lines == 3 || lines == 4 ? 42 : 36) * G), signGlyph);
        else
            numbers(known ? y - ScoreBaseHeaderTrunc(place.A * G) : y + ScoreBaseHeaderTrunc(13 * G), dy);
        break;
    }
    // TabGuitar and TabBass land here too, so their time signature stands on the upper staff and
    // none is drawn on the tablature below.
    default:
        if (sign)
            glyph(y + ScoreBaseHeaderTrunc(16 * G), signGlyph);
        else
            numbers(y - ScoreBaseHeaderTrunc(65 * G), y - ScoreBaseHeaderTrunc(24 * G));
        break;
    }
}
