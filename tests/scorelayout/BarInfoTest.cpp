/*
 * Tests the model of one bar and of a line of bars: how a meter splits into beats and groups, how
 * wide the notes are drawn, and how spare or lacking width is shared out. The usual path is to set
 * up a bar with a meter, add spacing points by tick, compute their widths, lay them out to get x
 * positions, and only then stretch, shrink or justify. Note widths, note durations and the tick
 * resolution are shared by the whole program, so the fixture sets them before each test, and a
 * test that changes them affects the bars it builds afterwards.
 */
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TBarInfoObject.h"

#include "base/QorErrors.h"
#include "base/TConfigFile.h"
#include "song/TGraficCharCounter.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace bar_info_test {

namespace {

// Every test runs at a chosen resolution with the standard widths and
// leaves the program-wide state as it found it.
class BarInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = TickerResolution().Resolution;
        TickerResolution().SetResolution(96);
        UpdateNoteWidthTable(smStandard, nullptr);
        SetTickScales(1.0, 1.0);
    }
    void TearDown() override
    {
        TickerResolution().SetResolution(FSaved);
        UpdateNoteWidthTable(smStandard, nullptr);
    }
    // The 20 and -9 become the bar's left and right offsets, which later tests count on: a bar's
    // total width is its notes width plus 20 minus 9. A meter the model refuses raises its error
    // from here.
    static TBarInfoObject MakeBar(uint8_t num, uint8_t den, int variant = 0, int32_t start = 0)
    {
        TBarInfoObject bar(1, 1);
        bar.InitBar(20, -9, 0, variant, false, false, -1, -1, MeterWord(num, den), start, true, false, true, true);
        return bar;
    }
    uint16_t FSaved = 96;
};

// An empty Beats list stands for a meter that is accepted but gets no beats, such as 13/8.
// Recorded is kept apart from Groups because the two can differ: 2/2 has two groups but records
// one, and 4/2 has four but records two.
struct TGroupingCase {
    uint8_t Num, Den;
    int Variant;
    std::vector<int> Beats;  // in the denominator's note (quarters for /2)
    std::vector<int> Groups; // same unit
    int Recorded;            // LastGroup + 1
};

// Unused slots of the array hold zero and are dropped. With a unit of 48, a beat of 144 ticks
// becomes 3.
std::vector<int> InUnits(const std::array<int32_t, MaxBeats> &a, int32_t unit)
{
    std::vector<int> v;
    for (int32_t x : a)
        if (x)
            v.push_back(x / unit);
    return v;
}

