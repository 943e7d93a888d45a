// The staff-glyph sheets of the catalogue: rests, metres, clefs and keys,
// bar lines, repeats, endings, bar marks and braces, texts, marked verses
// and every shipped symbol macro, plain and selected.
#include "StaffSheets.h"

#include "engraving/BarGlyphs.h"
#include "engraving/ClefGlyphs.h"
#include "engraving/MacroDrawing.h"
#include "engraving/MarkedLabels.h"
#include "engraving/RestGlyphs.h"
#include "engraving/ScoreTexts.h"

#include "base/ProgramFolders.h"
#include "song/TGraficLibrary.h"

namespace {

// Draws three catalogue sheets onto the canvas it is given: rests, metres, clefs and keys; bar
// symbols and braces; texts, verses and symbol macros. Each sheet function lays out its samples in
// layout units and scales them with the caller's zoom through small local helpers, then calls the
// engraving routines with pixel positions. The functions share no state and may be called in any
// order. Only the text sheet reads files, as it loads the macro library.
constexpr TColor Black = 0;
constexpr TColor Grey = 0x808080;

void Staff(TRecordingCanvas& c, double zoom, int x, int y, int width, int lines = 5, int gap = 20)
{
    for (int i = 0; i < lines; ++i)
        c.DrawLineWidth(int(x * zoom), int((y + gap * i) * zoom), int((x + width) * zoom), int((y + gap * i) * zoom),
                        Grey, 1);
}

// Sets the text state anew each time, since the engraving routines use the same canvas between
// captions. The y given is the baseline.
void Caption(TRecordingCanvas& c, double zoom, int x, int y, const QString& text)
{
    c.SetFont(QStringLiteral("DejaVu Sans"), int(11 * zoom), Black, 0);
    c.SetTextAlign(TA_BASELINE);
    c.SetBkMode(1);
    c.TextOut(int(x * zoom), int(y * zoom), text);
}

// Truncates toward zero: at zoom 1.5625 a value of 60 gives 93, and -50 gives -78.
int Zi(double zoom, int v) { return int(v * zoom); }

} // namespace

void StaffSheet(TRecordingCanvas& c, const TGlyphContext& g, double zoom)
{
    // Rests of every kind on a note staff, drum staves of 1-5 lines and a
    // tablature staff.
    const int kinds[] = {0, 1, 3, 4, 5, 6, 8, 10, 13, 16, 19, 20, 22, 2};
    Caption(c, zoom, 40, 40, "rests: note staff, drum staves of 5..1 lines, tablature (voices 0, 9, 1)");
    for (int row = 0; row < 7; ++row) {
        const int y = 70 + row * 110;
        // Row 0 is the note staff, rows 1 to 5 are drum staves of 5 down to 1 lines, and row 6 is
        // a tablature staff of 6 lines. That last staff runs from 730 to 855, just above the next
        // caption.
        const int lines = row == 0 ? 5 : row <= 5 ? 6 - row : 6;
        const int gap = row == 6 ? 25 : 20;
        Staff(c, zoom, 40, y, 1500, lines, gap);
        // The bound is the number of entries in kinds. Each rest gets a span of 90 units out of
        // 105. On tablature the voice argument cycles through 0, 9 and 1 by column.
        for (int i = 0; i < 14; ++i) {
            const int x = Zi(zoom, 60 + i * 105), end = Zi(zoom, 150 + i * 105), sy = Zi(zoom, y);
            if (row == 0)
                DrawStaffRest(c, g, x, sy, kinds[i], end, Black, 9, 0, 0, zoom, false);
            else if (row <= 5)
                DrawDrumRest(c, g, x, sy, kinds[i], end, Black, 9, 0, zoom, lines, false);
            else
                DrawTabRest(c, g, x, sy, kinds[i], end, Black, i % 3 == 0 ? 0 : i % 3 == 1 ? 9 : 1, zoom, false);
        }
    }
    // Metres 1-12 and the two signs.
    Caption(c, zoom, 40, 860, "metres 1..12, common and cut time");
    Staff(c, zoom, 40, 880, 1500);
    // The last two codes, 65 and 66, are the common and cut time signs. All are placed at 840,
    // which is 40 above the top line.
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 65, 66};
    for (int i = 0; i < 14; ++i)
        DrawMeterGlyph(c, g, Zi(zoom, 80 + i * 105), Zi(zoom, 880 - 40), codes[i], zoom, Black, false);
    // Clefs of key types 0-12 with a sharp and a flat key.
    Caption(c, zoom, 40, 1010, "clefs of key types 0..12 with keys 1 (7 sharps), 15 (7 flats), 17 (naturals)");
    // Key types 0 to 6 fill the left column and 7 to 12 the right one, 160 units apart; type 8 is
    // therefore second on the right, at 1200.
    for (int kt = 0; kt <= 12; ++kt) {
        const int y = 1040 + (kt % 7) * 160 + (kt == 1 ? 0 : 0);
        const int x = kt < 7 ? 40 : 820;
        const bool tab = kt >= 9 && kt <= 11;
        Staff(c, zoom, x, y, 740, tab ? 6 : kt == 8 ? 1 : 5, tab ? 25 : 20);
        TClefRequest r;
        // 125 is the height of the tablature staff, five gaps of 25.
        r.ExtraDistance = tab ? 125 : 0;
        DrawClef(c, g, Zi(zoom, x), Zi(zoom, y), false, Black, zoom, kt, r);
        DrawKeySignature(c, g, Zi(zoom, x + 60), Zi(zoom, y), false, Black, zoom, kt, 1);
        DrawKeySignature(c, g, Zi(zoom, x + 290), Zi(zoom, y), false, Black, zoom, kt, 15);
        DrawKeySignature(c, g, Zi(zoom, x + 520), Zi(zoom, y), false, Black, zoom, kt, 17);
        Caption(c, zoom, x + 700, y - 8, QString::number(kt));
    }
}

