/*
 * Checks where DrawArticulation places its marks by drawing on a recording canvas and comparing
 * the logged calls with exact coordinates. Each test builds a record holding a single chord, draws
 * one mark on it and looks at the drawing calls that remain. Covered are single glyphs on either
 * side of the note, tremolo strokes drawn as polygons, and input that must draw nothing.
 */
#include "engraving/Articulations.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

#include "MusicGlyphs.h"

namespace articulations_test {

namespace {

constexpr int StaffY = 500;
constexpr int X = 200;

// Slots count from 1, so the chord sits in slot 1. Stem code 1 is stem up and 2 stem down, and tip
// is the y of the stem's end.
NoteGroupRecord Chord(int top, int bottom, int stemCode, int tip, int valueCode = 8)
{
    NoteGroupRecord r;
    r.Count = r.First = 1;
    r.X[1] = X;
    r.TopStep[1] = top;
    r.BottomStep[1] = bottom;
    r.StemCode[1] = uint8_t(stemCode);
    r.StemTipY[1] = tip;
    r.ElementKind[1] = uint8_t(valueCode);
    r.ValueCode = valueCode;
    return r;
}

GlyphLog Mark(const NoteGroupRecord& r, int code, bool change = false, int index = 1, double zoom = 1.0)
{
    TRecordingCanvas c;
    DrawArticulation(c, TGlyphContext(), StaffY, r, false, zoom, 0, 0, code, change, index);
    return DrawingCalls(c.Log());
}

// y grows downward and a step is 10 units: step 32 gives 570, step 26 gives 630.
int Base(int step) { return StaffY + 390 - 10 * step; }

} // namespace

TEST(Articulations, MarksAboveAndBelow)
{
    struct Case { const char* what; NoteGroupRecord r; int code; bool change; int y; };
    // A mark normally goes on the side away from the stem; a direction change moves it to the stem
    // side. There it clears both stem and staff: a tip at 440 gives 430, but a tip at 520 inside
    // the staff gives 490.
    const Case cases[] = {
        {"staccato under a stem-up note on a line: 29 below", Chord(32, 32, 1, 400), 3, false, Base(32) + 29},
        {"staccato under a stem-up note in a space: 19 below", Chord(31, 31, 1, 400), 3, false, Base(31) + 19},
        {"fermata under a chord inside the staff: under the staff", Chord(32, 32, 1, 400), 8, false,
         StaffY + 108 + 10},
        {"accent under a note inside the staff: under the staff", Chord(32, 32, 1, 400), 1, false, StaffY + 108},
        {"accent under a note below the staff", Chord(26, 26, 1, 400), 1, false, Base(26) + 26},
        {"staccato under a note below the staff", Chord(26, 26, 1, 400), 3, false, Base(26) + 20},
        {"staccato over a stem-down note on a line", Chord(32, 32, 2, 600), 3, false, Base(32) - 32},
        {"staccato over a stem-down note in a space", Chord(33, 33, 2, 600), 3, false, Base(33) - 22},
        {"accent over a stem-down note inside the staff: over the staff", Chord(32, 32, 2, 600), 1, false,
         StaffY - 10},
        {"accent over a note high above the staff", Chord(42, 42, 2, 600), 1, false, Base(42) - 28},
        {"direction change, stem up, tip above the staff", Chord(32, 32, 1, 440), 1, true, 430},
        {"direction change, stem up, tip inside the staff", Chord(32, 32, 1, StaffY + 20), 1, true, StaffY - 10},
        {"direction change, stem down, tip below the staff", Chord(26, 26, 2, 620), 8, true, 620 + 30 + 10},
        {"direction change, stem down, tip inside", Chord(32, 32, 2, StaffY + 60), 1, true, StaffY + 108},
    };
    for (const Case& k : cases) {
        const GlyphLog log = Mark(k.r, k.code, k.change);
        ASSERT_EQ(log.size(), 1u) << k.what;
        // The glyphs follow the codes in sequence, so code 3 is two after the accent.
        EXPECT_EQ(log[0], Glyph1(X + 2, k.y, NoteGlyph::Accent + k.code - 1)) << k.what;
    }
}

TEST(Articulations, TremoloStrokes)
{
    // two strokes on a stem-up eighth: e = 2, the first 26 below the tip, 12 apart
    const GlyphLog up = Mark(Chord(33, 33, 1, 400, 13), 19);
    // x1 is 214 and x2 238. Each stroke rises 9 over those 24 units and is 6 thick.
    const int x1 = X + 2 + 12, x2 = x1 + 24;
    EXPECT_EQ(up, (GlyphLog{Poly({{x1, 426}, {x2, 417}, {x2, 423}, {x1, 432}}),
                            Poly({{x1, 438}, {x2, 429}, {x2, 435}, {x1, 444}})}));
    // stem down: they stack upward
    const GlyphLog down = Mark(Chord(33, 33, 2, 600, 13), 19);
    ASSERT_EQ(down.size(), 2u);
    const int d1 = X + 2 - 15;
    EXPECT_EQ(down[0], Poly({{d1, 578}, {d1 + 24, 569}, {d1 + 24, 575}, {d1, 584}}));
    EXPECT_EQ(down[1], Poly({{d1, 566}, {d1 + 24, 557}, {d1 + 24, 563}, {d1, 572}}));
    // The stroke count is the code less 17: 18 gives one, 21 gives four.
    EXPECT_EQ(Mark(Chord(33, 33, 1, 400, 13), 18).size(), 1u);
    EXPECT_EQ(Mark(Chord(33, 33, 1, 400, 13), 21).size(), 4u);
    // the stem tremolo glyph
    EXPECT_EQ(Mark(Chord(33, 33, 1, 400, 8), 22), (GlyphLog{Glyph1(X + 2 + 9, 438, NoteGlyph::StemTremolo)}));
}

TEST(Articulations, NothingForCodeZeroBadIndexOrZoom)
{
    const NoteGroupRecord r = Chord(33, 33, 1, 400);
    EXPECT_TRUE(Mark(r, 0).empty());
    EXPECT_TRUE(Mark(r, 1, false, 0).empty());
    EXPECT_TRUE(Mark(r, 1, false, 17).empty());
    EXPECT_TRUE(Mark(r, 1, false, 1, 0.0).empty());
}

} // namespace articulations_test
