/*
 * Draws one musical symbol at a time, as a font glyph or as lines and polygons. DrawScoreSymbol
 * turns the symbol's offsets into a device position, sets font, pen and colour on the canvas, then
 * picks a helper or a plain glyph by code; the helpers build on that canvas state.
 * DrawFingeringSymbol does the same for the fingering ranges. DrawPaletteSymbol makes up a symbol
 * at a fixed height and hands it to one of these two or to the bar routines. In both drawing
 * routines the symbol's x offset follows scale and its y offset zs, which is 0.7 times scale for
 * small symbols.
 */
#include "engraving/ScoreSymbols.h"

#include "engraving/BarGlyphs.h"

#include "base/CheckedMath.h"
#include "song/TGraficCharCounter.h"

#include <array>
#include <vector>

namespace {

constexpr double ScoreSymbolsSmallFactor = 0.7;
// Accordion bass patterns: Val2 112 + a 4-bit dot mask.
constexpr uint32_t BassPatternFirst = 112;
constexpr uint32_t BassPatternLast = 127;

// Truncating and rounding are not interchangeable here: 3.6 becomes 3 with this one and 4 with the
// next, which shifts a shape by a pixel.
int ScoreSymbolsT(double v) { return TruncToInt(v); }
int ScoreSymbolsR(double v) { return RoundHalfEven(v); }

TColor SymbolColour(const TGraficCharCounter& s, TColor colour) { return s.Marked ? MarkedSymbolColour : colour; }

// The drawing scale is no factor here: a main font of size 100 and scale 1 gives 70 at whatever
// scale the symbol is drawn.
int SmallMainFontSize(const TGlyphContext& g)
{
    return ScoreSymbolsR(g.MainFont.Size * g.MainFont.Scale * ScoreSymbolsSmallFactor);
}

// A dynamic's letters and its shift from the symbol's position: Dx to the right, Dy upwards, both
// before scaling.
struct TDynamicText {
    const char* Text;
    int Dx;
    int Dy;
};
// The rows must stay in the order of the codes, since the row is found by subtraction: code 143
// gives 143 - 139 = 4, "mf".
constexpr std::array<TDynamicText, scDynamicLast - scDynamicFirst + 1> Dynamics{{{"ppp", 16, 14},
                                                                                 {"pp", 16, 14},
                                                                                 {"p", 16, 14},
                                                                                 {"mp", 10, 14},
                                                                                 {"mf", 10, 14},
                                                                                 {"f", 21, 13},
                                                                                 {"ff", 21, 14},
                                                                                 {"fff", 21, 14},
                                                                                 {"sf", 13, 14}}};

// The button's body is drawn whatever Val2 holds, and a value outside 112 to 127 leaves it without
// dots. Val2 117 gives the mask 5, bits 1 and 4, so one dot at Y and one 19 units below it.
void DrawBassButton(TQOR_Canvas& c, const TGraficCharCounter& s, int X, int Y, double zs)
{
    c.TextOut(X, Y, QStringLiteral("q"));
    if (s.Val2 < BassPatternFirst || s.Val2 > BassPatternLast)
        return;
    const uint32_t v = s.Val2 - BassPatternFirst;
    const QString dot = QStringLiteral("r");
    if (v & 1)
        c.TextOut(X, Y, dot);
    if (v & 2)
        c.TextOut(X, Y + ScoreSymbolsR(38 * zs), dot);
    if (v & 4)
        c.TextOut(X, Y + ScoreSymbolsR(19 * zs), dot);
    // This bit stands for a pair of dots, 16 units to either side at the middle height, so it can
    // be combined with the single middle dot of bit 4.
    if (v & 8) {
        c.TextOut(X - ScoreSymbolsR(16 * zs), Y + ScoreSymbolsR(19 * zs), dot);
        c.TextOut(X + ScoreSymbolsR(16 * zs), Y + ScoreSymbolsR(19 * zs), dot);
    }
}

void DrawDynamic(TQOR_Canvas& c, const TGlyphContext& g, int code, int X, int Y, double scale, double zs, bool small,
                 TColor colour)
{
    // There is no range check, so callers test the code with IsDynamicCode first; another code
    // would index outside the table.
    const TDynamicText& d = Dynamics[std::size_t(code - scDynamicFirst)];
    c.SetFontSetting(g.MainFont);
    if (small)
        c.SetFontSize(SmallMainFontSize(g));
    c.SetFontColor(colour);
    c.TextOut(X + ScoreSymbolsT(d.Dx * scale), Y - ScoreSymbolsT(d.Dy * zs), QString::fromLatin1(d.Text));
}

// A clef change drawn small with the main music font, at the staff's y.
void DrawClefChange(TQOR_Canvas& c, const TGlyphContext& g, const QString& glyph, int X, int staffY, int dy, double zs)
{
    // The size is derived from the one now set on the canvas, so the caller must have set its font
    // before, and it has to be read before SetFontSize below replaces it.
    const int size = ScoreSymbolsR(c.GetFontSize() * ScoreSymbolsSmallFactor);
    c.SetFontName(QString::fromStdString(g.MainFont.Name));
    c.SetFontSize(size);
    // Placed from the staff's y and not from the symbol's shifted Y, so yPos has no effect on a
    // clef change. At zs 1 a dy of 60 puts the baseline 60 pixels below staffY.
    c.TextOut(X - ScoreSymbolsT(45 * zs), staffY + ScoreSymbolsT(dy * zs), glyph);
}

// A negative length draws upwards from Y.
void DrawVerticalLine(TQOR_Canvas& c, int X, int Y, int length)
{
    c.MoveTo(X, Y);
    c.LineTo(X, Y + length);
}

// The wave of an arpeggio: rising from below the start for a negative
// length, else hanging down from it.
void DrawArpeggioWave(TQOR_Canvas& c, const TGlyphContext& g, const TFontSetting& font, const TGraficCharCounter& s,
                      int X, int Y, double scale, double zs, bool small, bool integerDivision, TColor colour)
{
    // Keeps the sign of LengthT. For -40 at zs 1 the first branch passes on 40 with angle 90,
    // because DrawWaveLine draws nothing for a negative length; a length of 0 ends there too.
    const int length = ScoreSymbolsT(s.LengthT * zs);
    if (s.LengthT < 1)
        DrawWaveLine(c, g, font, X + ScoreSymbolsT(6 * scale), Y, -length, integerDivision, 90, zs, small, colour);
    else
        DrawWaveLine(c, g, font, X - ScoreSymbolsT(4 * scale), Y, length, integerDivision, 270, zs, small, colour);
}

// The sign of hook decides the side: positive arms point right from the vertical line at X,
// negative ones left.
void DrawBracket(TQOR_Canvas& c, int X, int Y, int hook, int length)
{
    c.MoveTo(X + hook, Y);
    c.LineTo(X, Y);
    c.LineTo(X, Y + length);
    c.LineTo(X + hook, Y + length);
}

// The second argument is the index of the last point, 3 for a four-cornered shape.
void FilledPolygon(TQOR_Canvas& c, std::initializer_list<TPoint> points)
{
    const std::vector<TPoint> p(points);
    c.Polygon(p, int(p.size()) - 1);
}

} // namespace

