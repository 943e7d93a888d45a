/*
 * Draws a guitar chord diagram from a grid byte, a position byte and triples of finger marks. The
 * grid and finger marks are glyphs of the diagram font, barres are filled polygons, and the fret
 * number is a text to the left of the grid. A chord text with a long enough code after "@"
 * overrides the three values passed in, and ChordDiagramKind applies the same length tests, so
 * both agree on which texts carry a diagram. DrawGuitarChordCode splits a bare code and hands it
 * to the same painter.
 */
#include "scorelayout/ui/GuitarDiagram.h"

#include "base/AnsiText.h"
#include "drawing/QorCanvas.h"

#include <array>
#include <cmath>

namespace {

// Sizes and distances hold for scale 1 and are multiplied by the scale before they become whole
// pixels, so a font of 42 at scale 0.45 is 18.9, rounded to 19.
constexpr double GridFontSize = 42;
constexpr double NumeralFontSize = 12;
constexpr double StringStep = 15.7;
constexpr double StringOffset = 20.3;
constexpr double FretStep = 22;
constexpr double FretOffset = 121;
constexpr double NumeralGap = 8;
constexpr double NumeralRaise = 78;
constexpr double NumeralRowStep = 22;
constexpr double BarreIndent = 5;
constexpr double BarreStringWidth = 16;
constexpr double BarreInnerRaise = 6;
constexpr double BarreOuterRaise = 10;
constexpr TColor BarreColour = 0x000000;
constexpr int TransparentBackground = 1; // the background mode that leaves the paper showing
constexpr int TripleSize = 3;
constexpr std::size_t CodeMinimum = 4; // texts and codes up to 3 bytes carry no diagram

// Grid bytes and the glyphs they draw.
constexpr uint8_t GridPlain = '#';
constexpr uint8_t GridPlainAlt = 223;
constexpr uint8_t GridNarrow = '%';
constexpr uint8_t GridNarrowHigher = '&';
constexpr uint8_t GridHigher = '$';

// Finger marks 229-232 are the font's characters 39-42.
constexpr uint8_t FirstFingerMark = 229;
constexpr uint8_t LastFingerMark = 232;
constexpr uint8_t FingerMarkGlyphOffset = 190;
constexpr uint8_t FirstBarre = 237;
constexpr uint8_t LastBarre = 241;
constexpr uint8_t BarreBase = 236;

constexpr std::array<const char *, 13> RomanNumerals = {"I",    "II", "III", "IV", "V",   "VI",  "VII",
                                                        "VIII", "IX", "X",   "XI", "XII", "XIII"};

int RoundInt(double v) { return int(std::nearbyint(v)); }
int TruncInt(double v) { return int(std::trunc(v)); }

// Reading past the end gives 0, which lets callers take incomplete triples without a length check.
// The cast keeps bytes above 127 positive, as the mark ranges from 229 up need.
uint8_t ByteAt(const std::string &bytes, std::size_t i)
{
    return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
}

// 223 draws the same glyph as "#". Every byte not named here, 0 included, falls through to "$".
uint8_t GridGlyph(uint8_t grid)
{
    if (grid == GridPlain || grid == GridPlainAlt)
        return GridPlain;
    if (grid == GridNarrow || grid == GridNarrowHigher)
        return grid;
    return GridHigher;
}

// The barre is a flat arch: both ends lie on y and the middle third is raised. For 3 strings at
// scale 1 it is 48 wide with its bends at 16 and 32, the inner edge 6 and the outer edge 10 above
// y.
void DrawBarre(TQOR_Canvas &c, int x, int y, int strings, double scale)
{
    const int left = x + RoundInt(BarreIndent * scale);
    const int width = RoundInt(BarreStringWidth * strings * scale);
    const int third = width / 3;
    const int inner = y - RoundInt(BarreInnerRaise * scale);
    const int outer = y - RoundInt(BarreOuterRaise * scale);
    const TPoint figure[] = {{left, y},         {left + third, inner},         {left + width - third, inner},
                             {left + width, y}, {left + width - third, outer}, {left + third, outer}};
    c.SetPen(1, psSolid, BarreColour);
    c.SetBrush(bsSolid, BarreColour);
    c.Polygon(figure, int(std::size(figure)) - 1);
}

} // namespace

