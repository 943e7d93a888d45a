// Draws every note glyph routine in its variants on four sheets and writes
// them as PNG pictures (150 dots per inch) and as one PDF, so that a person
// can look at heads on lines and in spaces, stems at the heads, flags at the
// tips, beams over the tips, ledger lines, accidentals, slurs and the rest:
//   QT_QPA_PLATFORM=offscreen <build>/tools/notecatalogue/mv_notecatalogue [folder]
// (the folder defaults to note_catalogue in the working folder).  The
// geometry itself is checked by the tests in tests/engraving.  The symbol
// sheets show every code the symbol palettes insert and the line symbols.
#include "engraving/Articulations.h"
#include "engraving/GlyphContext.h"
#include "engraving/LedgerLines.h"
#include "engraving/NoteHeads.h"
#include "engraving/Slurs.h"
#include "engraving/StemsAndBeams.h"
#include "engraving/TabNotes.h"
#include "engraving/TripletBrackets.h"

#include "StaffSheets.h"
#include "SymbolSheets.h"

#include "drawing/NotationFonts.h"
#include "drawing/PdfDocument.h"
#include "drawing/RecordingCanvas.h"

#include "base/NotationFontRecords.h"
#include "base/QorErrors.h"
#include "song/TMainAttribut.h"
#include "song/TNotenMap.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Draws nine sheets of glyph samples and saves each as a PNG picture and as a page of one PDF. The
// main function prepares the fonts and the shared glyph context, then runs each sheet function
// once against a recording canvas and replays that recording into the bitmap and into the PDF
// page, so both show the same drawing commands. TSheet carries the canvas and the context and
// offers helpers that fill the records which the engraving routines expect. Positions are given in
// layout units and scaled to pixels just before drawing.
constexpr int Dpi = 150;
constexpr double Zoom = Dpi / 96.0;
// Layout units are 1/96 inch. With Zoom at 1.5625 a sheet becomes 2500 by 3437 pixels, which at
// 150 dots per inch is about 16.67 by 22.92 inches, the same size as the PDF page.
constexpr int SheetW = 1600; // layout units
constexpr int SheetH = 2200;
constexpr TColor Black = 0;
constexpr TColor Grey = 0x808080;

// Truncates toward zero, so scaling a sum can differ by a pixel from summing scaled parts: Z(300)
// + Z(68) is 468 + 106 = 574, while Z(368) is 575.
int Z(double v) { return int(v * Zoom); }

// Holds references only, so the canvas and the context must outlive it. The methods are const and
// still draw, since they change the canvas behind the reference and not the struct.
struct TSheet {
    TRecordingCanvas& C;
    const TGlyphContext& G;

