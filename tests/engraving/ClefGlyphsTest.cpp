// Key signatures, clefs and brace arms on the recording surface.
#include "engraving/ClefGlyphs.h"
#include "engraving/NoteHeads.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "MusicGlyphs.h"

namespace clef_glyphs_test {

namespace {

constexpr int X = 100;
constexpr int Y = 300;

GlyphLog Key(int keyType, int code, double zoom = 1.0)
{
    TRecordingCanvas c;
    DrawKeySignature(c, TGlyphContext(), X, Y, false, 0, zoom, keyType, code);
    return DrawingCalls(c.Log());
}

GlyphLog Clef(int keyType, int extra = 0, double zoom = 1.0)
{
    TRecordingCanvas c;
    TClefRequest r;
    r.ExtraDistance = extra;
    DrawClef(c, TGlyphContext(), X, Y, false, 0, zoom, keyType, r);
    return DrawingCalls(c.Log());
}

} // namespace

TEST(KeySignature, RowsByKeyTypeAndCode)
{
    struct Case {
        int KeyType, Code;
        GlyphLog Expected;
    };
    for (const Case& c : {
             Case{0, 9, {Glyph1(X + 10, Y + 29, Glyph::Sharp)}},
             Case{0, 25, {Glyph1(X + 10, Y + 29, Glyph::Natural)}}, // the cancellation in the same place
             Case{0, 6, {Glyph1(X + 10, Y + 55, Glyph::Flat)}},
             Case{2, 6, {Glyph1(X + 10, Y + 75, Glyph::Flat)}},  // bass flats 75 below
             Case{2, 9, {Glyph1(X + 10, Y + 49, Glyph::Sharp)}}, // and sharps 49
             Case{6, 9, {Glyph1(X + 10, Y + 39, Glyph::Sharp)}},
             Case{7, 3, {Glyph1(X + 10, Y + 88, Glyph::Sharp), Glyph1(X + 36, Y + 48, Glyph::Sharp)}},
             Case{7, 6, {Glyph1(X + 10, Y + 45, Glyph::Flat)}},
             Case{8, 6, {Glyph1(X + 10, Y + 60, Glyph::Flat)}},
             Case{12, 9, {Glyph1(X + 10, Y + 31, Glyph::Sharp)}},
             Case{1, 9, {Glyph1(X + 10, Y, Glyph::Sharp)}},
             Case{11, 6, {Glyph1(X + 10, Y, Glyph::Flat)}},
             Case{0, 0, {}},
             Case{0, 16, {}},
             Case{0, 32, {}},
             Case{0, -1, {}},
         })
        EXPECT_EQ(Key(c.KeyType, c.Code), c.Expected) << c.KeyType << "/" << c.Code;
    // Number of signs per key code.
    const std::array<int, 16> counts{0, 7, 5, 2, 3, 4, 1, 6, 6, 1, 4, 3, 2, 5, 5, 7};
    for (int code = 0; code < 16; ++code) {
        EXPECT_EQ(Key(0, code).size(), std::size_t(counts[std::size_t(code)])) << code;
        EXPECT_EQ(Key(0, code + 16).size(), std::size_t(counts[std::size_t(code)])) << code + 16;
    }
}

TEST(Clefs, GlyphsByKeyType)
{
    const int h = Y + 120;
    const int cx = X + 14;
    struct Case {
        int KeyType, Extra;
        GlyphLog Expected;
    };
    for (const Case& c : {
             Case{0, 0, {Glyph1(cx, h - 59, Glyph::TrebleClef)}},
             Case{2, 0, {Glyph1(cx, h - 50, Glyph::BassClef)}},
             Case{3, 0, {Glyph1(cx, h - 59, Glyph::TrebleClef), Glyph1(cx + 18, h + 11, Glyph::ClefOctaveMark)}},
             Case{4, 0, {Glyph1(cx, h - 59, Glyph::TrebleClef), Glyph1(cx + 26, h - 154, Glyph::ClefOctaveMark)}},
             Case{5, 0, {Glyph1(cx, h - 50, Glyph::BassClef), Glyph1(cx + 18, h - 29, Glyph::ClefOctaveMark)}},
             Case{6, 0, {Glyph1(cx, h - 41, Glyph::CClef)}},
             Case{7, 0, {Glyph1(cx, h - 60, Glyph::CClef)}},
             Case{8, 0, {Glyph1(cx + 10, h - 38, Glyph::DrumClef)}},
             // Six strings: the large clef; three strings: the small one.
             Case{9, 125, {Glyph1(cx + 10, h - 2, Glyph::TabClefLarge)}},
             Case{10, 50, {Glyph1(cx + 10, h - 80, Glyph::TabClefSmall)}},
             Case{11, 125, {Glyph1(cx + 10, h - 125, Glyph::TabClefLarge)}},
             Case{11, 50, {Glyph1(cx + 10, h - 80, Glyph::TabClefSmall)}},
             Case{1, 0, {}},
             Case{12, 0, {}},
         })
        EXPECT_EQ(Clef(c.KeyType, c.Extra), c.Expected) << c.KeyType;
    EXPECT_EQ(Clef(0, 0, 2.0), (GlyphLog{Glyph1(X + 28, Y + 240 - 118, Glyph::TrebleClef)}));
}

TEST(Braces, ArmWidthAndHeightAtEveryZoom)
{
    struct Case {
        int HalfGap;
        double Zoom;
        int Width; // from the tip to the outer end
    };
    for (const Case& c : {Case{100, 1.0, 20}, Case{180, 1.0, 24}, Case{179, 1.0, 20}, Case{180, 7.0, 168},
                          Case{100, 13.5, 270}, Case{180, 16.0, 384}, Case{180, 20.0, 480}, Case{100, 0.3, 6}}) {
        bool drawn = false;
        const auto upper = BraceArmPoints(X, Y, c.Zoom, c.HalfGap, 0, 1, drawn);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(upper[12].x - upper[0].x, c.Width) << c.HalfGap << " at " << c.Zoom;
        // The outer end sits 3 units left of x, at y; the tip half a gap lower.
        EXPECT_EQ(upper[12].x, X - RoundHalfEven(3 * c.Zoom)) << c.Zoom;
        EXPECT_NEAR(upper[12].y, Y, 1) << c.Zoom;
        EXPECT_EQ(upper[0].y, Y + TruncToInt(c.HalfGap * c.Zoom)) << c.Zoom;
        const auto lower = BraceArmPoints(X, Y, c.Zoom, c.HalfGap, 80, 2, drawn);
        EXPECT_EQ(lower[0].y, Y - RoundHalfEven((c.HalfGap - 80) * c.Zoom));
        EXPECT_NEAR(lower[12].y, Y + 80 * c.Zoom, 1.5);
    }
    bool drawn = true;
    BraceArmPoints(X, Y, 1.0, 0, 0, 1, drawn);
    EXPECT_FALSE(drawn);
}

TEST(Braces, DrawnAsAFilledBezierFigure)
{
    TRecordingCanvas c;
    TClefRequest r;
    r.DrawClef = false;
    r.DrawBrace = true;
    r.BraceShift = true;
    r.HalfGap = 100;
    r.Part = 1;
    DrawClef(c, TGlyphContext(), X, Y, false, 0x123456, 2.0, 0, r);
    const GlyphLog drawn = DrawingCalls(c.Log());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rfind("FillBezierFigure", 0), 0u);
    // Shifted 18 x zoom left: the outer end at x - 36 - 6.
    EXPECT_NE(drawn[0].find(std::to_string(X - 42) + ":" + std::to_string(Y)), std::string::npos) << drawn[0];
    EXPECT_TRUE(HasLine(c.Log(), "SetPenWidth 2"));
    EXPECT_TRUE(HasLine(c.Log(), "SetBrush 0,1193046"));
}

