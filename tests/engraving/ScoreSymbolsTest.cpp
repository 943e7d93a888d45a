// Single score symbols, dynamics and fingerings on the recording surface.
#include "engraving/ScoreSymbols.h"

#include "GlyphTestLog.h"

#include "song/TGraficCharCounter.h"

#include <gtest/gtest.h>

namespace score_symbols_test {

namespace {

// A code of the music fonts as the log writes it.
std::string Code(int x, int y, int code) { return Text(x, y, GlyphText(code).toStdString()); }

// Anchor shared by the symbol tests. Some expectations spell the sums out, such as "LineTo
// 300,240" for Y + 40, so changing X or Y means changing those literals as well.
constexpr int X = 300;
constexpr int Y = 200;
constexpr TColor Blue = MarkedSymbolColour;

TGlyphContext Context()
{
    // The three fonts share size 40 but have different names, so a logged font name shows which
    // one the drawing code chose. Rotated below repeats the SymbolFont name and must change along
    // with it.
    TGlyphContext g;
    g.MainFont.Name = "ZE6";
    g.MainFont.Size = 40;
    g.SymbolFont.Name = "VU6 Virudaz";
    g.SymbolFont.Size = 40;
    g.NoteFont.Name = "VE6 Zerez";
    g.NoteFont.Size = 40;
    return g;
}

// Builds a symbol from the fields most cases vary. Marked and Data are not parameters; tests that
// need them set them on the result before drawing.
TGraficCharCounter Symbol(int code, int yPos = 0, int lengthT = 0, uint32_t val2 = 0, int xDelta = 0)
{
    TGraficCharCounter s;
    s.Char = uint8_t(code);
    s.yPos = yPos;
    s.LengthT = lengthT;
    s.Val2 = val2;
    s.xDelta = xDelta;
    return s;
}

GlyphLog Draw(const TGraficCharCounter& s, double scale = 1.0, bool small = false, TColor colour = 0)
{
    // A fresh canvas per call keeps the log to one symbol. The font is chosen here as a caller
    // would: NoteFont for scNoteFontSymbol, SymbolFont for the other codes.
    TRecordingCanvas c;
    const TGlyphContext g = Context();
    DrawScoreSymbol(c, g, s, s.Char == scNoteFontSymbol ? g.NoteFont : g.SymbolFont, X, Y, scale, small, colour);
    return c.Log();
}

std::string Circle(int x, int y, int r)
{
    return "Circle " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(r);
}

std::string Rotated(int x, int y, const std::string& text, int height, int angle)
{
    return "RotatedTextOut " + std::to_string(x) + "," + std::to_string(y) + ",\"VU6 Virudaz\",\"" + text + "\"," +
           std::to_string(height) + "," + std::to_string(angle) + ",0";
}

} // namespace

TEST(ScoreSymbols, GlyphsShapesAndDynamicsByCode)
{
    // y grows downwards, so this slanted bar rises from the anchor to 40 above it and is 10 wide.
    // It is the stroke expected for code 113.
    const std::string bar = Poly({{X, Y}, {X + 10, Y}, {X + 40, Y - 40}, {X + 30, Y - 40}});
    struct Case {
        TGraficCharCounter Sym;
        GlyphLog Expected;
    };
    // An empty list means that the code draws nothing, though it may still set fonts or alignment.
    // LengthT is signed: for code 180, 40 puts the arrow tip at 200 + 40 = 240, with barbs at 220
    // and the notch at 222, and -40 mirrors this to 160, 180 and 178. Wave lines turn from angle
    // 270 to 90 in the same way, and their x offset changes from -4 to +6.
    const Case cases[] = {
        {Symbol(70, 30), {Code(X, Y + 30, 70)}},
        {Symbol(74), {Code(X, Y, 74)}},
        // Carriers and the part's segno and coda draw nothing here.
        {Symbol(84), {}},
        {Symbol(85), {}},
        {Symbol(100), {}},
        {Symbol(101), {}},
        {Symbol(159), {}},
        // Bar-repeat signs stand right of and above their anchor.
        {Symbol(110), {Code(X + 22, Y - 9, 110)}},
        {Symbol(111), {Code(X + 22, Y - 9, 111)}},
        {Symbol(240), {Code(X + 22, Y - 9, 240)}},
        {Symbol(115, 54), {Code(X, Y + 54, 115)}},
        {Symbol(113), {bar, Circle(X + 4, Y - 30, 6), Circle(X + 36, Y - 10, 6)}},
        {Symbol(114),
         {Poly({{X - 39, Y}, {X - 29, Y}, {X - 9, Y - 27}, {X - 9, Y - 40}}), Circle(X - 35, Y - 30, 6),
          Poly({{X - 19, Y}, {X - 9, Y}, {X - 9, Y - 13}})}},
        {Symbol(154),
         {Poly({{X, Y - 27}, {X + 10, Y - 40}, {X, Y - 40}}),
          Poly({{X, Y}, {X + 30, Y - 40}, {X + 20, Y - 40}, {X, Y - 13}}), Circle(X + 26, Y - 10, 6)}},
        {Symbol(157), {Text(X - 45, Y + 60, "=")}},
        {Symbol(158, 99), {Text(X - 45, Y + 55, "<")}}, // at the staff's y, whatever its yPos
        {Symbol(161), {Code(X - 13, Y + 18, 161)}},
        {Symbol(139), {Text(X + 16, Y - 14, "ppp")}},
        {Symbol(143), {Text(X + 10, Y - 14, "mf")}},
        {Symbol(144), {Text(X + 21, Y - 13, "f")}},
        {Symbol(147), {Text(X + 13, Y - 14, "sf")}},
        {Symbol(182, 0, 40), {"MoveTo 300,200", "LineTo 300,240"}},
        {Symbol(180, 0, 40),
         {"MoveTo 300,200", "LineTo 300,240", Poly({{X, 240}, {X + 10, 220}, {X, 222}, {X - 10, 220}, {X, 240}})}},
        {Symbol(180, 0, -40),
         {"MoveTo 300,200", "LineTo 300,160", Poly({{X, 160}, {X + 10, 180}, {X, 178}, {X - 10, 180}, {X, 160}})}},
        {Symbol(184, 0, 40), {"MoveTo 310,200", "LineTo 300,200", "LineTo 300,240", "LineTo 310,240"}},
        {Symbol(185, 0, 40), {"MoveTo 290,200", "LineTo 300,200", "LineTo 300,240", "LineTo 290,240"}},
        // Wave lines: 43 / 17 rounds to 3 waves, divides to 2.
        {Symbol(181, 0, 43),
         {Poly({{X, 243}, {X + 10, 223}, {X, 225}, {X - 10, 223}, {X, 243}}), Rotated(X - 4, Y, "vvv", 40, 270)}},
        {Symbol(183, 0, 43), {Rotated(X - 4, Y, "vv", 40, 270)}},
        {Symbol(183, 0, -43), {Rotated(X + 6, Y, "vv", 40, 90)}},
        {Symbol(183, 0, 16), {}}, // shorter than one wave
        // The accordion bass button with its dots by pattern bit.
        {Symbol(32, 0, 0, 112), {Text(X, Y, "q")}},
        {Symbol(32, 0, 0, 127),
         {Text(X, Y, "q"), Text(X, Y, "r"), Text(X, Y + 38, "r"), Text(X, Y + 19, "r"), Text(X - 16, Y + 19, "r"),
          Text(X + 16, Y + 19, "r")}},
        {Symbol(32, 0, 0, 128), {Text(X, Y, "q")}},
    };
    // The code is printed as an int because a uint8_t would come out as a character in the failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(DrawingCalls(Draw(c.Sym)), c.Expected) << int(c.Sym.Char);
}

// These checks read the set-up calls that DrawingCalls leaves out of the table test. Code 100
// draws nothing there, yet it still has to set its alignment.
TEST(ScoreSymbols, AlignmentAndFontSetUp)
{
    EXPECT_TRUE(HasLine(Draw(Symbol(74)), "SetTextAlign 30"));
    EXPECT_TRUE(HasLine(Draw(Symbol(100)), "SetTextAlign 26"));
    EXPECT_TRUE(HasLine(Draw(Symbol(115)), "SetTextAlign 24"));
    // Code 84 carries a font size: Data x the scale.
    TGraficCharCounter size = Symbol(84);
    // Only the last size set counts, as earlier calls may set others: 30 x 1.5 = 45.
    size.Data = 30;
    EXPECT_EQ(CallsOf(Draw(size, 1.5), "SetFontSize").back(), "SetFontSize 45");
    // Dynamics are spelt in the main music font.
    EXPECT_TRUE(HasLine(Draw(Symbol(141)), "SetFontSetting \"ZE6\",40,0,0"));
    // Draw hands NoteFont to this symbol, so the log must name that font and not the SymbolFont.
    EXPECT_TRUE(HasLine(Draw(Symbol(32, 0, 0, 112)), "SetFontSetting \"VE6 Zerez\",40,0,0"));
}

// A small staff shrinks some measures by 0.7 and leaves others at full scale. At scale 2, a yPos
// of 20 becomes 20 x 2 x 0.7 = 28 while an xDelta of 10 becomes 20, and the bar of code 113 simply
// doubles from 40 to 80.
TEST(ScoreSymbols, MarkedAndSmallSymbols)
{
    // A marked "mf" at scale 1.5 on a small staff: x by the full scale,
    // y by 0.7 of it, both truncated; blue.
    TGraficCharCounter mf = Symbol(143);
    mf.Marked = 1;
    const GlyphLog log = Draw(mf, 1.5, true);
    // At scale 1 "mf" stands at X + 10, Y - 14. Here x moves by 10 x 1.5 = 15 and y by 14 x 1.5 x
    // 0.7 = 14.7, cut to 14, so rounding instead would give 15 and fail.
    EXPECT_EQ(DrawingCalls(log), (GlyphLog{Text(X + 15, Y - 14, "mf")}));
    // Draw passes colour 0, so this shows that Marked overrides the caller's colour.
    EXPECT_TRUE(HasLine(log, "SetFontColor " + std::to_string(Blue)));
    EXPECT_EQ(CallsOf(log, "SetFontSize").back(), "SetFontSize 28"); // 40 x 0.7, rounded
    // yPos by 0.7 of the scale, xDelta by the full scale.
    EXPECT_EQ(DrawingCalls(Draw(Symbol(70, 20, 0, 0, 10), 2.0, true)), (GlyphLog{Code(X + 20, Y + 28, 70)}));
    // Repeat-sign shapes keep the full scale on a small staff.
    EXPECT_EQ(DrawingCalls(Draw(Symbol(113), 2.0, true)).front(),
              Poly({{X, Y}, {X + 20, Y}, {X + 80, Y - 80}, {X + 60, Y - 80}}));
}

TEST(ScoreSymbols, FingeringsAndStringNumbers)
{
    struct Case {
        int Code;
        GlyphLog Expected;
    };
    // Codes 163 and 167 put the digit, code minus 163, over a "?" drawn first at the same point;
    // the order in the log matters. Codes 225 and 234 draw code minus 225 alone. Code 139 is a
    // dynamic for DrawScoreSymbol but must draw nothing here, and neither must 220. The yPos of 10
    // accounts for Y + 10 throughout.
    const Case cases[] = {
        {163, {Text(X, Y + 10, "?"), Text(X, Y + 10, "0")}},
        {167, {Text(X, Y + 10, "?"), Text(X, Y + 10, "4")}},
        {210, {Text(X, Y + 10, "+")}},
        {212, {Text(X, Y + 10, "S")}},
        {215, {Text(X, Y + 10, "p")}},
        {219, {Text(X, Y + 10, "q")}},
        {225, {Text(X, Y + 10, "0")}},
        {234, {Text(X, Y + 10, "9")}},
        {139, {}},
        {220, {}},
    };
    const TGlyphContext g = Context();
    for (const Case& c : cases) {
        // Created inside the loop so that calls from one case do not run into the next one's log.
        TRecordingCanvas canvas;
        DrawFingeringSymbol(canvas, g, Symbol(c.Code, 10), QStringLiteral("Times New Roman"), 1, 24, X, Y, 1.0, false,
                            0);
        EXPECT_EQ(DrawingCalls(canvas.Log()), c.Expected) << c.Code;
    }
    TRecordingCanvas marked;
    // Marked again wins over the colour 0 passed in. The small flag shrinks the font: 24 x 0.7 =
    // 16.8, which rounds to 17, whereas truncating would give 16.
    TGraficCharCounter s = Symbol(227);
    s.Marked = 1;
    DrawFingeringSymbol(marked, g, s, QStringLiteral("Times New Roman"), 1, 24, X, Y, 1.0, true, 0);
    EXPECT_TRUE(HasLine(marked.Log(), "SetFont \"Times New Roman\",17,16711680,1")); // 24 x 0.7 rounded
}

} // namespace score_symbols_test