// The variant chooses among several groupings of one meter: 7/8 gives 3+1+3 for variant 1 and
// 2+2+3 for variant 4. In 1/4 the single group is 4 quarters, longer than the bar itself, so group
// lengths need not add up to the bar's length as beats do.
TEST_F(BarInfo, GroupingTableEveryRow)
{
    const std::vector<TGroupingCase> cases = {
        {2, 2, 0, {1, 1, 1, 1}, {2, 2}, 1},
        {3, 2, 0, {1, 1, 1, 1, 1, 1}, {2, 2, 2}, 1},
        {4, 2, 0, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2}, 2},
        {5, 2, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 1},
        {1, 4, 3, {1}, {4}, 1},
        {2, 4, 0, {1, 1}, {2}, 1},
        {3, 4, 0, {1, 1, 1}, {3}, 1},
        {4, 4, 5, {1, 1, 1, 1}, {2, 2}, 2},
        {5, 4, 1, {1, 1, 1, 1, 1}, {2, 3}, 2},
        {5, 4, 0, {1, 1, 1, 1, 1}, {3, 2}, 2},
        {6, 4, 1, {1, 1, 1, 1, 1, 1}, {2, 2, 2}, 3},
        {6, 4, 2, {1, 1, 1, 1, 1, 1}, {3, 3}, 2},
        {7, 4, 1, {1, 1, 1, 1, 1, 1, 1}, {3, 1, 3}, 3},
        {7, 4, 2, {1, 1, 1, 1, 1, 1, 1}, {1, 3, 3}, 3},
        {7, 4, 3, {1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 1}, 4},
        {7, 4, 4, {1, 1, 1, 1, 1, 1, 1}, {2, 2, 3}, 3},
        {7, 4, 5, {1, 1, 1, 1, 1, 1, 1}, {3, 2, 2}, 3},
        {7, 4, 0, {1, 1, 1, 1, 1, 1, 1}, {3, 3, 1}, 3},
        {7, 4, 6, {1, 1, 1, 1, 1, 1, 1}, {3, 3, 1}, 3},
        {8, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2}, 4},
        {9, 4, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {4, 4, 1}, 3},
        {9, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {4, 3, 2}, 3},
        {9, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 3, 3}, 3},
        {10, 4, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 3, 3, 1}, 4},
        {10, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {4, 4, 2}, 3},
        {11, 4, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {4, 4, 3}, 3},
        {11, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 3, 3, 2}, 4},
        {12, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 1},
        {2, 8, 0, {2}, {2}, 1},
        {3, 8, 4, {3}, {3}, 1},
        {4, 8, 0, {2, 2}, {2, 2}, 2},
        {5, 8, 1, {2, 3}, {2, 3}, 2},
        {5, 8, 0, {3, 2}, {3, 2}, 2},
        {6, 8, 0, {3, 3}, {3, 3}, 2},
        {6, 8, 1, {2, 2, 2}, {2, 2, 2}, 3},
        {7, 8, 1, {3, 1, 3}, {3, 1, 3}, 3},
        {7, 8, 2, {1, 3, 3}, {1, 3, 3}, 3},
        {7, 8, 3, {2, 2, 2, 1}, {2, 2, 2, 1}, 4},
        {7, 8, 4, {2, 2, 3}, {2, 2, 3}, 3},
        {7, 8, 5, {3, 2, 2}, {3, 2, 2}, 3},
        {7, 8, 0, {3, 3, 1}, {3, 3, 1}, 3},
        {8, 8, 0, {2, 2, 2, 2}, {4, 4}, 2},
        {9, 8, 1, {4, 4, 1}, {4, 4, 1}, 3},
        {9, 8, 2, {4, 3, 2}, {4, 3, 2}, 3},
        {9, 8, 0, {3, 3, 3}, {3, 3, 3}, 3},
        {10, 8, 0, {4, 4, 2}, {4, 4, 2}, 3},
        {10, 8, 1, {3, 3, 3, 1}, {3, 3, 3, 1}, 4},
        {11, 8, 0, {3, 3, 3, 2}, {3, 3, 3, 2}, 4},
        {11, 8, 1, {4, 4, 3}, {4, 4, 3}, 3},
        {12, 8, 0, {3, 3, 3, 3}, {6, 6}, 2},
        {13, 8, 0, {}, {}, 1},
        {5, 16, 0, {}, {}, 1},
        {3, 1, 0, {}, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Num) + "/" + std::to_string(c.Den) + " variant " + std::to_string(c.Variant));
        TBarInfoObject bar = MakeBar(c.Num, c.Den, c.Variant);
        // Meters over 2 are counted in quarters as well, which is why 2/2 lists four beats. For
        // the meters over 16 and over 1 the unit has no effect, since their lists are empty.
        const int32_t unit = c.Den == 8 ? 48 : 96;
        EXPECT_EQ(InUnits(bar.Beats, unit), c.Beats);
        EXPECT_EQ(InUnits(bar.Groups, unit), c.Groups);
        EXPECT_EQ(bar.LastGroup + 1, c.Recorded);
        // A whole note has 384 ticks at this resolution, so 7/8 gives 7 x 48 = 336.
        EXPECT_EQ(bar.Length, c.Num * (384 / c.Den));
        if (!c.Beats.empty()) {
            EXPECT_EQ(bar.LastBeat + 1, int(c.Beats.size()));
            int32_t sum = 0;
            for (int32_t b : bar.Beats)
                sum += b;
            // Beats must fill the bar without a gap: 3+1+3 eighths are 144 + 48 + 144 = 336.
            EXPECT_EQ(sum, bar.Length);
        } else {
            // Without beats, each offset tried gives 12. A bar of twelve beats uses the indices 0
            // to 11, so 12 cannot be mistaken for a beat.
            EXPECT_EQ(bar.LastBeat, 0);
            for (int32_t off : {0, 1, bar.Length / 2, bar.Length - 1})
                EXPECT_EQ(bar.BeatIndexAt(off), 12);
        }
    }
}