namespace {

// The y at which the head routine draws a note's own sharp or flat.
int NoteSignY(int keyType, int step, bool flat)
{
    TRecordingCanvas c;
    TNoteHeadItem item;
    item.Step = step;
    item.Accidental = flat ? 2 : 1;
    DrawNoteHead(c, TGlyphContext(), X + 200, Y, 0, 0, false, 0, 1.0, false, false, nullptr, nullptr, 0, 1, keyType, 8,
                 item);
    const std::string sign = ",\"" + std::string(1, char(flat ? Glyph::Flat : Glyph::Sharp)) + "\"";
    for (const auto& l : CallsOf(c.Log(), "TextOut"))
        if (l.size() > sign.size() && l.compare(l.size() - sign.size(), sign.size(), sign) == 0)
            return std::stoi(l.substr(l.find(',') + 1));
    return -1;
}

// The y of each sign of a key row, in drawing order.
std::vector<int> KeyRowYs(int keyType, int code)
{
    std::vector<int> ys;
    for (const auto& l : Key(keyType, code))
        ys.push_back(std::stoi(l.substr(l.find(',') + 1)));
    return ys;
}

// Staff step of a note name and octave (C4 = 28).
constexpr int Step(char name, int octave)
{
    constexpr char names[] = "CDEFGAB";
    int i = 0;
    while (names[i] != name)
        ++i;
    return octave * 7 + i;
}

struct TKeyRowCase {
    const char* Clef;
    std::vector<int> KeyTypes;
    std::array<int, 7> Sharps; // F C G D A E B as the clef writes them
    std::array<int, 7> Flats;  // B E A D G C F
};

} // namespace