    // The y given is the top line. Five lines at gap 20 span 80 units, and the tablature staves
    // use six lines at gap 25, which span 125.
    void Staff(int x, int y, int width, int lines = 5, int gap = 20) const
    {
        for (int i = 0; i < lines; ++i)
            C.DrawLineWidth(Z(x), Z(y + gap * i), Z(x + width), Z(y + gap * i), Grey, 1);
    }
    // The y given is the baseline, so the text stands above it. Font, alignment and background
    // mode are set on every call because the glyph routines draw on the same canvas in between.
    void Caption(int x, int y, const QString& text) const
    {
        C.SetFont(QStringLiteral("DejaVu Sans"), Z(11), Black, 0);
        C.SetTextAlign(TA_BASELINE);
        C.SetBkMode(1);
        C.TextOut(Z(x), Z(y), text);
    }
    // Packs the per-note options into a TNoteHeadItem and passes the rest straight on. A step lies
    // at staffY + 370 - 10 * step: step 33 is 40 below the top, on the middle line, and step 34 is
    // 30 below, in a space. From 29 to 37 odd steps are on lines. The map pointers are needed just
    // for the duration of the call in the callers here, which pass addresses of locals.
    void Head(int x, int staffY, int step, int kind, int headType, int accidental = 0, int stem = 1,
              int keyType = 0, bool rowMarks = false, const TMapValue* v = nullptr, const TNotenMap* m = nullptr,
              int ornament = 0, bool showSign = false, bool inClamp = false) const
    {
        TNoteHeadItem n;
        n.Step = step;
        n.HeadType = uint8_t(headType);
        n.Accidental = uint8_t(accidental);
        n.Ornament = uint8_t(ornament);
        n.ShowSign = showSign ? 1 : 0;
        n.InClamp = inClamp;
        DrawNoteHead(C, G, Z(x), Z(staffY), 0, 0, false, 0, Zoom, rowMarks, false, v, m, Black, stem, keyType, kind, n);
    }
    // A single chord of one note with stem, flag and head.
    void Note(int x, int staffY, int step, int kind, int stem) const
    {
        // The record's arrays are filled from index 1, with First and Count both 1 for a chord of
        // one note.
        NoteGroupRecord r;
        r.Count = r.First = 1;
        r.X[1] = Z(x);
        r.StemCode[1] = uint8_t(stem);
        r.ElementKind[1] = uint8_t(kind);
        const int centre = staffY + 370 - 10 * step;
        // The stem starts 8 units below the head's centre when it goes up and 12 below when it
        // goes down. The staff top and the offset are scaled separately, so the start is counted
        // from the same pixel, Z(staffY), that Head passes on.
        r.HeadEndY[1] = Z(staffY) + Z(370 - 10 * step + (stem == 1 ? 8 : 12));
        // For step 31 on a staff at 300 the centre is 360, so an upward stem ends at 298. For step
        // 36 the centre is 310, and a downward stem ends at 392.
        r.StemTipY[1] = Z(stem == 1 ? centre - 62 : centre + 82);
        // Kinds 0 and 1 get a head but no stem.
        if (kind > 1)
            DrawSingleStem(C, G, r, 1, Zoom, Zoom, Black, false);
        Head(x, staffY, step, kind, 0, 0, stem);
    }
    // Draws a beamed group with its notes 60 units apart. The steps must not be empty, since the
    // first one seeds the extreme. Falling and rising are not worked out from the steps, so the
    // caller has to pass flags that suit them.
    void Group(int x, int staffY, std::vector<int> steps, int direction, int valueCode, std::vector<int> codes,
               bool falling = false, bool rising = false, int keyType = 0, int lines = 5) const
    {
        NoteGroupRecord g;
        g.First = 1;
        g.Count = uint8_t(steps.size());
        g.Direction = uint8_t(direction);
        g.ValueCode = valueCode;
        g.Falling = falling;
        g.Rising = rising;
        int extreme = steps[0];
        for (size_t i = 0; i < steps.size(); ++i) {
            // Notes count from 0 in the vectors but from 1 in the record.
            const int k = int(i) + 1;
            g.TopStep[k] = g.BottomStep[k] = steps[i];
            g.X[k] = Z(x + 60 * int(i));
            // A codes list shorter than the steps is allowed: the notes beyond its end get code 0,
            // so an empty list gives 0 to the whole group.
            g.BeamCode[k] = uint8_t(i < codes.size() ? codes[i] : 0);
            g.EntryKind[k] = ekNote;
            g.StemCode[k] = uint8_t(direction);
            // The extreme is the highest step for direction 1 and the lowest otherwise: 37, 35, 33
            // with stems up gives 37, and 29, 31, 33, 35 with stems down gives 29.
            extreme = direction == 1 ? std::max(extreme, steps[i]) : std::min(extreme, steps[i]);
        }
        g.ExtremeStep = uint8_t(extreme);
        // Stems and beams are drawn first and the heads over them, all from the same x positions,
        // 60 * i from the group's start.
        DrawStemsAndBeams(C, G, Z(staffY), g, keyType, Zoom, Black, false, false, lines);
        for (size_t i = 0; i < steps.size(); ++i)
            Head(x + 60 * int(i), staffY, steps[i], valueCode >= 19 ? 19 : 13, keyType == 8 ? 1 : 0, 0, direction,
                 keyType);
    }
};