// The limit is on quarters as well as on the meter's numbers: 5/2, ten quarters, is accepted in
// the table above, while 7/2 would need fourteen. The last check passes a note value past the end
// of the width table.
TEST_F(BarInfo, MetersOutsideTheModelRaiseRangeError)
{
    EXPECT_THROW(MakeBar(13, 4), ERangeError);
    EXPECT_THROW(MakeBar(7, 2), ERangeError);
    EXPECT_THROW(MakeBar(3, 0), ERangeError);
    TBarInfoObject bar = MakeBar(4, 4);
    EXPECT_THROW(bar.AddSpacePoint(0, 31, false, 0, 0, 0, 0, 95), ERangeError);
}

TEST_F(BarInfo, BeatAndGroupQueries)
{
    // The bar starts at tick 1000, yet the queries count from the bar's start, so offset 0 is the
    // first beat. Intervals leave out their end: 95 is still in beat 0, 96 is in beat 1, and 480,
    // the end of the bar, gives 12. The first group ends at 3 x 96 = 288.
    TBarInfoObject bar = MakeBar(5, 4, 0, 1000); // groups 3+2
    EXPECT_EQ(bar.BeatIndexAt(0), 0);
    EXPECT_EQ(bar.BeatIndexAt(95), 0);
    EXPECT_EQ(bar.BeatIndexAt(96), 1);
    EXPECT_EQ(bar.BeatIndexAt(480), 12);
    EXPECT_EQ(bar.GroupIndexAt(287), 0);
    EXPECT_EQ(bar.GroupIndexAt(288), 1);
    EXPECT_EQ(bar.BeatStartOffset(3), 288);
    EXPECT_EQ(bar.BeatStartOffset(5), 480);
    // A beat index past the last one gives the bar's end instead of failing.
    EXPECT_EQ(bar.BeatStartOffset(9), 480);
    EXPECT_EQ(bar.GroupStartOffset(1), 288);
}

TEST_F(BarInfo, WidthTableFollowsTheMode)
{
    UpdateNoteWidthTable(smWide, nullptr);
    EXPECT_EQ(NoteWidth(nvSixteenth), 59);
    EXPECT_EQ(NoteWidth(nvHeadShift), 26);
    EXPECT_EQ(LineLength(llShortFooter), -13);
    // A mode number that is none of the known ones falls back to the narrow widths. Coming
    // straight after smWide, the call has to replace the table, not leave it as it was.
    UpdateNoteWidthTable(7, nullptr);
    // This has to be a copy, because the next update rewrites the shared table and a reference
    // would compare it with itself.
    const TNoteWidthTable seven = NoteWidths();
    UpdateNoteWidthTable(smNarrow, nullptr);
    EXPECT_EQ(seven.Widths, NoteWidths().Widths);
    EXPECT_EQ(NoteWidth(nvDottedWhole), 134);
    EXPECT_EQ(LineLength(llShortFooter), -8);
    UpdateNoteWidthTable(smStandard, nullptr);
    const int expected[NoteWidthCount] = {163, 144, 144, 125, 106, 102, 83, 83, 64, 64,  70, 70,  70, 51, 51, 51,
                                          62,  62,  62,  43,  57,  42,  38, 38, 38, 160, 70, 114, 24, 2,  19};
    for (int i = 0; i < NoteWidthCount; ++i)
        EXPECT_EQ(NoteWidth(i), expected[i]) << i;
}

// Values found in the store replace single entries, and the rest keep their standard widths, such
// as 19 for nvHeadShift and 51 for nvEighth.
TEST_F(BarInfo, UserSpacingLoadsOverStandardWidths)
{
    TConfigFile store("unused", 1);
    store.SetInteger(SpacingWidthSettingId(nvQuarter), 77);
    store.SetInteger(2531, 99);  // "DoubleDot 2"
    store.SetInteger(2530, 300); // does not fit a byte: the mode's width stays
    store.SetInteger(SpacingLengthSettingId(llKeyChange), 81);
    UpdateNoteWidthTable(smUser, &store);
    EXPECT_EQ(NoteWidth(nvQuarter), 77);
    EXPECT_EQ(NoteWidth(nvDoubleDottedHalf), 99);
    EXPECT_EQ(NoteWidth(nvHeadShift), 19);
    EXPECT_EQ(NoteWidth(nvEighth), 51);
    EXPECT_EQ(LineLength(llKeyChange), 81);
    // Stored settings are found by these numbers, so the mapping has to stay as it is. It does not
    // simply follow the order of the table: the double-dotted values come after nvSmallestPoint's
    // 2528.
    EXPECT_EQ(SpacingWidthSettingId(nvDottedWhole), 2501);
    EXPECT_EQ(SpacingWidthSettingId(nvDoubleDottedQuarter), 2532);
    EXPECT_EQ(SpacingWidthSettingId(nvSmallestPoint), 2528);
    TConfigFile saved("unused", 1);
    // Saves the widths now in force. Reading with a default of 0 shows that the 77 was really
    // written.
    SaveSpacingTable(saved);
    EXPECT_EQ(saved.GetInteger(2507, 0), 77);
}

