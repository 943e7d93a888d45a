// The score-symbol sheets of the catalogue: the codes of the nine symbol
// palettes, each on a staff with its code as caption, and the line symbols
// 161-223 drawn by the engine over a bar, plain and selected.
#include "SymbolSheets.h"

#include "engraving/ScoreSymbols.h"
#include "engraving/TScoreBase.h"

#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCharCounter.h"

#include <vector>

namespace {

constexpr TColor Black = 0;
constexpr TColor Grey = 0x808080;
// The grid is in unzoomed units, and Zi converts at each drawing call. Twelve cells of 125 make a
// staff 1500 units wide.
constexpr int Columns = 12;
constexpr int CellWidth = 125;
constexpr int RowHeight = 190;

// Truncates toward zero, so 125 at zoom 1.5 gives 187. Callers add up their units first and
// convert the sum, which keeps rounding errors from piling up along a row.
int Zi(double zoom, int v) { return int(v * zoom); }

// y is the top line. The other four follow 20 units apart, which puts the bottom line at y + 80.
void Staff(TRecordingCanvas& c, double zoom, int x, int y, int width)
{
    for (int i = 0; i < 5; ++i)
        c.DrawLineWidth(Zi(zoom, x), Zi(zoom, y + 20 * i), Zi(zoom, x + width), Zi(zoom, y + 20 * i), Grey, 1);
}

// x and y give the baseline of the text, not its top, so a caption rises above the y it is given.
void Caption(TRecordingCanvas& c, double zoom, int x, int y, const QString& text)
{
    c.SetFont(QStringLiteral("DejaVu Sans"), Zi(zoom, 11), Black, 0);
    c.SetTextAlign(TA_BASELINE);
    c.SetBkMode(1);
    c.TextOut(Zi(zoom, x), Zi(zoom, y), text);
}

// The palettes' codes in button order (accordion bass: code 32 with its
// dot patterns).
std::vector<TPaletteSymbol> PaletteCodes()
{
    std::vector<TPaletteSymbol> out;
    // Only the code is given here; the other fields of the entry keep their defaults.
    auto add = [&](std::initializer_list<int> codes) {
        for (int c : codes)
            out.push_back({c});
    };
    add({130, 126, 131, 127, 132, 133, 134, 135, 136, 110, 111, 240, 112, 113, 114, 153});
    add({139, 140, 141, 142, 143, 144, 145, 146, 147, 161, 162});
    add({70, 62, 72, 73, 74, 67, 76, 68, 77, 78, 79, 69, 80, 81, 82});
    add({120, 119, 215, 216, 217, 218, 219, 225, 226, 227, 228, 229, 230});
    add({164, 165, 166, 167, 168, 169, 170, 171, 172});
    for (int c : {180, 181, 182, 183, 184, 185})
        out.push_back({c, 0, 60});
    add({157, 158, 156, 210, 211, 212, 213, 214, 38, 39, 40, 41});
    // These 15 entries share one code and differ only in the pattern number, so PaletteSheet has
    // to print Val2 to tell them apart.
    for (uint32_t p = 113; p <= 127; ++p)
        out.push_back({scNoteFontSymbol, p});
    return out;
}

// One bar of 384 ticks over 768 units: the line the engine draws line
// symbols in.
struct TLineRig {
    TScoreBase Engine;
    TScoreData Layout; // the section's text fonts: trill, slide and bend texts
    TPageLineObject Line{1, 0, 0, 400};
    TBarInfoObject* Bar = nullptr;