// Fills a grid of 25 kinds by 15 head types. The last row starts at 2020 and its staff ends at
// 2100, within the sheet height of 2200, so another row at this spacing would not fit.
void HeadsSheet(const TSheet& s)
{
    s.Caption(20, 30, "Element kinds 0-24 (columns) x head types 0-14 (rows); heads alternate line / space");
    for (int type = 0; type <= 14; ++type) {
        const int y = 60 + type * 140;
        s.Staff(60, y, 1520);
        s.Caption(10, y + 45, QString::number(type));
        // Odd kinds sit on the middle line (33) and even kinds in the space above it (34), so
        // neighbours show both placements.
        for (int kind = 0; kind <= 24; ++kind)
            s.Head(80 + kind * 60, y, kind % 2 ? 33 : 34, kind, type);
    }
    for (int kind = 0; kind <= 24; ++kind)
        s.Caption(80 + kind * 60, 50, QString::number(kind));
}

void SignsSheet(const TSheet& s)
{
    s.Caption(20, 30, "Accidentals 1-9 plain, then bracketed; parentheses around the head");
    s.Staff(40, 60, 1500);
    // The plain signs take x 120 to 760 and the bracketed ones 840 to 1480, which leaves 1540 for
    // the single head in parentheses.
    for (int code = 1; code <= 9; ++code) {
        s.Head(40 + code * 80, 60, 33, 8, 0, code);
        s.Head(760 + code * 80, 60, 34, 8, 0, code, 1, 0, false, nullptr, nullptr, 0, true);
    }
    s.Head(1540, 60, 33, 8, 0, 2, 1, 0, false, nullptr, nullptr, 0, true, true);

    s.Caption(20, 220, "Accordion tablature: row heads (half, whole) and row marks (sharps), plain and row-mark mode");
    s.Staff(40, 250, 1500);
    int x = 120;
    // Two modes, three kinds and five head types make 30 heads. At 48 units apart they run from
    // 120 to 1512 and stay on the staff, which ends at 1540.
    for (bool marks : {false, true})
        for (int kind : {4, 1, 8})
            for (int type : {0, 1, 2, 6, 13}) {
                s.Head(x, 250, 33, kind, type, 1, 1, 12, marks);
                x += 48;
            }

    s.Caption(20, 420, "Note maps: head colours, a disc, labels; a Kuvelo map's note names with octave marks");
    s.Staff(40, 450, 1500);
    TNotenMap map;
    map.MapName = "Colours";
    map.Text = true;
    TNotenMap kuvelo;
    kuvelo.MapName = "Kuvelo";
    kuvelo.Text = true;
    const char* labels[] = {"Do", "Re", "Mi", "F", "Sol"};
    const TColor colours[] = {0x0000C0, 0x00A000, 0xC00000, 0x00A0A0, 0xA000A0};
    // The five heads climb from step 30 to 34, so the labels are seen both on lines and in spaces.
    // The last entry alone has Value 12, the others 0.
    for (int i = 0; i < 5; ++i) {
        TMapValue v;
        v.Color = int32_t(colours[i]);
        v.NColor = 0x404040;
        v.Name = labels[i];
        v.Value = i == 4 ? 12 : 0;
        s.Head(120 + i * 90, 450, 30 + i, 8, 0, 0, 1, 0, false, &v, &map);
    }
    // The names vary in where the mark stands, before or after the letter, and in which mark it
    // is, so that each form is drawn once. They share one step, one colour and Value 1, which
    // leaves the name as the sole difference.
    const char* names[] = {"C", "Cs", "C'", "'C", "C\"", "\"Cs", "Cs:", "C:"};
    for (int i = 0; i < 8; ++i) {
        TMapValue v;
        v.Color = 0x303030;
        v.NColor = 0x0000FF;
        v.Name = names[i];
        v.Value = 1;
        s.Head(700 + i * 100, 450, 26, 8, 0, 0, 1, 0, false, &v, &kuvelo);
    }

    s.Caption(20, 640, "Ornaments 1-23 (with a sharp on 12-16), dots: dotted, double-dotted, on lines and in spaces");
    s.Staff(40, 670, 1500);
    // Ornaments 12 to 16 are drawn together with accidental 1, the others without. Odd numbers are
    // on a line and even ones in a space.
    for (int o = 1; o <= 23; ++o)
        s.Head(100 + o * 62, 670, o % 2 ? 33 : 34, 8, 0, o >= 12 && o <= 16 ? 1 : 0, 1, 0, false, nullptr, nullptr, o);
    s.Staff(40, 850, 1500);
    int dx = 120;
    // Each kind appears in the space at 34, on the middle line at 33, on the bottom line at 29,
    // and at 38, just above the top line. This shows where the dot goes in each case. The 32 heads
    // run from 120 to 1515.
    for (int kind : {0, 2, 3, 5, 6, 10, 16, 20})
        for (int step : {34, 33, 29, 38}) {
            s.Head(dx, 850, step, kind, 0);
            dx += 45;
        }
}