// Durations follow the resolution without a further update call. At 96 the double-dotted quarter
// is 96 + 48 + 24 = 168; at 480 the dotted whole is 6 x 480 = 2880 and the eighth triplet 480 / 3
// = 160.
TEST_F(BarInfo, DurationTableFollowsTheProgramResolution)
{
    EXPECT_EQ(NoteDuration(nvDoubleDottedQuarter), 168);
    EXPECT_EQ(NoteDuration(nvUndecuplet), 34);
    TickerResolution().SetResolution(480);
    EXPECT_EQ(NoteDuration(nvQuarter), 480);
    EXPECT_EQ(NoteDuration(nvDottedWhole), 2880);
    EXPECT_EQ(NoteDuration(nvEighthTriplet), 160);
    EXPECT_EQ(NoteDuration(nvHundredTwentyEighth), 15);
    EXPECT_EQ(NoteDuration(nvSmallestPoint), 480);
    // The width table has an entry at index 30, but no duration belongs to it.
    EXPECT_THROW(NoteDuration(30), ERangeError);
}

// The same meter set up again after the resolution changed groups in the
// new resolution's notes, and a refused meter leaves the next bar of a
// valid one as it should be.
TEST_F(BarInfo, GroupingFollowsTheResolutionBetweenBars)
{
    // Returning to 96 after 480 shows that nothing computed for an earlier resolution is reused.
    // At 480 a 6/8 beat is 720 ticks, which is again 3 eighths of 240.
    for (const uint16_t ppq : {96, 480, 96, 120}) {
        SCOPED_TRACE(ppq);
        TickerResolution().SetResolution(ppq);
        const TBarInfoObject eighths = MakeBar(6, 8);
        EXPECT_EQ(InUnits(eighths.Beats, ppq / 2), (std::vector<int>{3, 3}));
        const TBarInfoObject quarters = MakeBar(4, 4);
        EXPECT_EQ(InUnits(quarters.Groups, ppq), (std::vector<int>{2, 2}));
        EXPECT_THROW(MakeBar(7, 2), ERangeError);
        const TBarInfoObject halves = MakeBar(2, 2);
        EXPECT_EQ(InUnits(halves.Beats, ppq), (std::vector<int>{1, 1, 1, 1}));
    }
}

TEST_F(BarInfo, SpacingPointsMergeAndWidths)
{
    // The last argument of AddSpacePoint is the note's length less one, 95 for a quarter of 96
    // ticks. The third call falls on a tick that already has a point, so it merges: two points
    // remain, and the shorter value and the grace data win.
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.AddSpacePoint(48, nvEighth, false, 0, 0, 0, 0, 47);
    bar.AddSpacePoint(0, nvEighth, true, 2, -5, 0, 1, 47);
    ASSERT_EQ(bar.Points.Count(), 2);
    EXPECT_EQ(bar.Points[0].Duration, 48); // inserting a later point cut it
    EXPECT_EQ(bar.Points[0].ValueIndex, nvEighth);
    EXPECT_EQ(bar.Points[0].GraceCount, 2);
    EXPECT_EQ(bar.Points[0].PreSpace, -5);
    bar.ComputePointWidths(0);
    // Grace marks make the point at least "minPreSign1" wide; its offset
    // goes before the bar's first point.
    EXPECT_EQ(bar.Points[0].Width, 70);
    EXPECT_EQ(bar.Points[1].Width, 51);
    // The pre-space of -5 counts as 5 units ahead of the notes; the 19 equals the standard
    // nvHeadShift width.
    EXPECT_EQ(bar.PreWidth, 19 + 5);
}

TEST_F(BarInfo, FirstPointHalvedWhenTheNextStartsEarly)
{
    // The quarter lasts 96 ticks but the next point comes after 48, so the ratio is 2 and its
    // width of 64 is halved.
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.AddSpacePoint(48, nvEighth, false, 0, 0, 0, 0, 47);
    bar.ComputePointWidths(0);
    EXPECT_EQ(bar.Points[0].Width, 32); // Round(64 / 2)
}

