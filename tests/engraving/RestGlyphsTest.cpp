// Rests, their dots and ledger lines, and time-signature glyphs on the
// recording surface.
#include "engraving/RestGlyphs.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

#include "MusicGlyphs.h"

namespace rest_glyphs_test {

namespace {

constexpr int X = 100;
constexpr int EndX = 300; // whole rests stand 50 + 3 in, the others 10 + 3
constexpr int Y = 500;
constexpr int Dot = Glyph::Dot;

// Expected lists below name only glyphs and lines, so the canvas log is reduced to its drawing
// calls before it is compared.
GlyphLog Drawn(const TRecordingCanvas& c) { return DrawingCalls(c.Log()); }

// A fresh canvas for each call keeps one case's log out of the next. The defaults stand for a
// plain rest, so a case names only the voice code, offset or scale it is about.
GlyphLog Staff(int kind, int voiceCode = 0, int voiceOffset = 0, double scale = 1.0)
{
    TRecordingCanvas c;
    DrawStaffRest(c, TGlyphContext(), X, Y, kind, EndX, 0, voiceCode, 0, voiceOffset, scale, false);
    return Drawn(c);
}

// The scale stays at 1.0 here; the number of staff lines is what the drum cases vary.
GlyphLog Drum(int kind, int lines, int voiceCode = 0, int voiceOffset = 0)
{
    TRecordingCanvas c;
    DrawDrumRest(c, TGlyphContext(), X, Y, kind, EndX, 0, voiceCode, voiceOffset, 1.0, lines, false);
    return Drawn(c);
}

// Passes true for the small-staff flag throughout. TabRestKeepsTheNormalSizeOnSmallStaves compares
// both values of that flag, so the positions expected here do not hang on it.
GlyphLog Tab(int kind, int voiceCode)
{
    TRecordingCanvas c;
    DrawTabRest(c, TGlyphContext(), X, Y, kind, EndX, 0, voiceCode, 1.0, true);
    return Drawn(c);
}

} // namespace

TEST(RestGlyphs, StaffRestPlacesAndDots)
{
    // Base height for quarter and shorter rests: y0 - 29 is 551, the same height as the half
    // rest's dot at Y + 51.
    const int y0 = Y + 80;
    struct Case {
        int Kind;
        GlyphLog Expected;
    };
    for (const Case& c : {
             // The whole rest's dot stands 14 right of its glyph and 30 above it, unlike the half
             // rest's, which is lower than the glyph. Kind 5 carries two dots, 18 apart. The
             // dotted thirty-second rest starts 4 further left, at 109, so its dot keeps the
             // column at 127; the sixteenth's moves out to 131.
             Case{0, {Glyph1(153, Y + 52, Glyph::WholeRest), Glyph1(167, Y + 22, Dot)}},
             Case{1, {Glyph1(153, Y + 52, Glyph::WholeRest)}},
             // A dotted half rest: its dot 10 below and 20 right of the glyph.
             Case{3, {Glyph1(113, Y + 41, Glyph::HalfRest), Glyph1(133, Y + 51, Dot)}},
             Case{5, {Glyph1(113, y0 - 3, Glyph::QuarterRest), Glyph1(127, y0 - 29, Dot), Glyph1(145, y0 - 29, Dot)}},
             Case{8, {Glyph1(113, y0 - 3, Glyph::QuarterRest)}},
             Case{10, {Glyph1(113, y0 - 13, Glyph::EighthRest), Glyph1(127, y0 - 29, Dot)}},
             Case{16, {Glyph1(113, y0 - 3, Glyph::SixteenthRest), Glyph1(131, y0 - 29, Dot)}},
             Case{20, {Glyph1(109, y0 - 3, Glyph::ThirtySecondRest), Glyph1(127, y0 - 29, Dot)}},
             Case{22, {Glyph1(113, y0 - 3, Glyph::ThirtySecondRest)}},
         })
        EXPECT_EQ(Staff(c.Kind), c.Expected) << c.Kind;
    // Voice codes of a lower voice hang the whole rest a line higher.
    EXPECT_EQ(Staff(0, 13)[0], Glyph1(153, Y + 32, Glyph::WholeRest));
    // Which voice codes raise the rest depends on the kind: 13 lifts the dotted kind 0 from 552 to
    // 532 but leaves the plain kind 1 at 552, while 9 lifts kind 1. Only the first glyph is
    // compared, so the dot's height is not pinned here.
    EXPECT_EQ(Staff(1, 9)[0], Glyph1(153, Y + 32, Glyph::WholeRest));
    EXPECT_EQ(Staff(1, 13)[0], Glyph1(153, Y + 52, Glyph::WholeRest));
}

TEST(RestGlyphs, KindsWithoutAGlyphDrawTheThirtySecondRestAtTheStart)
{
    // The fallback stands at X itself, without the 13 that other staff and drum rests are moved in
    // or the 10 of tab rests, and it has neither dot nor ledger line. Its baseline still differs
    // by staff type: 577, 578 and 535.
    for (int kind : {2, 9, 12, 14, 15, 17, 23, 24}) {
        EXPECT_EQ(Staff(kind, 0, 5), (GlyphLog{Glyph1(X, Y + 77, Glyph::ThirtySecondRest)})) << kind;
        EXPECT_EQ(Drum(kind, 5), (GlyphLog{Glyph1(X, Y + 78, Glyph::ThirtySecondRest)})) << kind;
        EXPECT_EQ(Tab(kind, 9), (GlyphLog{Glyph1(X, Y + 35, Glyph::ThirtySecondRest)})) << kind;
    }
}

TEST(RestGlyphs, SecondVoiceLedgerLine)
{
    // From 7 left to 32 right of the glyph, 12 above a whole rest's baseline
    // and on a half rest's; width round(1.5) = 2.
    EXPECT_EQ(Staff(1, 0, 20),
              (GlyphLog{Glyph1(153, Y + 52, Glyph::WholeRest), LineW(146, Y + 40, 185, Y + 40, 0, 2)}));
    EXPECT_EQ(Staff(4, 0, 20), (GlyphLog{Glyph1(113, Y + 41, Glyph::HalfRest), LineW(106, Y + 41, 145, Y + 41, 0, 2)}));
    // Kind 3 is dotted, so its log also holds a dot; the ledger line is drawn last, which is why
    // back() finds it.
    EXPECT_EQ(Drum(3, 5, 0, 20).back(), LineW(106, Y + 41, 145, Y + 41, 0, 2));
    EXPECT_EQ(Staff(8, 0, 20).size(), 1u); // no line for shorter rests
    // A thin line still draws one pixel wide.
    TRecordingCanvas c;
    TGlyphContext g;
    // 0.2 rounds to 0, and the width is then held at 1. The ends follow the same reach as above:
    // 10 - 7 = 3 and 10 + 32 = 42.
    g.LineW = 0.2;
    DrawRestLedgerLine(c, g, 10, 20, 0, 0, 1.0);
    EXPECT_EQ(Drawn(c), (GlyphLog{LineW(3, 20, 42, 20, 0, 1)}));
}

TEST(RestGlyphs, DrumRestOnFewAndManyLines)
{
    struct Case {
        int Kind, Lines;
        GlyphLog Expected;
    };
    for (const Case& c : {
             // The whole rest changes height between two and three lines, from 512 to 552, and its
             // dot follows at the same height. The shorter rests are tried on one or two lines
             // against five: an eighth sits at 548 on one line and at 567 on five.
             Case{0, 2, {Glyph1(153, Y + 12, Glyph::WholeRest), Glyph1(167, Y + 12, Dot)}},
             Case{0, 3, {Glyph1(153, Y + 52, Glyph::WholeRest), Glyph1(167, Y + 52, Dot)}},
             // A dotted half rest: 14 right at the same height.
             Case{3, 5, {Glyph1(113, Y + 41, Glyph::HalfRest), Glyph1(127, Y + 41, Dot)}},
             Case{4, 1, {Glyph1(113, Y + 21, Glyph::HalfRest)}},
             Case{5, 2, {Glyph1(113, Y + 52, Glyph::QuarterRest), Glyph1(127, Y + 32, Dot), Glyph1(145, Y + 32, Dot)}},
             Case{6, 5, {Glyph1(113, Y + 78, Glyph::QuarterRest), Glyph1(127, Y + 49, Dot)}},
             Case{10, 1, {Glyph1(113, Y + 48, Glyph::EighthRest), Glyph1(127, Y + 28, Dot)}},
             Case{10, 5, {Glyph1(113, Y + 67, Glyph::EighthRest), Glyph1(127, Y + 51, Dot)}},
             Case{16, 2, {Glyph1(113, Y + 59, Glyph::SixteenthRest), Glyph1(129, Y + 31, Dot)}},
             Case{20, 5, {Glyph1(113, Y + 78, Glyph::ThirtySecondRest), Glyph1(130, Y + 51, Dot)}},
             Case{22, 1, {Glyph1(113, Y + 58, Glyph::ThirtySecondRest)}},
         })
        EXPECT_EQ(Drum(c.Kind, c.Lines), c.Expected) << c.Kind << " on " << c.Lines;
}

// The voice code picks the height: a whole rest is at 462 for voice 0, 487 for voice 9 and 509 for
// voice 1. Tab rests stand 50 or 10 in, without the extra 3 of the other staves.
TEST(RestGlyphs, TabRestByVoice)
{
    struct Case {
        int Kind, Voice;
        GlyphLog Expected;
    };
    for (const Case& c : {
             // Dots of whole and half rests are 20 right and 6 below the glyph; those of shorter
             // rests are above it. A dotted sixteenth sits 3 lower than a plain one, 538 against
             // 535.
             Case{0, 0, {Glyph1(150, Y - 38, Glyph::WholeRest), Glyph1(170, Y - 32, Dot)}},
             Case{1, 1, {Glyph1(150, Y + 9, Glyph::WholeRest)}},
             Case{1, 9, {Glyph1(150, Y - 13, Glyph::WholeRest)}},
             Case{3, 0, {Glyph1(110, Y - 49, Glyph::HalfRest), Glyph1(130, Y - 43, Dot)}},
             Case{4, 1, {Glyph1(110, Y + 26, Glyph::HalfRest)}},
             Case{5, 9, {Glyph1(110, Y + 35, Glyph::QuarterRest), Glyph1(125, Y + 10, Dot), Glyph1(135, Y + 10, Dot)}},
             Case{8, 0, {Glyph1(110, Y - 15, Glyph::QuarterRest)}},
             Case{10, 1, {Glyph1(110, Y + 52, Glyph::EighthRest), Glyph1(125, Y + 35, Dot)}},
             Case{18, 9, {Glyph1(110, Y + 35, Glyph::EighthRest)}},
             Case{16, 9, {Glyph1(110, Y + 38, Glyph::SixteenthRest), Glyph1(128, Y + 10, Dot)}},
             Case{21, 9, {Glyph1(110, Y + 35, Glyph::SixteenthRest)}},
             Case{20, 9, {Glyph1(110, Y + 35, Glyph::ThirtySecondRest), Glyph1(125, Y + 10, Dot)}},
         })
        EXPECT_EQ(Tab(c.Kind, c.Voice), c.Expected) << c.Kind << " voice " << c.Voice;
}

TEST(RestGlyphs, TabRestKeepsTheNormalSizeOnSmallStaves)
{
    TRecordingCanvas normal, small;
    TGlyphContext g;
    g.MainFont.Size = 43;
    g.MainFont.Scale = 1.0;
    DrawTabRest(normal, g, X, Y, 8, EndX, 0, 9, 1.0, false);
    DrawTabRest(small, g, X, Y, 8, EndX, 0, 9, 1.0, true);
    // Whole logs are compared, not just the drawing calls, so any other logged call must match
    // too.
    EXPECT_EQ(normal.Log(), small.Log());
    TRecordingCanvas staff, smallStaff;
    DrawStaffRest(staff, g, X, Y, 8, EndX, 0, 0, 0, 0, 1.0, false);
    DrawStaffRest(smallStaff, g, X, Y, 8, EndX, 0, 0, 0, 0, 1.0, true);
    // The same flag does change a staff rest's log, which shows that the equality above is not
    // simply a flag without effect.
    EXPECT_NE(staff.Log(), smallStaff.Log());
}

TEST(MeterGlyphs, DigitsAndSigns)
{
    const int yd = Y + 105;
    struct Case {
        int Code;
        GlyphLog Expected;
    };
    for (const Case& c : {
             // Narrow digits are moved in to sit centred: 5 for a 1, 3 for a 5, none for a 4.
             // Two-digit numbers start 10 left of X, and the second digit's place depends on which
             // digit it is. Codes 13, 0 and -1 draw nothing.
             Case{1, {Glyph1(X + 5, yd, '1')}},
             Case{4, {Glyph1(X, yd, '4')}},
             Case{5, {Glyph1(X + 3, yd, '5')}},
             Case{10, {Glyph1(X - 10, yd, '1'), Glyph1(X + 24, yd, '0')}},
             Case{11, {Glyph1(X - 10, yd, '1'), Glyph1(X + 16, yd, '1')}},
             Case{12, {Glyph1(X - 10, yd, '1'), Glyph1(X + 18, yd, '2')}},
             Case{65, {Glyph1(X + 12, Y + 45, Glyph::CommonTime)}},
             Case{66, {Glyph1(X + 12, Y + 45, Glyph::CutTime)}},
             Case{13, {}},
             Case{0, {}},
             Case{-1, {}},
         }) {
        TRecordingCanvas canvas;
        DrawMeterGlyph(canvas, TGlyphContext(), X, Y, c.Code, 1.0, 0, false);
        EXPECT_EQ(Drawn(canvas), c.Expected) << c.Code;
    }
    // Offsets scale along with the glyphs: -10 becomes -5, 18 becomes 9, and the height 105 gives
    // 52.5, which lands on 52.
    TRecordingCanvas half;
    DrawMeterGlyph(half, TGlyphContext(), X, Y, 12, 0.5, 0, false);
    EXPECT_EQ(Drawn(half), (GlyphLog{Glyph1(X - 5, Y + 52, '1'), Glyph1(X + 9, Y + 52, '2')}));
}

} // namespace rest_glyphs_test