// The three ranges do not touch, so codes between them, such as 173 or 220, are no fingerings.
bool IsFingeringCode(int code)
{
    return (code >= scStringNumberFirst && code <= scStringNumberLast) ||
           (code >= scFingerLetterFirst && code <= scFingerLetterLast) ||
           (code >= scFingerDigitFirst && code <= scFingerDigitLast);
}

bool IsDynamicCode(int code) { return code >= scDynamicFirst && code <= scDynamicLast; }

bool IsBarRepeatCode(int code) { return code == scBarRepeat || code == scBarRepeatFilled || code == scBarRepeatFill; }

// A slash rising to the right in a box 40 units wide and high, standing on Y, with one dot at the
// upper left and one at the lower right.
void DrawBarRepeatSign(TQOR_Canvas& c, int X, int Y, double s)
{
    FilledPolygon(c, {{X, Y},
                      {X + ScoreSymbolsR(10 * s), Y},
                      {X + ScoreSymbolsR(40 * s), Y - ScoreSymbolsR(40 * s)},
                      {X + ScoreSymbolsR(30 * s), Y - ScoreSymbolsR(40 * s)}});
    c.Circle(X + ScoreSymbolsR(4 * s), Y - ScoreSymbolsR(30 * s), ScoreSymbolsR(6.25 * s));
    c.Circle(X + ScoreSymbolsR(36 * s), Y - ScoreSymbolsR(10 * s), ScoreSymbolsR(6.25 * s));
}