void BarSheet(TRecordingCanvas& c, const TGlyphContext& g, double zoom)
{
    const QString font = QStringLiteral("Times New Roman");
    Caption(c, zoom, 40, 40, "bar lines 1 and 2, repeats, double and final bars, endings, 153, 160, 242");
    // Second is the distance from the top of the first staff to the top of a second one, or 0 if
    // there is none. The values 160 and 150 are written again where those second staves are drawn
    // and must agree with them.
    const struct {
        int KeyType, Lines, Gap, Strings, Second;
    } staves[] = {{0, 5, 20, 0, 0}, {1, 5, 20, 0, 160}, {11, 6, 25, 6, 0}, {9, 5, 20, 6, 150}};
    int y = 140;
    for (const auto& s : staves) {
        Staff(c, zoom, 40, y, 1500, s.Lines, s.Gap);
        if (s.KeyType == 1)
            Staff(c, zoom, 40, y + 160, 1500);
        if (s.KeyType == 9)
            Staff(c, zoom, 40, y + 150, 1500, 6, 25);
        // The bottom line of the first staff: 80 below y for five lines, 125 for the six-line
        // tablature. A second staff is not counted here, but reaches the symbols through
        // SecondStaffOffset.
        const int bottom = y + (s.Lines - 1) * s.Gap;
        DrawBarLine(c, Zi(zoom, 80), Zi(zoom, y), 1, Black, Zi(zoom, bottom));
        DrawBarLine(c, Zi(zoom, 130), Zi(zoom, y), 2, Black, Zi(zoom, bottom));
        const int symbols[] = {126, 127, 130, 131, 132, 135, 136, 133, 153, 160, 242};
        for (int i = 0; i < 11; ++i) {
            TBarSymbolPlace p;
            p.X = Zi(zoom, 200 + i * 125);
            p.Y = Zi(zoom, y);
            p.Top = p.Y;
            p.Bottom = Zi(zoom, bottom);
            p.StringCount = s.Strings;
            p.SecondStaffOffset = Zi(zoom, s.Second);
            p.BracketHeight = Zi(zoom, -50);
            // The length of 110 stays under the column spacing of 125, so a bracket ends before
            // the next symbol starts.
            p.BracketLength = Zi(zoom, 110);
            DrawBarSymbol(c, g, p, false, font, zoom, Black, s.KeyType, symbols[i]);
        }
        // Staves with a partner need twice the room, so the four systems start at 140, 340, 740
        // and 940.
        y += s.Second ? 400 : 200;
    }
    // Braces at several half gaps and zooms.
    Caption(c, zoom, 40, 1330, "brace arms: half gaps 60, 100, 180, 250 at zoom 1; 100 at zooms 1.5, 2 and 3");
    int x = 80;
    // Each brace is drawn in two parts from one request, where only Part changes. The second part
    // starts two half gaps lower: for 100 that is 1560.
    for (int hg : {60, 100, 180, 250}) {
        TClefRequest r;
        r.DrawClef = false;
        r.DrawBrace = true;
        r.HalfGap = hg;
        r.Part = 1;
        DrawClef(c, g, Zi(zoom, x), Zi(zoom, 1360), false, Black, zoom, 1, r);
        r.Part = 2;
        DrawClef(c, g, Zi(zoom, x), Zi(zoom, 1360 + 2 * hg), false, Black, zoom, 1, r);
        x += 90;
    }
    // Here the scale itself grows, so HalfGap stays 100 and the distance is multiplied by hand: at
    // 1.5 the second part is 300 lower, at 1660. The positions use plain zoom, and only the
    // routine gets z * zoom.
    for (double z : {1.5, 2.0, 3.0}) {
        TClefRequest r;
        r.DrawClef = false;
        r.DrawBrace = true;
        r.HalfGap = 100;
        r.Part = 1;
        DrawClef(c, g, Zi(zoom, x + int(24 * z)), Zi(zoom, 1360), false, Black, z * zoom, 1, r);
        r.Part = 2;
        DrawClef(c, g, Zi(zoom, x + int(24 * z)), Zi(zoom, 1360 + int(200 * z)), false, Black, z * zoom, 1, r);
        x += int(24 * z) + 60;
    }
}