// Both roundings of a point cut short by the next one go half to even:
// the ratio of its duration to the gap, and its width over that ratio.
TEST_F(BarInfo, ShortenedPointWidthRoundsHalvesToEven)
{
    // The ratio is rounded before it divides the width. For a quarter with a gap of 64, the exact
    // ratio of 1.5 would leave about 43 of 64, but the rounded ratio of 2 leaves 32.
    struct TCase {
        int Value;
        int32_t Gap, Width;
    };
    const TCase cases[] = {
        {nvQuarter, 64, 32}, // ratio 1.5 -> 2, 64 / 2
        {nvEighth, 24, 26},  // ratio 2, 25.5 -> 26
        {nvHalf, 128, 53},   // ratio 1.5 -> 2, 106 / 2
        {nvEighth, 20, 26},  // ratio 2.4 -> 2, 25.5 -> 26
        {nvHalf, 40, 21},    // ratio 4.8 -> 5, 21.2 -> 21
        {nvQuarter, 38, 21}, // ratio 2.53 -> 3, 21.3 -> 21
        {nvWhole, 160, 72},  // ratio 2.4 -> 2, 144 / 2
    };
    for (const TCase &c : cases) {
        TBarInfoObject bar = MakeBar(4, 4);
        // The point starts with its full duration, and adding the sixteenth at Gap is what cuts it
        // short.
        bar.AddSpacePoint(0, c.Value, false, 0, 0, 0, 0, NoteDuration(c.Value) - 1);
        bar.AddSpacePoint(c.Gap, nvSixteenth, false, 0, 0, 0, 0, 23);
        bar.ComputePointWidths(0);
        EXPECT_EQ(bar.Points[0].Width, c.Width) << "value " << c.Value << " gap " << c.Gap;
    }
}

// Width spread over a bar's points: each gets Round(duration x width / sum
// of durations), halves to even, for shares of either sign, for durations
// of either sign and for products far beyond 32 bits.
TEST_F(BarInfo, WidthSharesRoundHalvesToEven)
{
    struct TCase {
        int32_t D1, D2, Extra;
        int32_t Inc1, Inc2;
    };
    const TCase cases[] = {
        {1, 3, 2, 0, 2},                                   // 0.5, 1.5
        {1, 3, -2, 0, -2},                                 // -0.5, -1.5
        {1, 3, 6, 2, 4},                                   // 1.5, 4.5
        {5, 3, 7, 4, 3},                                   // 4.375, 2.625
        {100000, 300000, 70001, 17500, 52501},             // 17500.25, 52500.75
        {3, 1, 1073741826, 805306370, 268435456},          // halves of products beyond 32 bits
        {1 << 30, 1 << 29, 1 << 30, 715827883, 357913941}, // products beyond 2^52
        {-3, 5, 3, -4, 8},                                 // -4.5, 7.5
        {7, -3, 5, 9, -4},                                 // 8.75, -3.75
        {-1, -3, 2, 0, 2},                                 // a negative sum: 0.5, 1.5
    };
    for (const TCase &c : cases) {
        TBarInfoObject bar = MakeBar(4, 4);
        bar.AddSpacePoint(0, nvQuarter, false, 0, 0, 0, 0, 95);
        bar.AddSpacePoint(96, nvQuarter, false, 0, 0, 0, 0, 95);
        bar.ComputePointWidths(0);
        bar.LayoutPoints(0, false);
        // Durations serve as the weights of the shares. They are overwritten after layout, so
        // values that no real bar could hold, such as negative or very large ones, can be tried
        // while the points stay at ticks 0 and 96.
        bar.Points[0].Duration = c.D1;
        bar.Points[1].Duration = c.D2;
        const int32_t w1 = bar.Points[0].Width, w2 = bar.Points[1].Width;
        const int32_t notes = bar.NotesWidth, right = bar.RightOffset;
        bar.DistributeWidth(c.Extra);
        EXPECT_EQ(bar.Points[0].Width - w1, c.Inc1) << c.D1 << " " << c.D2 << " " << c.Extra;
        EXPECT_EQ(bar.Points[1].Width - w2, c.Inc2) << c.D1 << " " << c.D2 << " " << c.Extra;
        // Positions are brought up to date along with the widths, so no new layout is needed
        // afterwards.
        EXPECT_EQ(bar.Points[1].XPos, bar.Points[0].Width);
        EXPECT_EQ(bar.NotesWidth - notes, c.Inc1 + c.Inc2);
        // What rounding leaves over goes to the right offset, so the bar grows by exactly Extra.
        // With durations -3 and 5 and an extra of 3, the shares are -4 and 8, and the right offset
        // takes -1.
        EXPECT_EQ(bar.RightOffset - right, c.Extra - c.Inc1 - c.Inc2);
    }
}