void StemsSheet(const TSheet& s)
{
    s.Caption(20, 30, "Ledger lines: C4, A3, A5, C6; chords with displaced columns above and below");
    s.Staff(40, 80, 1500);
    // Offsets from the staff top are 90, 110, -30, -50, -70 and 150. The staff ends at 80, so step
    // 28 only hangs below the bottom line, while 22 reaches far enough to need several ledger
    // lines.
    const int single[] = {28, 26, 40, 42, 44, 22};
    for (int i = 0; i < 6; ++i) {
        const int step = single[i];
        // Fresh records for each step, so nothing collected for one head carries over to the next.
        // A side whose Kind is still 0 afterwards is not drawn.
        LedgerLineRecord above, below;
        TLedgerNote n{step, 0};
        CollectLedgerSteps(above, below, n, nullptr, 0, 0);
        const int x = 120 + i * 90;
        if (above.Kind)
            DrawLedgerLines(s.C, s.G, Z(x), Z(80), Black, Zoom, 0, true, above);
        if (below.Kind)
            DrawLedgerLines(s.C, s.G, Z(x), Z(80), Black, Zoom, 0, false, below);
        s.Head(x, 80, step, 8, 0);
    }
    // a second below the staff: the lower head right of the column
    {
        LedgerLineRecord below;
        // This record is filled by hand instead of being collected. SecondRight has the same 26 as
        // the Shift of the head at step 22, so the ledger lines reach under the displaced head;
        // change the two together.
        below.Kind = 2;
        below.FirstStep = 26;
        below.SecondStep = 22;
        below.SecondRight = 26;
        DrawLedgerLines(s.C, s.G, Z(800), Z(80), Black, Zoom, 0, false, below);
        s.Head(800, 80, 26, 8, 0);
        TNoteHeadItem n;
        n.Step = 22;
        n.Shift = 26;
        DrawNoteHead(s.C, s.G, Z(800), Z(80), 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, Black, 1, 0, 8, n);
        LedgerLineRecord above;
        // Above the staff the displaced head is at 41, next to the one at 40 in the column; the
        // two are a step apart and would overlap in one column. The item n keeps its Shift of 26
        // from before, so only its step is changed.
        above.Kind = 3;
        above.FirstStep = 44;
        above.SecondStep = 41;
        above.SecondRight = 26;
        DrawLedgerLines(s.C, s.G, Z(950), Z(80), Black, Zoom, 0, true, above);
        s.Head(950, 80, 44, 8, 0);
        n.Step = 41;
        DrawNoteHead(s.C, s.G, Z(950), Z(80), 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, Black, 1, 0, 8, n);
        s.Head(950, 80, 40, 8, 0);
    }

    s.Caption(20, 260, "Stems and flags up and down: kinds 8, 13, 10, 19, 16, 22, 20, 23 (no flag), 4, 1");
    s.Staff(40, 300, 1500);
    int x = 100;
    // Upward stems start from step 31 and downward ones from 36, which keeps both near the staff.
    // The 20 notes run from 100 to 1430.
    for (int stem : {1, 2})
        for (int kind : {8, 13, 10, 19, 16, 22, 20, 23, 4, 1}) {
            s.Note(x, 300, stem == 1 ? 31 : 36, kind, stem);
            x += 70;
        }

    s.Caption(20, 480, "Beams: flat eighths on a space and a line, sloped thirds and seconds, 16ths and 32nds with hooks");
    s.Staff(40, 540, 1500);
    // The groups without codes rely on the default of 0 for each note. The flags are chosen by
    // hand to match the steps, as with 37, 35, 33 and falling set to true.
    s.Group(80, 540, {33, 33}, 1, 13, {});
    s.Group(230, 540, {34, 34}, 2, 13, {});
    s.Group(380, 540, {37, 35, 33}, 1, 13, {}, true);
    s.Group(600, 540, {30, 31, 32}, 1, 13, {}, false, true);
    s.Group(820, 540, {29, 31, 33, 35}, 2, 19, {7, 7, 7, 10}, true); // stems down: falling rises
    s.Group(1100, 540, {33, 33, 33, 33}, 1, 22, {15, 18, 0, 7});

    s.Caption(20, 720, "Hooks: a lone 16th among eighths (right), code 10 (left); drum staff of 1 line; tablature beams");
    s.Staff(40, 760, 700);
    s.Group(80, 760, {33, 33, 33}, 1, 19, {0, 7, 0});
    s.Group(330, 760, {33, 33, 33}, 1, 19, {0, 0, 10});
    // The single line is drawn at 800 although the group below is placed at 760: step 33 is 40
    // below the staff origin, so the heads land exactly on that line.
    s.Staff(800, 800, 300, 1);
    s.Group(830, 760, {33, 33, 33}, 2, 19, {7, 7, 10}, false, false, 8, 1);
    s.Staff(1150, 760, 400, 6, 25);
    // Tablature beams need no steps, so this record is filled here and not through Group. The
    // third entry is a beamed rest, which shows a beam passing over a place without a note.
    NoteGroupRecord tab;
    tab.First = 1;
    tab.Count = 4;
    tab.Direction = 1;
    tab.ValueCode = 19;
    const int codes[] = {7, 7, 0, 10};
    for (int i = 1; i <= 4; ++i) {
        tab.X[i] = Z(1180 + 80 * (i - 1));
        tab.BeamCode[i] = uint8_t(codes[i - 1]);
        tab.EntryKind[i] = i == 3 ? ekBeamRest : ekNote;
    }
    // The same record is drawn twice, and only the argument after the 5 changes, from 0 to 1.
    DrawTabBeams(s.C, s.G, Z(760), tab, 5, 0, Zoom, Black);
    DrawTabBeams(s.C, s.G, Z(760), tab, 5, 1, Zoom, Black);
}