void TextSheet(TRecordingCanvas& c, const TGlyphContext& g, double zoom)
{
    Caption(c, zoom, 40, 40, "staff texts left, centred, right, framed; framed bar texts; marked verses");
    const int ax = 700;
    // A grey guide at the anchor x, so that one can see whether a text starts, centres or ends
    // there.
    c.DrawLineWidth(Zi(zoom, ax), Zi(zoom, 60), Zi(zoom, ax), Zi(zoom, 560), Grey, 1);
    // The index a is passed as the alignment of the staff texts, while the framed bar text takes
    // flags instead: 0, 6 and 2 for the same left, centred, right order.
    for (int a = 0; a < 3; ++a) {
        const TStaffText plain{BuildFontCodedText("D.C. al Fine", a, 0, false, true, false, false, 8, "Arial")};
        const TStaffText framed{BuildFontCodedText("Refrain", a, 0, true, false, false, true, 8, "Times New Roman")};
        DrawStaffText(c, g, plain, Zi(zoom, ax), Zi(zoom, 100 + a * 60), zoom / 2, zoom / 2, Black);
        DrawStaffText(c, g, framed, Zi(zoom, ax), Zi(zoom, 300 + a * 70), zoom / 2, zoom / 2, Black);
        DrawFramedText(c, g, Zi(zoom, ax), Zi(zoom, 520 + a * 50), "Fine", "Arial", Zi(zoom, 20), 8 | 1, Black, zoom,
                       uint16_t(a == 0 ? 0 : a == 1 ? 6 : 2));
    }
    // The samples put the marks before different words, and include leading digits, a trailing
    // space and a mark directly before digits.
    const char* verses[] = {"12 Re Mi", "'Do \"Re :Mi", ":Sol 'La \"Si ", "\"34"};
    for (int i = 0; i < 4; ++i)
        DrawMarkedLabel(c, g, Zi(zoom, 300), Zi(zoom, 700 + i * 70), verses[i], 0, Black, zoom, 22,
                        QStringLiteral("Times New Roman"));

    // Every shipped macro, plain and selected.
    TGraficLibrary lib;
    lib.Load(ProgramDataFolder + "ini/Macros.ini");
    // If the data folder yields no groups, the library is loaded from the source tree, so the
    // sheet also works from a build that is not installed. The build has to define MV_SOURCE_DIR.
    if (lib.Groups.empty())
        lib.Load(std::string(MV_SOURCE_DIR) + "/data/ini/Macros.ini");
    int row = 0;
    for (const auto& group : lib.Groups)
        for (const auto& macro : group->Macros) {
            // The row counter runs on across groups. There are 12 places, six on the left and six
            // on the right; row 12 would fall on the place of row 6 again, so more macros need a
            // larger grid.
            const int y = 1050 + (row % 6) * 150, x = row < 6 ? 80 : 820;
            Caption(c, zoom, x, y - 95, QString::fromStdString(macro->Name()));
            DrawMacroItems(c, *macro, Zi(zoom, x), Zi(zoom, y), zoom, false);
            DrawMacroItems(c, *macro, Zi(zoom, x + 300), Zi(zoom, y), zoom, true);
            ++row;
        }
}