void DrawRepeatSignLeft(TQOR_Canvas& c, int X, int Y, double s)
{
    // Moves the origin left so that the shape, 30 units wide from d, ends 9 units before X at
    // scale 1.
    const int d = X - ScoreSymbolsR(39 * s);
    // Both slashes are cut off by a vertical edge at d + 30. The lower side of the first rises 40
    // over 30 units, so 20 units along it has climbed about 26.6, and the second after 10 units
    // about 13.2.
    FilledPolygon(c, {{d, Y},
                      {d + ScoreSymbolsR(10 * s), Y},
                      {d + ScoreSymbolsR(30 * s), Y - ScoreSymbolsR(26.6 * s)},
                      {d + ScoreSymbolsR(30 * s), Y - ScoreSymbolsR(40 * s)}});
    c.Circle(d + ScoreSymbolsR(4 * s), Y - ScoreSymbolsR(30 * s), ScoreSymbolsR(6.25 * s));
    FilledPolygon(c, {{d + ScoreSymbolsR(20 * s), Y},
                      {d + ScoreSymbolsR(30 * s), Y},
                      {d + ScoreSymbolsR(30 * s), Y - ScoreSymbolsR(13.2 * s)}});
}

// The left sign given a half turn, apart from small rounding: the vertical cut now lies at X, and
// the single dot moves from the upper left to the lower right.
void DrawRepeatSignRight(TQOR_Canvas& c, int X, int Y, double s)
{
    FilledPolygon(c, {{X, Y - ScoreSymbolsR(26.6 * s)},
                      {X + ScoreSymbolsR(10 * s), Y - ScoreSymbolsR(40 * s)},
                      {X, Y - ScoreSymbolsR(40 * s)}});
    FilledPolygon(c, {{X, Y},
                      {X + ScoreSymbolsR(30 * s), Y - ScoreSymbolsR(40 * s)},
                      {X + ScoreSymbolsR(20 * s), Y - ScoreSymbolsR(40 * s)},
                      {X, Y - ScoreSymbolsR(13.2 * s)}});
    c.Circle(X + ScoreSymbolsR(26 * s), Y - ScoreSymbolsR(10 * s), ScoreSymbolsR(6.25 * s));
}

void DrawArrowHead(TQOR_Canvas& c, int x, int y, bool downwards, double zs, TColor colour)
{
    c.SetBrush(bsSolid, colour);
    // The barbs lie on the side the line comes from. For a downward tip at y 100 and zs 1 they are
    // at 80 and the notch between them at 82, above the tip.
    const int dir = downwards ? -1 : 1;
    FilledPolygon(c, {{x, y},
                      {x + ScoreSymbolsT(10 * zs), y + dir * ScoreSymbolsT(20 * zs)},
                      {x, y + dir * ScoreSymbolsT(18 * zs)},
                      {x - ScoreSymbolsT(10 * zs), y + dir * ScoreSymbolsT(20 * zs)},
                      {x, y}});
    c.SetBrushStyle(bsClear);
}

void DrawWaveLine(TQOR_Canvas& c, const TGlyphContext& g, const TFontSetting& font, int x, int y, int length,
                  bool integerDivision, int angle, double zs, bool small, TColor colour)
{
    // Width of one wave letter in pixels. At a very small zoom it rounds to 0, which would be a
    // division by zero below.
    const int wave = ScoreSymbolsR(17 * zs);
    if (wave == 0)
        return;
    // The two modes differ when a wave is left over: a length of 45 with waves of 17 gives 2 by
    // integer division and 3 by rounding, so the rounded line can run past its length.
    const int n = integerDivision ? length / wave : ScoreSymbolsR(double(length) / wave);
    if (n < 1)
        return;
    // Small waves take their height from the main font, the others from the font passed in, though
    // the letters come from that font either way.
    const int height = small ? SmallMainFontSize(g) : CanvasFontSize(font);
    c.RotatedTextOut(x, y, QString::fromStdString(font.Name), QString(n, QLatin1Char('v')), height, angle, colour);
}