void DrawGuitarDiagram(TQOR_Canvas &c, int x, int y, double scale, TColor colour, const std::string &fingering,
                       uint8_t position, uint8_t grid, const std::string &chordText)
{
    std::string marks = fingering;
    if (!chordText.empty()) {
        const std::string text = Utf8ToAnsi(chordText);
        const std::size_t at = text.find('@');
        // Four bytes after the "@" guarantee a grid byte, a position byte and at least two bytes
        // of marks, so the substr(2) below stays in range.
        if (text.size() >= CodeMinimum && at != std::string::npos && text.size() - at - 1 >= CodeMinimum) {
            const std::string code = text.substr(at + 1);
            grid = ByteAt(code, 0);
            position = ByteAt(code, 1);
            marks = code.substr(2);
        }
    }
    // Set on every call, because drawing a numeral further down leaves the canvas right-aligned.
    c.SetTextAlign(TA_BASELINE | TA_LEFT);
    c.SetFont(GuitarDiagramFont, RoundInt(GridFontSize * scale), colour, 0);
    c.SetBkMode(TransparentBackground);
    c.TextOut(x, y, GlyphText(GridGlyph(grid)));

    // Rounds up to whole triples: 4 bytes give 3 / 3 + 1 = 2. An empty string gives 1, since -1 /
    // 3 is 0, but that triple reads as zeros and its symbol 0 draws nothing.
    const int triples = (int(marks.size()) - 1) / TripleSize + 1;
    for (int t = 0; t < triples; ++t) {
        const std::size_t i = std::size_t(t * TripleSize);
        const int s = ByteAt(marks, i), f = ByteAt(marks, i + 1), m = ByteAt(marks, i + 2);
        // At scale 1, string 1 lies 20 left of x and string 6 lies 58 right of it (5 * 15.7 - 20.3
        // = 58.2, truncated).
        const int X = x + TruncInt(((s - 1) * StringStep - StringOffset) * scale);
        const int Y = y + TruncInt((f * FretStep - FretOffset) * scale);
        if (m >= FirstFingerMark && m <= LastFingerMark)
            c.TextOut(X, Y, GlyphText(m - FingerMarkGlyphOffset));
        else if (m >= FirstBarre && m <= LastBarre)
            DrawBarre(c, X, Y, m - BarreBase, scale);
    }

    // The low four bits choose the numeral and the high four bits move it down by rows. 0x25 gives
    // "V" two rows down, at y - 78 + 44 for scale 1. Position 1 shows no numeral, and the values
    // 14 and 15 have none in the table.
    const int fret = position & 0x0F;
    const int row = position >> 4;
    if (position > 1 && fret >= 1 && fret <= int(RomanNumerals.size())) {
        c.SetTextAlign(TA_BASELINE | TA_RIGHT);
        c.SetFont(GuitarNumeralFont, RoundInt(NumeralFontSize * scale), colour, 0);
        c.TextOut(x - RoundInt(NumeralGap * scale),
                  y - TruncInt(NumeralRaise * scale) + TruncInt(NumeralRowStep * row * scale),
                  QString::fromLatin1(RomanNumerals[std::size_t(fret - 1)]));
    }
}

uint8_t ChordDiagramKind(const std::string &chordText)
{
    if (chordText.empty())
        return GridPlain;
    const std::string text = Utf8ToAnsi(chordText);
    const std::size_t at = text.find('@');
    if (text.size() < CodeMinimum || at == std::string::npos || text.size() - at - 1 < CodeMinimum)
        return 0;
    return uint8_t(text[at + 1]);
}

void DrawGuitarChordCode(TQorDC &canvas, int x, int y, double scale, const std::string &chordCode)
{
    TScreen_Canvas surface(&canvas);
    // substr(2) throws on a string shorter than 2 bytes, hence the size test. A missing grid byte
    // reads as 0 and draws the "$" grid.
    const std::string fingering = chordCode.size() > 2 ? chordCode.substr(2) : std::string();
    DrawGuitarDiagram(surface, x, y, scale, 0x000000, fingering, ByteAt(chordCode, 1), ByteAt(chordCode, 0));
}