void CurvesSheet(const TSheet& s)
{
    s.Caption(20, 30, "Slurs at BowChg 0-3 (stems up, then down), ties above and below, a marked slur with handles");
    s.Staff(40, 80, 1500);
    TBogenAttribut slur;
    for (int chg = 0; chg <= 3; ++chg)
        for (int stem : {1, 2}) {
            // Each pair of notes takes a slot of 180 units and is 120 wide. BowChg 1 with stems
            // down gives slot 3, so it starts at 620 and ends at 740.
            const int x = 80 + (chg * 2 + (stem - 1)) * 180;
            slur.BowChg = uint8_t(chg);
            TSlurEnds e{Z(x), Z(80), 33, stem, Z(x + 120), Z(80), 35, stem};
            s.Note(x, 80, 33, 8, stem);
            s.Note(x + 120, 80, 35, 8, stem);
            DrawSlur(s.C, slur, e, 0, Zoom, Zoom, Black, false, nullptr);
        }
    s.Staff(40, 260, 1500);
    // Both ends of a tie have the same step. The stem direction alternates, and the flag that
    // depends on it changes with it, so the ties fall on alternate sides.
    for (int i = 0; i < 4; ++i) {
        const int x = 80 + i * 200;
        const int stem = i % 2 ? 2 : 1;
        s.Note(x, 260, 32 + i, 8, stem);
        s.Note(x + 120, 260, 32 + i, 8, stem);
        TSlurNote n{true, stem == 2, Z(x), 32 + i};
        DrawNoteSlur(s.C, n, Z(260), Z(x + 120), 32 + i, stem, 0, false, Zoom, Black, false, 0, false);
    }
    // The loop above left BowChg at 3, so it is put back before the anchor offset is tried on its
    // own.
    slur.BowChg = 0;
    slur.AnkerP1Y = -10;
    TSlurEnds e{Z(950), Z(260), 30, 1, Z(1350), Z(260), 33, 1};
    s.Note(950, 260, 30, 8, 1);
    s.Note(1350, 260, 33, 8, 1);
    TSlurPoints pts;
    DrawSlur(s.C, slur, e, 0, Zoom, Zoom, Black, true, &pts);

    s.Caption(20, 450, "Articulations 1-17 above (stems down) and below (stems up); tremolos 18-22");
    s.Staff(40, 500, 1500);
    for (int code = 1; code <= 22; ++code) {
        const int x = 70 + (code - 1) * 68;
        const int stem = code <= 17 ? 2 : 1;
        // Codes up to 17 have stems down at step 35 in the first row and stems up at step 30 in
        // the second. Codes 18 to 22 have stems up in both rows.
        for (int row = 0; row < 2; ++row) {
            const int y = 500 + row * 180;
            // The staff of the second row, at 680, is drawn here with the first code, before any
            // note of that row.
            if (code == 1)
                s.Staff(40, y, 1500);
            const int dir = code <= 17 ? (row ? 1 : 2) : stem;
            const int step = row ? 30 : 35;
            NoteGroupRecord r;
            r.Count = r.First = 1;
            r.X[1] = Z(x);
            r.StemCode[1] = uint8_t(dir);
            r.ElementKind[1] = code >= 18 ? 13 : 8;
            r.ValueCode = r.ElementKind[1];
            r.TopStep[1] = r.BottomStep[1] = step;
            const int centre = y + 370 - 10 * step;
            // These are the same stem formulas as in Note, repeated because DrawArticulation needs
            // the record and Note keeps its own. A change to one has to be made in the other.
            r.HeadEndY[1] = Z(y) + Z(370 - 10 * step + (dir == 1 ? 8 : 12));
            r.StemTipY[1] = Z(dir == 1 ? centre - 62 : centre + 82);
            DrawSingleStem(s.C, s.G, r, 1, Zoom, Zoom, Black, false);
            s.Head(x, y, step, r.ElementKind[1], 0, 0, dir);
            DrawArticulation(s.C, s.G, Z(y), r, false, Zoom, Black, 0, code, false, 1);
        }
    }

    s.Caption(20, 870, "Tuplet brackets: straight, sloped, flipped, a quintuplet; the rhythm line above and below");
    s.Staff(40, 920, 1500);
    // Builds a group on the fixed staff at 920 and draws its bracket from the same record as its
    // beams. The steps must not be empty, as their first and last entries are read.
    auto bracket = [&](int x, std::vector<int> steps, int dir, bool flip, int tupletKind) {
        NoteGroupRecord g;
        g.First = 1;
        g.Count = uint8_t(steps.size());
        g.Direction = uint8_t(dir);
        g.ValueCode = 13;
        g.TupletKind = uint8_t(tupletKind);
        // The slope comes from the outer notes alone: 30, 32, 34 is rising, 34, 32, 30 is falling,
        // and 33, 33, 33 is neither.
        g.Rising = steps.front() < steps.back();
        g.Falling = steps.front() > steps.back();
        g.ExtremeStep = uint8_t(dir == 1 ? *std::max_element(steps.begin(), steps.end())
                                         : *std::min_element(steps.begin(), steps.end()));
        for (size_t i = 0; i < steps.size(); ++i) {
            const int k = int(i) + 1;
            g.TopStep[k] = g.BottomStep[k] = steps[i];
            g.X[k] = Z(x + 60 * int(i));
            g.EntryKind[k] = ekNote;
            g.StemCode[k] = uint8_t(dir);
        }
        DrawStemsAndBeams(s.C, s.G, Z(920), g, 0, Zoom, Black, false, false, 5);
        DrawTripletBracket(s.C, s.G, Z(920), Z(1000), Black, Zoom, 0, flip, g.Count, 1, g);
        for (size_t i = 0; i < steps.size(); ++i)
            s.Head(x + 60 * int(i), 920, steps[i], 13, 0, 0, dir);
    };
    bracket(80, {33, 33, 33}, 1, false, 18);
    bracket(320, {30, 32, 34}, 1, false, 18);
    bracket(560, {34, 32, 30}, 2, false, 18);
    bracket(800, {31, 31, 31}, 1, true, 18);
    bracket(1040, {30, 31, 32, 33, 34}, 1, false, 9);

    s.Caption(20, 1130, "Tablature: frets 0-12, a slide 5 to 7 and from a ring, no string (ring), head types 2, 7; stems");
    s.Staff(40, 1170, 1500, 6, 25);
    int x = 80;
    TNoteHeadItem item;
    // The string index is the fret modulo 6, which spreads the samples: frets 0, 3, 7, 10 and 12
    // land on strings 0, 3, 1, 4 and 0. Only fret 12 gets stem kind 19.
    for (int fret : {0, 3, 7, 10, 12}) {
        DrawTabFret(s.C, s.G, Z(x), Z(1170), 16, Black, 0, "DejaVu Sans Condensed", item, Zoom, 8, 0, (fret % 6), fret);
        DrawTabStem(s.C, s.G, Z(x), Z(1170), Black, Zoom, true, fret == 12 ? 19 : 13, 6, fret % 6, 0);
        x += 80;
    }
    // One item is reused from here on, so each setting lasts until it is changed. Ornament has to
    // go back to 0 after the two slides, or the later heads would be drawn as slides too.
    item.Ornament = 9;
    DrawTabFret(s.C, s.G, Z(x + 40), Z(1170), 16, Black, 0, "DejaVu Sans Condensed", item, Zoom, 8, 5, 2, 7);
    DrawTabFret(s.C, s.G, Z(x + 160), Z(1170), 16, Black, 0, "DejaVu Sans Condensed", item, Zoom, 8, -1, 3, 7);
    item.Ornament = 0;
    DrawTabFret(s.C, s.G, Z(x + 260), Z(1170), 16, Black, 0, "DejaVu Sans Condensed", item, Zoom, 6, 0, 4, -1);
    item.HeadType = 2;
    DrawTabFret(s.C, s.G, Z(x + 340), Z(1170), 16, Black, 0, "DejaVu Sans Condensed", item, Zoom, 6, 0, 1, 5);
    item.HeadType = 7;
    DrawTabFret(s.C, s.G, Z(x + 420), Z(1170), 16, Black, 0, "DejaVu Sans Condensed", item, Zoom, 5, 0, 2, 5);
    int sx = x + 520;
    for (int kind : {4, 13, 10, 19, 22}) {
        DrawTabStem(s.C, s.G, Z(sx), Z(1170), Black, Zoom, true, kind, 6, 5, 1);
        sx += 70;
    }
    // Only the count and the x positions 80, 140 and 200 are set; the other fields keep their
    // defaults.
    NoteGroupRecord rhythm;
    rhythm.First = 1;
    rhythm.Count = 3;
    for (int i = 1; i <= 3; ++i)
        rhythm.X[i] = Z(80 + 60 * (i - 1));
    DrawRhythmTripletBracket(s.C, s.G, Z(1170), rhythm, Black, true, Zoom, 6, 2, 3, 1);
}