TEST_F(BarInfo, GraceClassWidensThePreviousPoint)
{
    // A sixteenth is at most 50 wide by itself. Room needed ahead of the second point is made by
    // widening the first to at least 70.
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvSixteenth, false, 0, 0, 0, 0, 23);
    bar.AddSpacePoint(96, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.AddPreSpaceAtTick(96, 183);
    EXPECT_EQ(bar.Points[1].GraceClass, 1);
    bar.ComputePointWidths(0);
    EXPECT_GE(bar.Points[0].Width, 70);
}

TEST_F(BarInfo, LayoutGivesAtLeastFiftyAndTotal)
{
    TBarInfoObject bar = MakeBar(1, 4);
    bar.AddSpacePoint(0, nvSixteenth, false, 0, 0, 0, 0, 23);
    bar.ComputePointWidths(0);
    // The bar starts one unit after the x it is given, and the result is where the next bar goes:
    // 101 + 61 = 162. The sixteenth alone would give less than the minimum notes width of 50.
    const int32_t next = bar.LayoutPoints(100, false);
    EXPECT_EQ(bar.NotesWidth, 50);
    EXPECT_EQ(bar.XStart, 101);
    EXPECT_EQ(bar.TotalWidth, 20 + 50 - 9);
    EXPECT_EQ(next, 101 + bar.TotalWidth);
    // With this state the bar takes no room: the x passed in comes back unchanged.
    bar.HideState = 2;
    EXPECT_EQ(bar.LayoutPoints(300, false), 300);
    EXPECT_EQ(bar.TotalWidth, 0);
}

TEST_F(BarInfo, StretchGivesASeventeenthToTheLeft)
{
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.AddSpacePoint(96, nvHalf, false, 0, 0, 0, 0, 191);
    bar.ComputePointWidths(0);
    bar.LayoutPoints(0, false);
    const int32_t left = bar.LeftOffset;
    const int32_t notes = bar.NotesWidth;
    // The factor applies to the ticks covered by the points, 96 + 192 = 288. Of the 144 gained,
    // 144 / 17 = 8 goes to the left offset and the other 136 to the notes, so the integer division
    // loses nothing.
    bar.Stretch(0, 0, 0.5); // a = Trunc(0.5 x 288) = 144
    EXPECT_EQ(bar.LeftOffset, left + 144 / 17);
    EXPECT_EQ(bar.NotesWidth, notes + 144 - 144 / 17);
    EXPECT_EQ(bar.Points[1].XPos, bar.Points[0].Width);

    // Without points there is nothing to widen, so the gain is split between the two offsets and
    // based on the bar's full 384 ticks.
    TBarInfoObject empty = MakeBar(4, 4);
    empty.Stretch(0, 0, 0.3); // Trunc(0.3 x 384 / 2) = 57 on both sides
    EXPECT_EQ(empty.LeftOffset, 20 + 57);
    EXPECT_EQ(empty.RightOffset, -9 + 57);
    // Given a right edge, the bar is made to end exactly there, even with a factor of zero.
    const int32_t right = empty.Stretch(0, 500, 0.0);
    EXPECT_EQ(right, 500);
    EXPECT_EQ(empty.TotalWidth, 500);
}

TEST_F(BarInfo, ShrinkKeepsPointsWiderThanOne)
{
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvWhole, false, 0, 0, 0, 0, 383);
    bar.ComputePointWidths(0);
    bar.LayoutPoints(0, false);
    // A plain subtraction would give 144 - 384 = -240. The floor of 1 keeps the width positive.
    bar.Shrink(0, 0, 1.0); // 384 taken from 144 leaves less than 2
    EXPECT_EQ(bar.Points[0].Width, 1);
}