    // lineX and staffY are already zoomed pixels, while the bar and line below are set in ticks
    // and unzoomed units.
    TLineRig(const TGlyphContext& g, double zoom, int lineX, int staffY)
    {
        Line.BarInfos = std::make_unique<TBarInfoColl>(false);
        Bar = Line.BarInfos->AddBar(0, 1, 0, 0, false, 0, 0, 0, false, false, MeterWord(4, 4), false, -1, -1);
        // 384 ticks over 768 units make two units per tick. EndTick is the last tick inside the
        // bar, hence 383, and FBarPass.BarLength must stay equal to this length.
        Bar->Length = 384;
        Bar->NotesWidth = 768;
        Line.StartTick = 0;
        Line.EndTick = 383;
        Layout.PrintSection = std::make_unique<TPrintSectionData>();
        // The engine gets pointers to the rig's own members, so a copied rig would still point
        // into the one it was copied from.
        Engine.FScoreData = &Layout;
        Engine.FGlyphContext = g;
        Engine.FScale = zoom;
        Engine.FCurrentLine = &Line;
        Engine.FBarInfo = Bar;
        Engine.FBarPass.GlyphScale = zoom;
        Engine.FBarPass.LineX = lineX;
        Engine.FBarPass.StaffY = staffY;
        Engine.FBarPass.BarLength = 384;
    }
};

} // namespace

void PaletteSheet(TRecordingCanvas& c, const TGlyphContext& g, double zoom)
{
    Caption(c, zoom, 40, 40, "palette symbols: arrangement, dynamics, staff, fingering, lines, marks, accordion bass");
    const std::vector<TPaletteSymbol> codes = PaletteCodes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Cells fill row by row: index 13 gives row 1, column 1, so x is 185 and y is 340.
        const int row = int(i) / Columns, col = int(i) % Columns;
        const int x = 60 + col * CellWidth, y = 150 + row * RowHeight;
        // The first cell of a row draws the staff for the full width, before any symbol of that
        // row, so the symbols lie on top of it.
        if (col == 0)
            Staff(c, zoom, 40, y, Columns * CellWidth);
        const TPaletteSymbol& p = codes[i];
        Caption(c, zoom, x, y - 70,
                p.Code == scNoteFontSymbol ? QStringLiteral("32/%1").arg(p.Val2) : QString::number(p.Code));
        DrawPaletteSymbol(c, g, zoom, p, x + 20, y);
    }
}

void LineSymbolSheet(TRecordingCanvas& c, const TGlyphContext& g, double zoom)
{
    Caption(c, zoom, 40, 40, "line symbols 161-223 over 192 ticks (384 units), plain and selected");
    constexpr int PerColumn = 16;
    int i = 0;
    for (int code = 161; code <= 223; ++code) {
        if ((code >= 163 && code <= 185) || code == 199 || (code >= 210 && code <= 221))
            continue; // codes without a line drawing
        // i counts only the codes that are drawn, so skipped ones leave no gaps. 27 codes remain:
        // 16 in the first column and 11 in the second, which starts at x = 820.
        const int col = i / PerColumn, row = i % PerColumn;
        const int x = 60 + col * 760, y = 130 + row * 125;
        Staff(c, zoom, x - 20, y, 700);
        Caption(c, zoom, x - 20, y - 35, QString::number(code));
        // Each code gets a new rig, so nothing the engine keeps from one symbol reaches the next.
        // The plain and the selected copy share it.
        TLineRig rig(g, zoom, Zi(zoom, x), Zi(zoom, y));
        for (int marked = 0; marked < 2; ++marked) {
            TGraficCharCounter s;
            s.Char = uint8_t(code);
            // The selected copy starts at tick 200, behind the plain one, which is at most 150
            // ticks long. It ends by tick 350, still inside the bar.
            s.Tick = marked ? 200 : 0;
            s.LengthT = code >= 200 && code <= 209 ? 60 : 150;
            s.yPos = code >= 186 && code <= 188 ? -30 : 30;
            // 196 and 197 must be tested before the >= 195 case, which would also match them. The
            // cast stores -30 as its unsigned bit pattern, 4294967266.
            s.Val2 = code == 196 || code == 197 ? uint32_t(-30) : code >= 195 ? 20 : 0;
            s.Marked = uint8_t(marked);
            const int tickX = Zi(zoom, x) + int(rig.Bar->TickToX(s.Tick, false) * zoom);
            rig.Engine.DrawLineSymbol(c, Zi(zoom, y), tickX, zoom, 0, s, 0, Zi(zoom, x));
        }
        ++i;
    }
}