using TSheetFn = void (*)(const TSheet&);

// These wrappers give the sheets from the other sources the one-argument form that the table in
// main needs, and hand them this program's Zoom so that all pages share one scale.
void StaffGlyphSheet(const TSheet& s) { StaffSheet(s.C, s.G, Zoom); }
void BarGlyphSheet(const TSheet& s) { BarSheet(s.C, s.G, Zoom); }
void TextGlyphSheet(const TSheet& s) { TextSheet(s.C, s.G, Zoom); }
void PaletteGlyphSheet(const TSheet& s) { PaletteSheet(s.C, s.G, Zoom); }
void LineGlyphSheet(const TSheet& s) { LineSymbolSheet(s.C, s.G, Zoom); }

} // namespace

// Returns 0 after a full run and 1 when an EQorError is caught. Missing music fonts or a picture
// that cannot be saved only lead to a message, and the run goes on.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("note_catalogue");
    QDir().mkpath(folder);
    if (LoadMusicFonts(MusicFontFolder()).isEmpty())
        std::fprintf(stderr, "warning: no music fonts found in %s\n", qPrintable(MusicFontFolder()));
    // The font records are reset before they are set up, and the context is fetched last because
    // it takes no arguments and so can only reflect what the program holds by then.
    ResetNotationFontRecords();
    SetupNotationFonts(43, 115, 96, Zoom);
    const TGlyphContext context = GlyphContextFromProgram();

    // The name becomes the picture's file name, and the order of the entries is the page order of
    // the PDF.
    const std::pair<const char*, TSheetFn> sheets[] = {
        {"heads", HeadsSheet}, {"signs", SignsSheet}, {"stems", StemsSheet}, {"curves", CurvesSheet},
        {"staff", StaffGlyphSheet}, {"bars", BarGlyphSheet}, {"texts", TextGlyphSheet},
        {"symbols", PaletteGlyphSheet}, {"lines", LineGlyphSheet}};
    TPdfDocument pdf(Dpi);
    try {
        pdf.BeginDoc(folder + "/note_catalogue.pdf", QStringLiteral("Note glyph catalogue"));
        for (const auto& [name, fn] : sheets) {
            // A new recording for each sheet, so no page contains commands of the one before.
            TRecordingCanvas rec(skScreen, false);
            fn(TSheet{rec, context});
            TQorBitmap bmp(Z(SheetW), Z(SheetH));
            TBitmap_Canvas canvas(&bmp);
            rec.Replay(canvas);
            const QString file = folder + "/" + name + ".png";
            QImage image = bmp.Image();
            // Stores the resolution in dots per metre, 150 / 0.0254 cut to 5905, so that viewers
            // and printers show the picture at its intended size.
            image.setDotsPerMeterX(int(Dpi / 0.0254));
            image.setDotsPerMeterY(int(Dpi / 0.0254));
            if (!image.save(file))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            // The page is given in inches from layout units, while the replayed commands are in
            // pixels at Dpi, the resolution the document was created with.
            pdf.BeginPage(QPageSize(QSizeF(SheetW / 96.0, SheetH / 96.0), QPageSize::Inch), QPageLayout::Portrait);
            TPDF_Canvas pdfCanvas(&pdf);
            rec.Replay(pdfCanvas);
        }
        pdf.EndDoc();
    } catch (const EQorError& e) {
        // Pictures saved before the error stay in the folder.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("written to %s\n", qPrintable(folder));
    return 0;
}