TEST_F(BarInfo, TextItemsKeepTheirDistance)
{
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvEighth, false, 0, 0, 0, 0, 47);
    bar.AddSpacePoint(48, nvEighth, false, 0, 0, 0, 0, 47);
    bar.ComputePointWidths(0);
    bar.Points[0].Width = 30;
    bar.ReserveSpaceAtTick(0, 40, TextKindFromTick);
    bar.ReserveSpaceAtTick(48, 40, TextKindFromTick);
    // A second request at the same tick does not add an item; the larger width stays.
    bar.ReserveSpaceAtTick(48, 30, TextKindFromTick); // smaller: kept at 40
    ASSERT_EQ(bar.TextItems.Count(), 2);
    bar.FitTextItems();
    const TSpaceObject &a = bar.TextItems[0];
    const TSpaceObject &b = bar.TextItems[1];
    // For text items GraceCount holds the text's width, so XPos plus GraceCount is the right end.
    // The first text needs 40 plus a distance of 2, which widens its point from 30 to 42.
    EXPECT_EQ(b.XPos - (a.XPos + a.GraceCount), 2);
    EXPECT_EQ(bar.Points[0].Width, 42);
}

// Text items come in the order they were given, not by tick: the second
// one splits a point ahead of the one the first split off, and the width
// that keeps them apart still goes to the first one's point.
TEST_F(BarInfo, TextItemsOutOfTickOrderWidenTheRightPoint)
{
    TBarInfoObject bar = MakeBar(4, 4);
    bar.AddSpacePoint(0, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.AddSpacePoint(96, nvDottedHalf, false, 0, 0, 0, 0, 287);
    bar.Points[0].Width = 100;
    bar.Points[1].Width = 288; // one x per tick
    // Reserving at a tick without a point splits the point that covers it, sharing its width by
    // ticks: 100 x 50 / 96 gives 52 for the part up to tick 50 and leaves 48.
    bar.ReserveSpaceAtTick(150, 40, TextKindFromTick);
    bar.ReserveSpaceAtTick(50, 40, TextKindFromTick);
    bar.FitTextItems();
    struct TPoint {
        int32_t Tick, Duration, Width;
    };
    // 50 and 150 split off; the second item lies 142 to the left of where
    // the first one ends, so the point at 150 takes 142 and the 2 apart.
    const TPoint expected[] = {{0, 50, 52}, {50, 46, 48}, {96, 54, 54}, {150, 234, 234 + 144}};
    ASSERT_EQ(bar.Points.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.Points[i].Tick, expected[i].Tick) << i;
        EXPECT_EQ(bar.Points[i].Duration, expected[i].Duration) << i;
        EXPECT_EQ(bar.Points[i].Width, expected[i].Width) << i;
    }
    // The positions include the left offset of 20. The first item lies at 20 + 52 + 48 + 54 = 174
    // and ends at 214; the second starts at 20 + 52 = 72, which is 142 short of that, and moves
    // right by 142 + 2.
    EXPECT_EQ(bar.TextItems[0].XPos, 174);
    EXPECT_EQ(bar.TextItems[1].XPos, 72 + 144);
}

