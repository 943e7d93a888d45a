// Bar lines, repeat signs, ending brackets and the bar marks on the
// recording surface.
#include "engraving/BarGlyphs.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

namespace bar_glyphs_test {

namespace {

// Both lie far enough from zero that marks drawn left of the bar or above the staff keep positive
// coordinates, such as dots at 200 - 28 = 172 or a box top at 100 - 63 = 37.
constexpr int X = 200;
constexpr int Y = 100;

// Takes two opposite corners, not a width and height, and must match the canvas log's spelling
// exactly because the logs are compared as strings.
std::string Rect(int x1, int y1, int x2, int y2)
{
    return "Rectangle " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + ","
           + std::to_string(y2);
}

// The staff is 80 high. The negative bracket height counts upwards from Y, which puts brackets at
// 40.
TBarSymbolPlace Place(int strings = 0, int secondOffset = 0)
{
    TBarSymbolPlace p;
    p.X = X;
    p.Y = Y;
    p.Top = Y;
    p.Bottom = Y + 80;
    p.StringCount = strings;
    p.SecondStaffOffset = secondOffset;
    p.BracketHeight = -60;
    p.BracketLength = 200;
    return p;
}

// Each call draws on a fresh canvas and returns the drawing calls alone. Pen, brush and font
// settings are dropped, so a test that checks those has to read the full log itself.
GlyphLog Symbol(int code, int keyType = 0, const TBarSymbolPlace& place = Place(), double zoom = 1.0,
                bool small = false)
{
    TRecordingCanvas c;
    DrawBarSymbol(c, TGlyphContext(), place, small, QStringLiteral("Times New Roman"), zoom, 0, keyType, code);
    return DrawingCalls(c.Log());
}

} // namespace

// Width 1 is a pen stroke one unit right of the given x; width 2 is a filled rectangle from x to x
// + 2 with pen width 0.
TEST(BarGlyphs, BarLineOfWidthOneAndTwo)
{
    TRecordingCanvas thin;
    DrawBarLine(thin, 50, 10, 1, 7, 90);
    EXPECT_EQ(DrawingCalls(thin.Log()), (GlyphLog{"MoveTo 51,10", "LineTo 51,90"}));
    EXPECT_TRUE(HasLine(thin.Log(), "SetPenWidth 1"));
    TRecordingCanvas wide;
    DrawBarLine(wide, 50, 10, 2, 7, 90);
    EXPECT_EQ(DrawingCalls(wide.Log()), (GlyphLog{Rect(50, 10, 52, 90)}));
    EXPECT_TRUE(HasLine(wide.Log(), "SetBrush 0,7"));
    EXPECT_TRUE(HasLine(wide.Log(), "SetPenWidth 0"));
}

TEST(BarGlyphs, RepeatsDoubleAndFinalBars)
{
    // The thick bar is 11 wide and reaches one unit past the staff at both ends, here 200,99 to
    // 211,181.
    const std::string thick = Rect(X, Y - 1, X + 11, Y + 81);
    struct Case {
        int Code, KeyType;
        TBarSymbolPlace Where;
        GlyphLog Expected;
    };
    // Logs are compared whole, so the order thick bar, thin stroke, dots counts, and an extra call
    // fails. Second dots depend on the key type as well as the offset: type 1 with offset 160 puts
    // them 80 below the first, type 9 with offset 150 puts them 160 below (66 + 150 = 216), and
    // type 10 draws none despite its offset.
    for (const Case& c : {
             // Start: thick bar at x, thin stroke 20 right, dots 29 right.
             Case{126, 0, Place(), {thick, Rect(X + 20, Y, X + 23, Y + 80), Text(X + 29, Y + 56, "~")}},
             // End: dots 28 and the thin stroke 13 left of the thick bar.
             Case{127, 0, Place(), {thick, Rect(X - 13, Y, X - 10, Y + 80), Text(X - 28, Y + 56, "~")}},
             // Six-string tablature: 56 + 125 - 115 = 66 below the staff y.
             Case{126, 11, Place(6), {thick, Rect(X + 20, Y, X + 23, Y + 80), Text(X + 29, Y + 66, "~")}},
             Case{127, 1, Place(0, 160),
                  {thick, Rect(X - 13, Y, X - 10, Y + 80), Text(X - 28, Y + 56, "~"), Text(X - 28, Y + 136, "~")}},
             Case{126, 9, Place(6, 150),
                  {thick, Rect(X + 20, Y, X + 23, Y + 80), Text(X + 29, Y + 56, "~"), Text(X + 29, Y + 216, "~")}},
             Case{126, 10, Place(9, 150), {thick, Rect(X + 20, Y, X + 23, Y + 80), Text(X + 29, Y + 56, "~")}},
             Case{130, 0, Place(), {Rect(X - 13, Y, X - 10, Y + 80)}},
             Case{131, 0, Place(), {thick, Rect(X - 13, Y, X - 10, Y + 80)}},
         })
        EXPECT_EQ(Symbol(c.Code, c.KeyType, c.Where), c.Expected) << c.Code << " key type " << c.KeyType;
}

TEST(BarGlyphs, EndingBrackets)
{
    const int by = Y - 60;
    // The first ending at the bar; the second 8 further right and 8 shorter.
    EXPECT_EQ(Symbol(132), (GlyphLog{LineW(X, by, X, by + 50, 0, 2), LineW(X, by, X + 200, by, 0, 2),
                                     Text(X + 10, by + 38, "1.")}));
    // The right end stays at X + 200, so moving the start by 8 is what shortens the bracket.
    EXPECT_EQ(Symbol(133), (GlyphLog{LineW(X + 8, by, X + 8, by + 50, 0, 2), LineW(X + 8, by, X + 200, by, 0, 2),
                                     Text(X + 18, by + 38, "2.")}));
    EXPECT_EQ(Symbol(134), (GlyphLog{LineW(X + 8, by, X + 8, by + 50, 0, 2), LineW(X + 8, by, X + 200, by, 0, 2)}));
    // No hook at either end; code 136 adds one at the right end.
    EXPECT_EQ(Symbol(135), (GlyphLog{LineW(X, by, X + 200, by, 0, 2)}));
    EXPECT_EQ(Symbol(136), (GlyphLog{LineW(X, by, X + 200, by, 0, 2), LineW(X + 200, by, X + 200, by + 50, 0, 2)}));
    // On a small staff the hook, the number's place and size shrink.
    TRecordingCanvas small;
    DrawBarSymbol(small, TGlyphContext(), Place(), true, QStringLiteral("Arial"), 1.0, 0, 0, 132);
    EXPECT_TRUE(HasLine(small.Log(), "SetFontDefaultCharset \"Arial\",21,0,1"));
    EXPECT_TRUE(HasLine(small.Log(), Text(X + 10, by + 26, "1.")));
    // The hook shrinks from 50 to 35 and its line width from 2 to 1.
    EXPECT_TRUE(HasLine(small.Log(), LineW(X, by, X, by + 35, 0, 1)));
}

TEST(BarGlyphs, MarksAndCodesWithoutDrawing)
{
    EXPECT_EQ(Symbol(153), (GlyphLog{Rect(X - 13, Y, X - 10, Y + 80), Text(X - 28, Y + 75, "c")}));
    const GlyphLog marker = Symbol(160);
    // Stops the test here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(marker.size(), 2u);
    EXPECT_EQ(marker[0], Poly({{X, Y - 63}, {X, Y - 21}, {X + 42, Y - 21}, {X + 42, Y - 63}}));
    EXPECT_EQ(marker[1], Text(X, Y - 20, QString(QChar(160)).toStdString()));
    EXPECT_EQ(Symbol(242), marker);
    EXPECT_EQ(Symbol(110), (GlyphLog{Text(X, Y - 60, "o")}));
    // Codes 126 and 127 just above this range do draw, so its upper bound matters.
    for (int code = 112; code <= 125; ++code)
        EXPECT_TRUE(Symbol(code).empty()) << code;
    EXPECT_TRUE(Symbol(128).empty());
    EXPECT_TRUE(Symbol(129).empty());
}

} // namespace bar_glyphs_test