// Sets up the canvas first, since several cases below only add a shape or glyph to that state.
// Font, colour, pen and alignment are not restored, so a caller must set them again for what it
// draws next.
void DrawScoreSymbol(TQOR_Canvas& c, const TGlyphContext& g, const TGraficCharCounter& s, const TFontSetting& font,
                     int x, int y, double scale, bool small, TColor colour)
{
    c.SetFontSetting(font);
    // A small symbol shrinks in height but keeps its horizontal offset: with scale 2, xDelta 10
    // still moves it 20 pixels, while yPos 10 moves it 14.
    const double zs = small ? ScoreSymbolsSmallFactor * scale : scale;
    if (small)
        c.SetFontSize(SmallMainFontSize(g));
    c.SetBrushStyle(bsSolid);
    c.SetBkMode(1);
    const int X = x + ScoreSymbolsT(s.xDelta * scale);
    const int Y = y + ScoreSymbolsT(s.yPos * zs);
    const TColor col = SymbolColour(s, colour);
    c.SetPen(ScoreSymbolsR(scale), psSolid, col);
    c.SetFontColor(col);
    const int code = s.Char;
    // Dynamics are a range of codes spelt in the main font, so they are dealt with before the
    // switch and never reach its default glyph.
    if (IsDynamicCode(code)) {
        DrawDynamic(c, g, code, X, Y, scale, zs, small, col);
        return;
    }
    switch (code) {
    case scNoteFontSymbol: DrawBassButton(c, s, X, Y, zs); break;
    case scTrillCentred:
        c.SetTextAlign(TA_BASELINE | TA_CENTER);
        c.TextOut(X, Y, GlyphText(code));
        break;
    // Nothing is drawn for these codes: they only change the canvas font size, with the symbol's
    // Data as the size before scaling.
    case scFontSize:
    case scTextPreview: c.SetFontSize(ScoreSymbolsR(s.Data * zs * font.Scale)); break;
    // These too draw nothing and just leave the canvas right-aligned.
    case scPartSegno:
    case scPartCoda: c.SetTextAlign(TA_BASELINE | TA_RIGHT); break;
    case scBarRepeat:
    case scBarRepeatFilled:
    case scBarRepeatFill: c.TextOut(X + ScoreSymbolsT(22 * scale), Y - ScoreSymbolsT(9 * zs), GlyphText(code)); break;
    case scOneBarRepeat: DrawBarRepeatSign(c, X, Y, scale); break;
    case scTwoBarRepeatLeft: DrawRepeatSignLeft(c, X, Y, scale); break;
    case scBeatSlash:
        c.SetTextAlign(TA_BASELINE | TA_LEFT);
        c.TextOut(X, Y, GlyphText(code));
        break;
    case scTwoBarRepeatRight: DrawRepeatSignRight(c, X, Y, scale); break;
    case scClefChangeTreble: DrawClefChange(c, g, QStringLiteral("="), X, y, 60, zs); break;
    case scClefChangeBass: DrawClefChange(c, g, QStringLiteral("<"), X, y, 55, zs); break;
    case scNothing: break;
    case scCrescendo:
    case scDecrescendo: c.TextOut(X - ScoreSymbolsT(13 * scale), Y + ScoreSymbolsT(18 * zs), GlyphText(code)); break;
    case scArrowLine: {
        // The sign gives the direction: LengthT 60 at zs 0.5 ends 30 pixels below Y with the head
        // pointing down, a negative one ends above Y with the head pointing up.
        const int end = ScoreSymbolsT(s.LengthT * zs);
        DrawVerticalLine(c, X, Y, end);
        DrawArrowHead(c, X, Y + end, end >= 0, zs, col);
        break;
    }
    case scArpeggioArrow: {
        const int end = ScoreSymbolsT(s.LengthT * zs);
        DrawArrowHead(c, X, Y + end, end >= 0, zs, col);
        // The wave count is rounded here, whereas the arpeggio without an arrow passes true and
        // gets whole waves only.
        DrawArpeggioWave(c, g, font, s, X, Y, scale, zs, small, false, col);
        break;
    }
    case scVerticalLine: DrawVerticalLine(c, X, Y, ScoreSymbolsT(s.LengthT * zs)); break;
    case scArpeggio: DrawArpeggioWave(c, g, font, s, X, Y, scale, zs, small, true, col); break;
    case scBracketRight: DrawBracket(c, X, Y, ScoreSymbolsT(10 * scale), ScoreSymbolsT(s.LengthT * zs)); break;
    case scBracketLeft: DrawBracket(c, X, Y, -ScoreSymbolsT(10 * scale), ScoreSymbolsT(s.LengthT * zs)); break;
    default: c.TextOut(X, Y, GlyphText(code)); break;
    }
}

