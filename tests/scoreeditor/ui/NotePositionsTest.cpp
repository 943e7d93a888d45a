// The staff-position arithmetic of note entry as tables: clef bases, the
// key of a position under a key signature, and the grid after a note's end.

#include "scoreeditor/ui/NotePositions.h"

#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace note_positions_test {

using namespace notepos;

// Clefs that share a base are listed side by side, and the unlisted code 99 checks the fallback:
// it gets 455, the same base as clef 0.
TEST(NotePositions, EachClefHasItsTopLineBase)
{
    const struct {
        int Clef;
        // In staff-position units, 10 to a step: 525 lies 70 above 455, which is seven steps or
        // one octave.
        int32_t Base;
    } cases[] = {{0, 455}, {2, 335}, {10, 335}, {3, 385}, {9, 385}, {4, 525}, {8, 525},
                 {12, 525}, {5, 265}, {6, 390}, {7, 375}, {99, 455}};
    for (const auto &c : cases)
        EXPECT_EQ(ClefBase(c.Clef), c.Base) << "clef " << c.Clef;
}

TEST(NotePositions, APositionGivesItsStepAndTheKeySignaturesAccidental)
{
    // Codes of key signatures, not semitones: G is 9 and F is 6. 255 means no key list, so the
    // plain step is expected.
    constexpr uint8_t C = 0, G = 9, F = 6, Db = 2, None = 255;
    const struct {
        const char *What;
        // Larger is higher: 365 is 90 below the top line's F (77), nine steps down to D (62),
        // which D flat major lowers to 61. Halfway positions don't all round one way: 440 falls to
        // D, 420 rises to C.
        int32_t Position;
        uint8_t Key;
        int Expected;
    } cases[] = {
        {"the treble staff's top line is F", 455, C, 77},
        {"in G major the F line is F sharp", 455, G, 78},
        {"in F major B is B flat", 415, F, 70},
        {"in D flat major the D is flat", 365, Db, 61},
        {"the middle line is B", 415, C, 71},
        {"the space below the top line is E", 445, C, 76},
        {"the upper edge of the D step", 440, C, 74},
        {"just above B is the next C", 420, C, 72},
        {"without a key list no accidental", 455, None, 77},
        {"far below the staff stays at 0", -900, C, 0},
        {"far above the staff stays at 127", 2000, C, 127},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PositionToKey(c.Position, c.Key), c.Expected) << c.What;
}

TEST(NotePositions, ANoteAfterAnEndLandsOnTheGridOfTheNoteTool)
{
    // Lengths come from the song's resolution, so the table holds no tick numbers.
    const TTickerResolution &r = TickerResolution();
    const struct {
        const char *What;
        int32_t Length;
        // Not simply half the length: a dotted eighth gives a sixteenth, a third of it, and a
        // sixteenth triplet is not divided further.
        int32_t Grid;
    } cases[] = {
        {"a quarter: the eighth", r.Quarter, r.Eighth},
        {"a dotted eighth: the sixteenth", r.EighthDotted, r.Sixteenth},
        {"a sixteenth: the thirty-second", r.Sixteenth, r.ThirtySecond},
        {"a quarter triplet: the eighth triplet", r.QuarterTriplet, r.EighthTriplet},
        {"a sixteenth triplet: itself", r.SixteenthTriplet, r.SixteenthTriplet},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteEndGrid(c.Length), c.Grid) << c.What;
}

} // namespace note_positions_test