// Each sign of a key signature stands where the note it alters carries its
// own sign: on every clef, for all seven sharps and all seven flats.
TEST(KeySignature, EverySignStandsOnTheStepOfTheNoteItAlters)
{
    const TKeyRowCase cases[] = {
        {"treble",
         {0, 3, 4, 9},
         {Step('F', 5), Step('C', 5), Step('G', 5), Step('D', 5), Step('A', 4), Step('E', 5), Step('B', 4)},
         {Step('B', 4), Step('E', 5), Step('A', 4), Step('D', 5), Step('G', 4), Step('C', 5), Step('F', 4)}},
        {"bass",
         {2, 5, 10},
         {Step('F', 3), Step('C', 3), Step('G', 3), Step('D', 3), Step('A', 2), Step('E', 3), Step('B', 2)},
         {Step('B', 2), Step('E', 3), Step('A', 2), Step('D', 3), Step('G', 2), Step('C', 3), Step('F', 2)}},
        {"alto",
         {6},
         {Step('F', 4), Step('C', 4), Step('G', 4), Step('D', 4), Step('A', 3), Step('E', 4), Step('B', 3)},
         {Step('B', 3), Step('E', 4), Step('A', 3), Step('D', 4), Step('G', 3), Step('C', 4), Step('F', 3)}},
        // The tenor clef's sharps start low, on F below the staff's middle.
        {"tenor",
         {7},
         {Step('F', 3), Step('C', 4), Step('G', 3), Step('D', 4), Step('A', 3), Step('E', 4), Step('B', 3)},
         {Step('B', 3), Step('E', 4), Step('A', 3), Step('D', 4), Step('G', 3), Step('C', 4), Step('F', 3)}},
    };
    constexpr int SevenSharps = 1, SevenFlats = 15;
    constexpr int HalfStep = 5; // a sign nearer the next step names another note
    for (const TKeyRowCase& c : cases)
        for (int keyType : c.KeyTypes) {
            const std::vector<int> sharps = KeyRowYs(keyType, SevenSharps);
            const std::vector<int> flats = KeyRowYs(keyType, SevenFlats);
            ASSERT_EQ(sharps.size(), 7u) << c.Clef;
            ASSERT_EQ(flats.size(), 7u) << c.Clef;
            for (std::size_t i = 0; i < 7; ++i) {
                EXPECT_LT(std::abs(sharps[i] - NoteSignY(keyType, c.Sharps[i], false)), HalfStep)
                    << c.Clef << " (key type " << keyType << ") sharp " << i + 1;
                EXPECT_LT(std::abs(flats[i] - NoteSignY(keyType, c.Flats[i], true)), HalfStep)
                    << c.Clef << " (key type " << keyType << ") flat " << i + 1;
            }
        }
}

} // namespace clef_glyphs_test