// The digit or letter is written in the caller's fingering font. String numbers first get a glyph
// of the symbol font at the same place, so the two calls to TextOut overlap on purpose and their
// order matters.
void DrawFingeringSymbol(TQOR_Canvas& c, const TGlyphContext& g, const TGraficCharCounter& s, const QString& fontName,
                         uint8_t fontStyle, int fontSize, int x, int y, double scale, bool small, TColor colour)
{
    const int code = s.Char;
    if (!IsFingeringCode(code))
        return;
    const double zs = small ? ScoreSymbolsSmallFactor * scale : scale;
    const int X = x + ScoreSymbolsT(s.xDelta * scale);
    const int Y = y + ScoreSymbolsT(s.yPos * zs);
    const TColor col = SymbolColour(s, colour);
    c.SetBkMode(1);
    QChar glyph;
    // Comparing with the upper ends alone is enough, because the guard above has let through only
    // the three ranges and they are tested in ascending order.
    if (code <= scStringNumberLast) {
        c.SetFontSetting(g.SymbolFont);
        c.SetFontSize(ScoreSymbolsR(fontSize * g.SymbolFont.Scale * zs));
        c.SetFontColor(col);
        c.TextOut(X, Y, QStringLiteral("?"));
        // The first code of the range is the digit 0, so 168 gives 5; the last range works the
        // same way from 225.
        glyph = QChar(u'0' + (code - scStringNumberFirst));
    } else if (code <= scFingerLetterLast) {
        static constexpr char16_t Letters[] = u"+OSRLpimaq";
        // One letter for each of the ten codes, in code order: 216 is index 6, "i". The string
        // must keep ten characters if it is changed.
        glyph = QChar(Letters[code - scFingerLetterFirst]);
    } else {
        glyph = QChar(u'0' + (code - scFingerDigitFirst));
    }
    // Must follow the string number branch, which leaves the symbol font, and its size, on the
    // canvas.
    c.SetFont(fontName, ScoreSymbolsR(fontSize * g.MainFont.Scale * zs), col, fontStyle);
    c.TextOut(X, Y, QString(glyph));
}

// Takes x and y in staff units and applies zoom itself, unlike the routines it calls, which expect
// device positions. The symbol is never marked or small by its caller, and the ink is fixed.
void DrawPaletteSymbol(TQOR_Canvas& c, const TGlyphContext& g, double zoom, const TPaletteSymbol& p, int x, int y)
{
    // Heights from the staff's first line, in staff units.
    constexpr int SymbolHeight = -20, CentredSlashHeight = 54, FingeringHeight = -10;
    constexpr TColor Ink = 0;
    // The cast cuts towards zero, so negative heights move up: -20 at zoom 0.33 gives -6, not -7.
    const auto at = [zoom](int v) { return int(v * zoom); };
    const bool barLine = (p.Code >= 126 && p.Code <= 136) || p.Code == 153;
    TGraficCharCounter s;
    // Char is given eight bits only, so a code has to lie within 0 to 255 to be drawn as itself.
    s.Char = uint8_t(p.Code);
    s.Val2 = p.Val2;
    s.LengthT = p.LengthT;
    c.SetTextAlign(TA_BASELINE);
    c.SetBkMode(1);
    if (barLine) {
        // The staff reaches 80 units down from y. At zoom 0.5 with x 10 and y 20 the bar stands at
        // X 25 and runs from 10 to 50; the bracket values are plain distances and leave y out.
        TBarSymbolPlace place;
        place.X = at(x + 40);
        place.Y = at(y);
        place.Top = at(y);
        place.Bottom = at(y + 80);
        place.BracketHeight = at(-40);
        place.BracketLength = at(80);
        DrawBarSymbol(c, g, place, false, QStringLiteral("Times New Roman"), zoom, Ink, 0, p.Code);
        // These add their stroke beside the bar's own line, which the bar
        // draws: without it a double bar would show as a single line.
        if (p.Code == scDoubleBar || p.Code == scMarkedBar)
            DrawBarLine(c, place.X, place.Top, RoundHalfEven(g.BarLW * zoom), Ink, place.Bottom);
    } else if (IsFingeringCode(p.Code) && p.Code != 119 && p.Code != 120) {
        s.yPos = FingeringHeight;
        DrawFingeringSymbol(c, g, s, QStringLiteral("Times New Roman"), 0, 24, at(x), at(y), zoom, false, Ink);
    } else {
        // This height is scaled later by DrawScoreSymbol. At zoom 0.5 the centred slash lands 27
        // pixels below the first line and an ordinary symbol 10 above it.
        s.yPos = p.Code == scBeatSlashHanging ? 0 : p.Code == scBeatSlash ? CentredSlashHeight : SymbolHeight;
        // The bass button's letters belong to the note font; in the symbol font the same letters
        // would bring up other glyphs.
        const TFontSetting& font = p.Code == scNoteFontSymbol ? g.NoteFont : g.SymbolFont;
        DrawScoreSymbol(c, g, s, font, at(x), at(y), zoom, false, Ink);
    }
}
