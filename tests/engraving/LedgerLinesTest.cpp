/*
 * Checks the way from a chord's notes to its ledger lines and, separately, the stem and flag of a
 * single note. CollectLedgerSteps takes the notes one at a time, each with the note before it, and
 * builds one record for each side of the staff; DrawLedgerLines turns such a record into strokes.
 * The two halves are tested apart with hand-written records, so a change in what a record means
 * touches both tables. Drawing goes to a recording canvas, whose logged calls are compared in
 * order.
 */
#include "engraving/LedgerLines.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

#include "MusicGlyphs.h"

namespace ledger_lines_test {

namespace {

// An origin away from zero, which Lines subtracts again so that the tables hold plain offsets.
constexpr int StaffY = 500;
constexpr int X = 200;

LedgerLineRecord Record(int kind, int first, int second = 0, int firstLeft = 0, int firstRight = 0,
                        int secondLeft = 0, int secondRight = 0)
{
    LedgerLineRecord r;
    r.Kind = kind;
    r.FirstStep = first;
    r.SecondStep = second;
    r.FirstLeft = firstLeft;
    r.FirstRight = firstRight;
    r.SecondLeft = secondLeft;
    r.SecondRight = secondRight;
    return r;
}

// The lines drawn, as (y - staff y, left end - x, right end - x).
std::vector<std::array<int, 3>> Lines(const LedgerLineRecord& r, bool above, int keyType = 0, double zoom = 1.0)
{
    TRecordingCanvas c;
    DrawLedgerLines(c, TGlyphContext(), X, StaffY, 0, zoom, keyType, above, r);
    std::vector<std::array<int, 3>> out;
    for (const std::string& l : CallsOf(c.Log(), "DrawLineWidth")) {
        int x1, y1, x2, y2;
        unsigned col;
        int w;
        // A count below six tells that the log format no longer matches this pattern.
        EXPECT_EQ(sscanf(l.c_str(), "DrawLineWidth %d,%d,%d,%d,%u,%d", &x1, &y1, &x2, &y2, &col, &w), 6);
        EXPECT_EQ(y1, y2);
        EXPECT_EQ(w, 2); // round(1.5) = 2
        out.push_back({y1 - StaffY, x1 - X, x2 - X});
    }
    return out;
}

using L = std::vector<std::array<int, 3>>;

} // namespace

TEST(LedgerLines, CountsAndPlaces)
{
    struct Case { const char* what; LedgerLineRecord r; bool above; int keyType; L lines; };
    // Steps count scale degrees, seven to an octave and ten pixels each at zoom 1: C4 is 28 and
    // lies (38 - 28) x 10 = 100 below the staff's y. Lines stand at every second step, so B3 at 27
    // needs just the line at 100, while A3 at 26 adds one at 120. With key type 2 the zero step is
    // 26, which puts E2 (16) at 100 too.
    const Case cases[] = {
        {"C4 below a treble staff: one line", Record(1, 28), false, 0, {{100, -6, 35}}},
        {"A3: C4 and A3", Record(1, 26), false, 0, {{120, -6, 35}, {100, -6, 35}}},
        {"B3 in the space below C4: one line", Record(1, 27), false, 0, {{100, -6, 35}}},
        {"A5 above: one line", Record(1, 40), true, 0, {{-20, -6, 35}}},
        {"C6 above: two lines", Record(1, 42), true, 0, {{-40, -6, 35}, {-20, -6, 35}}},
        {"E2 below a bass staff: one line", Record(1, 16), false, 2, {{100, -6, 35}}},
        {"head moved right widens the lines", Record(1, 28, 0, 0, 26), false, 0, {{100, -6, 61}}},
        {"kind 2 below: the displaced column goes further down",
         Record(2, 26, 22, 0, 0, 0, 26), false, 0,
         {{120, -6, 35}, {100, -6, 35}, {140, -6, 61}, {160, -6, 61}}},
        {"kind 2 above is drawn with the main column only", Record(2, 42, 40, 0, 0, 0, 26), true, 0,
         {{-40, -6, 35}, {-20, -6, 35}}},
        {"kind 3 above: the displaced column's lowest lines", Record(3, 44, 40, 0, 0, -26, 0), true, 0,
         {{-20, -32, 35}, {-60, -6, 35}, {-40, -6, 35}}},
    };
    // The order of the lines counts. In the kind 3 case the displaced column's line at -20 comes
    // first and the main column then leaves it out, so it is not drawn twice.
    for (const Case& k : cases)
        EXPECT_EQ(Lines(k.r, k.above, k.keyType), k.lines) << k.what;
    EXPECT_TRUE(Lines(Record(1, 28), false, 0, 0.0).empty());
    // an empty record draws nothing on either side
    EXPECT_TRUE(Lines(Record(0, 0), false).empty());
    EXPECT_TRUE(Lines(Record(0, 0), true).empty());
}

TEST(LedgerLines, CollectFromChords)
{
    struct Case { const char* what; std::vector<TLedgerNote> notes; int keyType; LedgerLineRecord above; LedgerLineRecord below; };
    // Notes run from the top of the chord down, as step and head offset. Above the staff the first
    // note stays the outermost step. Below it a lower note replaces the step, except after a
    // displaced head: 26 with offset 26, then 22, opens a second column. Key type 12 opens none
    // and merges the offsets to the furthest left and right, here -26 and 26.
    const Case cases[] = {
        {"single note below", {{26, 0}}, 0, Record(0, 0), Record(1, 26)},
        {"notes inside the staff change nothing", {{34, 0}, {30, 0}}, 0, Record(0, 0), Record(0, 0)},
        {"a second above at the edge, upper head right", {{42, 26}, {41, 0}}, 0, Record(2, 42, 0, 0, 26),
         Record(0, 0)},
        {"a second above inside the chord", {{44, 0}, {42, 26}, {41, 0}}, 0, Record(3, 44, 42, 0, 0, 0, 26),
         Record(0, 0)},
        {"below: a second with the lower head left", {{26, 0}, {25, -26}}, 0, Record(0, 0),
         Record(1, 25, 0, -26, 0)},
        {"below: a lower note after a displaced head opens a column", {{26, 26}, {22, 0}}, 0, Record(0, 0),
         Record(2, 26, 22, 0, 26)},
        {"accordion: only the outermost step and offsets", {{26, 26}, {25, -26}, {22, 0}}, 12, Record(0, 0),
         Record(1, 22, 0, -26, 26)},
        {"accordion above: seconds never open a column", {{42, 26}, {41, 0}}, 12, Record(1, 42, 0, 0, 26),
         Record(0, 0)},
    };
    for (const Case& k : cases) {
        LedgerLineRecord above, below;
        // Null stands for "no note before"; later it points into the case's own list, which
        // outlives the loop.
        const TLedgerNote* prev = nullptr;
        for (const TLedgerNote& n : k.notes) {
            CollectLedgerSteps(above, below, n, prev, k.keyType, 0);
            prev = &n;
        }
        // Plain arrays make every field count and let a mismatch print its numbers.
        auto fields = [](const LedgerLineRecord& r) {
            return std::array<int, 7>{r.Kind, r.FirstStep, r.SecondStep, r.FirstLeft, r.FirstRight, r.SecondLeft,
                                      r.SecondRight};
        };
        EXPECT_EQ(fields(above), fields(k.above)) << k.what;
        EXPECT_EQ(fields(below), fields(k.below)) << k.what;
    }
}

namespace {

GlyphLog Stem(int kind, int stemCode, int index = 1, bool small = false)
{
    NoteGroupRecord r;
    r.Count = 1;
    r.First = 1;
    r.X[1] = 100;
    r.HeadEndY[1] = 300;
    // The tip lies 70 from the head's end, above it for code 1 and below it otherwise.
    r.StemTipY[1] = stemCode == 1 ? 230 : 370;
    r.StemCode[1] = uint8_t(stemCode);
    r.ElementKind[1] = uint8_t(kind);
    TRecordingCanvas c;
    DrawSingleStem(c, TGlyphContext(), r, index, small ? 0.7 : 1.0, 1.0, 0, small);
    return DrawingCalls(c.Log());
}

} // namespace

TEST(LedgerLines, SingleStemsAndFlags)
{
    struct Case { const char* what; int kind; int stem; GlyphLog calls; };
    // The stem ends 2 below the stored tip: 230 gives 232 and 370 gives 372. Flags are placed from
    // the tip as well, upward at 230 + 60 = 290 for an eighth and 230 + 68 = 298 for shorter
    // values, downward at 370 + 18 = 388 and 370 + 22 = 392.
    const Case cases[] = {
        {"quarter up: stem only", 8, 1, {LineW(126, 300, 126, 232, 0, 2)}},
        {"eighth up", 13, 1, {LineW(126, 300, 126, 232, 0, 2), Glyph1(126, 290, Glyph::FlagEighthUp)}},
        {"dotted eighth up", 10, 1, {LineW(126, 300, 126, 232, 0, 2), Glyph1(126, 290, Glyph::FlagEighthUp)}},
        {"sixteenth up", 19, 1, {LineW(126, 300, 126, 232, 0, 2), Glyph1(126, 298, Glyph::FlagSixteenthUp)}},
        {"thirty-second up", 22, 1,
         {LineW(126, 300, 126, 232, 0, 2), Glyph1(126, 298, Glyph::FlagThirtySecondUp)}},
        {"eighth down", 13, 2, {LineW(101, 300, 101, 372, 0, 2), Glyph1(100, 388, Glyph::FlagEighthDown)}},
        {"sixteenth triplet down", 21, 2,
         {LineW(101, 300, 101, 372, 0, 2), Glyph1(100, 392, Glyph::FlagSixteenthDown)}},
        {"sixty-fourth: no flag", 23, 1, {LineW(126, 300, 126, 232, 0, 2)}},
        {"hundred-twenty-eighth: no flag", 24, 2, {LineW(101, 300, 101, 372, 0, 2)}},
        {"septuplet value: no flag", 12, 1, {LineW(126, 300, 126, 232, 0, 2)}},
        {"nonuplet value: no flag", 14, 1, {LineW(126, 300, 126, 232, 0, 2)}},
        {"decuplet value: no flag", 15, 1, {LineW(126, 300, 126, 232, 0, 2)}},
        {"undecuplet value: no flag", 17, 1, {LineW(126, 300, 126, 232, 0, 2)}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Stem(k.kind, k.stem), k.calls) << k.what;
    // Only slot 1 is filled, so indexes on either side of it must leave the log empty.
    EXPECT_TRUE(Stem(13, 1, 0).empty());
    EXPECT_TRUE(Stem(13, 1, 17).empty());
    // small: stem offset 26.3 x 0.7 = 18.41 -> 18, flag at 25.5 x 0.7 -> 18, tip + 42
    EXPECT_EQ(Stem(13, 1, 1, true),
              (GlyphLog{LineW(118, 300, 118, 231, 0, 2), Glyph1(118, 272, Glyph::FlagEighthUp)}));
}

} // namespace ledger_lines_test