TEST_F(BarInfo, TickAndXMapping)
{
    TBarInfoObject bar = MakeBar(4, 4, 0, 384);
    // Ticks here are counted from the start of the song, unlike the offsets of the beat queries,
    // so the first point is at 384.
    bar.AddSpacePoint(384, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.AddSpacePoint(480, nvQuarter, false, 0, 0, 0, 0, 95);
    bar.Points[0].Width = 10;
    bar.Points[1].Width = 10;
    bar.LayoutPoints(0, false);
    const int32_t origin = bar.NotesOrigin();
    EXPECT_EQ(bar.TickToX(480, false), origin + 10);
    // Tick 432 is halfway through a point of 96 ticks, hence half of its width of 10.
    EXPECT_EQ(bar.TickToX(432, false), origin + 5);
    // A grid of 999 exceeds the bar's 384 ticks, and the result is then the tick of the nearest
    // point. A grid of 24 gives steps between points.
    EXPECT_EQ(bar.XToTick(origin + 5, 999), 384); // halfway: the earlier point
    EXPECT_EQ(bar.XToTick(origin + 6, 999), 480);
    EXPECT_EQ(bar.XToTick(origin - 40, 24), 384);           // never before the bar
    EXPECT_EQ((bar.XToTick(origin + 3, 24) - 384) % 24, 0); // grid counted from the bar start
    int32_t tick = 0;
    // Returns the x of the nearest point and hands back its tick through the second argument.
    EXPECT_EQ(bar.SnapX(origin + 9, tick), origin + 10);
    EXPECT_EQ(tick, 480);
}

TEST_F(BarInfo, EmptyLineAndHitTests)
{
    // An empty line still answers: bar numbers are 1, the right edge is 0, and searching by tick
    // gives null.
    TBarInfoColl line(false);
    EXPECT_EQ(line.FirstBarNumber(), 1);
    EXPECT_EQ(line.LastBarNumber(), 1);
    EXPECT_EQ(line.RightEdge(), 0);
    EXPECT_EQ(line.FindBarAtTick(0), nullptr);
    TBarInfoObject *a = line.AddBar(1, 5, 0, 0, false, -9, 20, 0, false, true, MeterWord(4, 4), true, -1, -1);
    TBarInfoObject *b = line.AddBar(2, 6, 0, 0, false, -9, 20, 384, false, true, MeterWord(3, 4), true, -1, -1);
    // Finding bars by x depends on the positions set here. An x to the left of the line gives the
    // first bar, while BarPosition counts from 0.
    line.LayoutAll(0);
    EXPECT_EQ(line.FindBarAtTick(400), b);
    EXPECT_EQ(line.FindBarAtX(-5), a);
    EXPECT_EQ(line.FindBarAtX(b->XStart + 1), b);
    EXPECT_EQ(line.BarPosition(a), 0);
    EXPECT_EQ(line.BarPosition(b), 1);
    EXPECT_EQ(line.LastBarNumber(), 6);
}

TEST_F(BarInfo, PlaceBarDropsAnEndAnnouncementForGood)
{
    TBarInfoColl line(false);
    TBarInfoObject *a = line.AddBar(1, 1, 30, 0, false, 40, 20, 0, true, true, MeterWord(4, 4), true, -1, -1);
    line.AddBar(2, 2, 0, 0, false, -9, 20, 384, false, true, MeterWord(4, 4), true, -1, -1);
    int32_t change = 0, next = 0;
    // Placing bar 2 takes the 30 given to the first bar's AddBar call off that bar's right offset,
    // 40 - 30 = 10. Placing bar 2 again must not take it off a second time, which would give -20.
    line.PlaceBar(1, 0, change, next, 1.0, 0, 100);
    line.PlaceBar(2, 0, change, next, 1.0, 0, 100);
    EXPECT_EQ(a->RightOffset, 10);
    line.PlaceBar(2, 0, change, next, 1.0, 0, 100);
    EXPECT_EQ(a->RightOffset, 10);
}

TEST_F(BarInfo, JustifyLineFitsTheTargetAndCountsAFirstBarFromItsFirstPoint)
{
    TBarInfoColl line(false);
    TBarInfoObject *a = line.AddBar(1, 1, 0, 0, false, -9, 20, 0, false, true, MeterWord(4, 4), true, -1, -1);
    TBarInfoObject *b = line.AddBar(2, 2, 0, 0, false, -9, 20, 384, false, true, MeterWord(4, 4), true, -1, -1);
    // The first bar's only point starts halfway through, so just its last 192 ticks take part in
    // sharing the width; the second bar takes part with all 384.
    a->AddSpacePoint(192, nvHalf, false, 0, 0, 0, 0, 191);
    b->AddSpacePoint(384, nvWhole, false, 0, 0, 0, 0, 383);
    a->ComputePointWidths(0);
    b->ComputePointWidths(0);
    line.LayoutAll(0);
    line.JustifyLine(1000, 0, 1.0, 100, 0);
    EXPECT_EQ(b->XStart + b->TotalWidth, 1000);
    EXPECT_EQ(b->BarRect.Right, 1000);
    // The first bar counts 192 of the 576 ticks: about a third of the added width.
    const int32_t added = 1000 - 300;
    // A third of 700 is about 233. Counting the first bar in full would give it half, 350, which
    // is outside the tolerance of 40.
    EXPECT_NEAR(double(a->TotalWidth - 97), added / 3.0, 40.0);
}

TEST_F(BarInfo, TieStepsAtFourHundredEighty)
{
    TickerResolution().SetResolution(480);
    // Variant 1 of 6/8 is 2+2+2 eighths. An eighth has 240 ticks here, so beats are 480 long, the
    // bar is 1440, and 959 is the last tick of the second group.
    TBarInfoObject bar = MakeBar(6, 8, 1);
    EXPECT_EQ(bar.Length, 1440);
    EXPECT_EQ(bar.Beats[0], 480);
    EXPECT_EQ(bar.GroupIndexAt(959), 1);
}

} // namespace

} // namespace bar_info_test
