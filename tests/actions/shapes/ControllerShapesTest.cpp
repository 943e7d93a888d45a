/*
 * Checks the functions that turn a curve, an ornament, a glide or a freehand stroke into lists of
 * controller and pitch-bend records. The shape tables are compared with their formulas and with
 * single rows, and the generators are then held against ticks and values that follow from those
 * tables. Bends turns pitch records into signed amounts, so that ornaments and glides can be
 * compared with plain lists of pairs. The cases share no state: each builds its own request and
 * can run alone.
 */
#include "actions/ControllerShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace controller_shapes_test {

using namespace shapes;

namespace {

// (tick, amount around the centre) of pitch-bend records.
std::vector<std::pair<int32_t, int32_t>> Bends(const std::vector<TCtrlMsg> &records)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const TCtrlMsg &r : records) {
        // A wrong record is reported but still collected, so the list comparison in the caller
        // also shows where it stood. ASSERT could not be used here, because it needs a function
        // that returns void.
        EXPECT_EQ(r.Status, StatusPitchBend);
        EXPECT_EQ(r.Kind, EditInsert);
        // Data1 is the low and Data2 the high seven bits. Both at 0x7F give 127 + 127 x 128 =
        // 16383, which is 8191 above the centre; both at 0 give -8192. That is why the two ends of
        // the range differ by one throughout these tests.
        out.emplace_back(r.Tick, int32_t(r.Data1) + int32_t(r.Data2) * 128 - PitchCentre);
    }
    return out;
}

} // namespace

TEST(ControllerShapes, TablesHoldTheirListedRows)
{
    struct TRow {
        const std::array<double, 101> &table;
        int index;
        double value, tolerance;
    } const rows[] = {
        {CurveT1, 0, 1, 0},           {CurveT1, 10, 0.6, 0},        {CurveT1, 50, 0.1429, 0},
        {CurveT1, 100, 0, 0},         {CurveT2, 3, 1, 0},           {CurveT2, 25, 0.9375, 0},
        {CurveT2, 50, 0.5, 0},        {CurveT2, 75, 0.0625, 0},     {CurveT2, 97, 0, 0},
        {CurveT3, 0, 1, 0},           {CurveT3, 50, 0.9542, 0.001}, {CurveT3, 90, 0.6997, 0.001},
        {CurveT3, 95, 0.5248, 0.001}, {CurveT3, 99, 0.1749, 0.001}, {CurveT3, 100, 0, 0},
    };
    // The tiny addition leaves room for floating-point rounding in rows whose tolerance is 0.
    for (const TRow &r : rows)
        EXPECT_NEAR(r.table[size_t(r.index)], r.value, r.tolerance + 1e-12) << r.index;
    // Stops at 99 because the falling check on CurveT3 reads entry i + 1, and the tables end at
    // 100.
    for (int i = 0; i < 100; ++i) {
        // The table holds four decimals, hence a tolerance of half a unit in the last one. Entry
        // 50 is 50 / 350 = 0.142857, listed as 0.1429.
        EXPECT_NEAR(CurveT1[size_t(i)], (100.0 - i) / (100.0 + 5 * i), 0.00005 + 1e-9) << i;
        EXPECT_NEAR(CurveT3[size_t(i)], 1.05 * (100.0 - i) / (105.0 - i), 0.001) << i;
        EXPECT_GE(CurveT3[size_t(i)], CurveT3[size_t(i + 1)]) << i;
    }
    // The two glide tables differ in the last digit for what looks like the same point, so they
    // are compared exactly and must not be merged.
    EXPECT_EQ(GlideA20[18], 0.8183);
    EXPECT_EQ(GlideB10[1], 0.8182);
}

TEST(ControllerShapes, CurveFromHundredToTwenty)
{
    TCurveRequest r;
    r.Shape = 1;
    r.StartValue = 100;
    r.EndValue = 20;
    r.LoopStart = 1000;
    r.LoopEnd = 1400;
    r.PartStart = 400;
    r.StepSetting = 4;
    r.Controller = 11;
    const std::vector<TCtrlMsg> list = GenerateCurve(r);
    ASSERT_EQ(list.size(), 53u);
    // Records carry ticks counted from the start of the part, not of the song: 1000 - 400 = 600.
    const int32_t base = r.LoopStart - r.PartStart;
    // The loop is 400 ticks long, so 4 ticks are one percent and one table entry. The values fit
    // 20 + 80 x CurveT1: entry 4 is 96 / 120 = 0.8, which gives 84 at tick 16.
    const std::pair<int32_t, int> firstFive[] = {{0, 100}, {4, 95}, {8, 91}, {12, 87}, {16, 84}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].Tick, base + firstFive[i].first);
        EXPECT_EQ(list[i].Data2, firstFive[i].second);
        EXPECT_EQ(list[i].Data1, 11);
        EXPECT_EQ(list[i].Status, StatusController);
    }
    EXPECT_EQ(list[51].Tick, base + 356);
    EXPECT_EQ(list[51].Data2, 21);
    // The end value is reached at 384 and not repeated at 400. Steps that would repeat the
    // previous value are dropped, which leaves 53 records instead of one for each of the 101 table
    // entries.
    EXPECT_EQ(list[52].Tick, base + 384);
    EXPECT_EQ(list[52].Data2, 20);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_NE(list[i].Data2, list[i - 1].Data2);
}

TEST(ControllerShapes, CurveShapesTurnAndNothingIsInsertedWithoutAShape)
{
    // A shape that does not suit the direction is swapped for its partner three numbers away: 1
    // becomes 4 when the values rise, 5 becomes 2 when they fall. Equal values have no direction
    // and give 0, which inserts nothing.
    EXPECT_EQ(OrientedCurveShape(1, 20, 100), 4);
    EXPECT_EQ(OrientedCurveShape(5, 100, 20), 2);
    EXPECT_EQ(OrientedCurveShape(3, 50, 50), 0);
    TCurveRequest r;
    r.StartValue = 10;
    r.EndValue = 90;
    r.LoopEnd = 100;
    for (int shape : {0, 7, -1}) {
        r.Shape = shape;
        EXPECT_TRUE(GenerateCurve(r).empty()) << shape;
    }
    r.Shape = 2;
    r.EndValue = 10;
    EXPECT_TRUE(GenerateCurve(r).empty());
    // A rising curve ends on its end value; pressure kinds fill their bytes.
    r.EndValue = 90;
    r.StepSetting = 0; // counts as 1 tick
    r.Status = StatusChannelPressure;
    const std::vector<TCtrlMsg> rising = GenerateCurve(r);
    ASSERT_FALSE(rising.empty());
    EXPECT_EQ(rising.front().Data1, 10);
    EXPECT_EQ(rising.back().Data1, 90);
    EXPECT_EQ(rising.back().Data2, 0);
    // In this kind the first byte is the key and not the pressure. The request names no key, so 60
    // is what it gets without one.
    r.Status = StatusPolyPressure;
    EXPECT_EQ(GenerateCurve(r).front().Data1, 60);
    r.LoopEnd = r.LoopStart; // no range
    EXPECT_TRUE(GenerateCurve(r).empty());
}

TEST(ControllerShapes, TrillOnAQuarter)
{
    TOrnament trill{1, OrnamentStepTicks(2, 96), IntervalAmount(1), IntervalAmount(0)};
    ASSERT_EQ(trill.Step, 12);
    const auto bends = Bends(GenerateOrnament(trill, 500, 96));
    // The first bend comes one step after the note's start, at 500 + 12. The eighth step would
    // fall on 596, where the note ends, so the return to the centre is pulled back to its last
    // tick, 595.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{512, 8191}, {524, 0}, {536, 8191}, {548, 0},
                                                               {560, 8191}, {572, 0}, {584, 8191}, {595, 0}};
    EXPECT_EQ(bends, expected);
}

TEST(ControllerShapes, MordentWritesTwoEvents)
{
    TOrnament mordent{5, 12, IntervalAmount(1), IntervalAmount(0)};
    const auto bends = Bends(GenerateOrnament(mordent, 0, 96));
    // One step down and one back, then nothing more, although the note lasts 96 ticks. The full
    // depth downwards is -8192, not -8191.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{12, -8192}, {24, 0}};
    EXPECT_EQ(bends, expected);
}

TEST(ControllerShapes, OrnamentPatternsOnTheStepGrid)
{
    // Half and full depth. Where a pattern turns the full depth downwards, the expected value is
    // -8192.
    const int32_t f = 4096, e = 8191;
    struct TCase {
        int pattern;
        std::vector<int32_t> values; // counter 0, 1, 2, ...
    } const cases[] = {
        {2, {f, 0, f, 0}},
        {3, {-f, 0, -f, 0}},
        {4, {0, -f, 0, -f}},
        {6, {0, f, 0}},
        {7, {-f, 0, e, 0, e}},
        {8, {f, 0, -8192, 0, f, 0, f}},
        {9, {0, -8192, 0, f, 0, f}},
        {10, {f, 0, -8192, 0, 0}},
        {11, {0, 0}},
    };
    for (const TCase &c : cases) {
        TOrnament o{c.pattern, 4, f, e};
        int counter = 0;
        // Tick 3 is off the grid of 4, so there is no value, and the counter must stay at 0 for
        // the loop below to meet the pattern from its start. The test never changes the counter
        // itself: OrnamentValue moves it on, so the calls have to be made in tick order.
        EXPECT_FALSE(OrnamentValue(o, 3, counter).has_value());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(OrnamentValue(o, int32_t(i) * 4, counter), c.values[i]) << c.pattern << " at " << i;
    }
    TOrnament prall{6, 4, f, e};
    int counter = 3;
    // Tick 12 is on the grid, but pattern 6 is over after counters 0, 1 and 2.
    EXPECT_FALSE(OrnamentValue(prall, 12, counter).has_value());
    // Pattern 9 counts from the note's end and always marks the last tick.
    const auto turn = Bends(GenerateOrnament({9, 10, f, e}, 0, 41));
    ASSERT_FALSE(turn.empty());
    // Although the pattern is counted backwards, the list runs from tick 0 up to tick 40, the last
    // one of a 41-tick note.
    EXPECT_EQ(turn.back(), std::make_pair(40, 0));
    EXPECT_EQ(turn[turn.size() - 2], std::make_pair(20, -8192));
    EXPECT_EQ(turn.front(), std::make_pair(0, f));
    // Unknown patterns and empty notes insert nothing.
    EXPECT_TRUE(GenerateOrnament({0, 12, f, e}, 0, 96).empty());
    EXPECT_TRUE(GenerateOrnament({1, 12, f, e}, 0, 0).empty());
}

TEST(ControllerShapes, ShortGlideUsesThreeEventsAndTheCentre)
{
    TGlide glide{1, 0, true, 3};
    const auto bends = Bends(GenerateGlide(glide, 100, 8, 1000));
    // The three events lie at the start, middle and end of the 8-tick note. The centre follows at
    // 109, one tick after the end, so that the next note is not bent.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{100, 0}, {104, 4096}, {108, 8191}, {109, 0}};
    EXPECT_EQ(bends, expected);
}

// The last argument of GenerateGlide is the end of the part. With 45, steps 10 ticks apart leave
// the events at 0, 10, 20, 30 and 40, and the closing centre at 601 is dropped too.
TEST(ControllerShapes, GlidesPlaceShapeAndComplete)
{
    // Shape a) over 600 ticks, short: ten steps of 10 ticks on the B10 table
    // read backwards, then the centre after the note.
    const auto a = Bends(GenerateGlide({1, 0, true, 1}, 0, 600, 10000));
    ASSERT_EQ(a.size(), 11u);
    EXPECT_EQ(a[0], std::make_pair(0, 0));
    EXPECT_EQ(a[1], std::make_pair(10, 455)); // 4096 x 0.1111
    EXPECT_EQ(a[9], std::make_pair(90, 4096));
    EXPECT_EQ(a[10], std::make_pair(601, 0));
    // Shape d) aligned to the end: from the end backwards, then +D before.
    const auto d = Bends(GenerateGlide({4, 2, false, 0}, 100, 200, 10000));
    ASSERT_EQ(d.size(), 11u);
    // The note ends at 100 + 200 = 300, and the ten events run back from there to 210. The list is
    // therefore not in tick order; the last entry, at 99, sets the bend one tick before the note.
    EXPECT_EQ(d[0], std::make_pair(300, 0));
    EXPECT_EQ(d[9], std::make_pair(210, 2048));
    EXPECT_EQ(d[10], std::make_pair(99, 2048));
    // Shape e) aligned to the end with a full depth completes with -8192.
    const auto e = Bends(GenerateGlide({5, 0, false, 3}, 100, 600, 10000));
    EXPECT_EQ(e.back(), std::make_pair(99, -8192));
    // Shape c) on a long note: 20 events on A20 (position 18 holds 0.8183),
    // the first moved before the note when aligned to its end.
    const auto c = Bends(GenerateGlide({3, 3, false, 3}, 50, 400, 10000));
    ASSERT_GE(c.size(), 20u);
    EXPECT_EQ(c.front(), std::make_pair(49, -8192));
    EXPECT_EQ(c.back(), std::make_pair(451, 0));
    // Events after the part's end are left out.
    EXPECT_EQ(GenerateGlide({1, 0, true, 3}, 0, 600, 45).size(), 5u);
    EXPECT_TRUE(GenerateGlide({0, 0, true, 3}, 0, 600, 1000).empty());
}

TEST(ControllerShapes, GlideValuesFollowTheTables)
{
    // The count n picks the form: 10 and 20 go with the tables of that length, 3 with the short
    // glide. Shape 3 at position 18 of 20 gives 8191 x (1 - 0.8183) = 1488, and shape 5 at
    // position 1 of 10 gives 0.8182 of the full depth, 6702.
    struct TCase {
        int shape;
        bool atStart;
        int i, n;
        int32_t expected;
    } const cases[] = {
        {1, true, 9, 10, 8191},  {1, false, 0, 10, -8192}, {2, true, 0, 10, 0},     {2, false, 9, 10, 0},
        {3, true, 18, 20, 1488}, {3, false, 9, 20, 0},     {4, true, 0, 10, -8192}, {5, true, 1, 10, 6702},
        {6, false, 0, 3, 8191},  {6, true, 1, 3, -8192},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ShapeGlideValue({c.shape, 0, c.atStart, 3}, c.i, c.n), c.expected)
            << c.shape << (c.atStart ? " start " : " end ") << c.i;
}

TEST(ControllerShapes, DuplicatesCollapse)
{
    std::vector<TCtrlMsg> list = {PitchRecord(5, 0), PitchRecord(5, 0), PitchRecord(5, 100), PitchRecord(6, 100)};
    // One of the four records goes. The same tick with another value, or the same value at another
    // tick, is not a duplicate.
    RemoveDuplicateEvents(list);
    EXPECT_EQ(list.size(), 3u);
    // Amounts beyond the bend range are clamped instead of wrapping into the other byte: 9000
    // becomes 8191, -9000 becomes -8192.
    EXPECT_EQ(PitchRecord(0, 9000).Data1, 0x7F);
    EXPECT_EQ(PitchRecord(0, 9000).Data2, 0x7F);
    EXPECT_EQ(PitchRecord(0, -9000).Data1, 0);
}

TEST(ControllerShapes, ThinningKeepsFirstFarEnoughAndLast)
{
    std::vector<TDrawnRecord> drawn;
    // A flat stroke: only the first point differs by value, so without the
    // last point nothing after the first would be replaced.
    for (int32_t t = 0; t <= 20; t += 2)
        drawn.push_back({TCtrlMsg(StatusController, EditInsert, t, 255, 255, 64, 7), 64});
    std::vector<TCtrlMsg> kept = ThinDrawnRecords(drawn, 4, 1);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.front().Tick, 0);
    EXPECT_EQ(kept.back().Tick, 20);
    // A rising stroke keeps every point four ticks apart.
    drawn.clear();
    for (int32_t t = 0; t <= 10; ++t)
        drawn.push_back({TCtrlMsg(StatusController, EditInsert, t, 255, 255, uint8_t(t), 7), t});
    kept = ThinDrawnRecords(drawn, 4, 1);
    std::vector<int32_t> ticks;
    for (const TCtrlMsg &r : kept)
        ticks.push_back(r.Tick);
    // Tick 10 is just two ticks after 8 but stays, because the stroke must end on the value it was
    // drawn to.
    EXPECT_EQ(ticks, (std::vector<int32_t>{0, 4, 8, 10}));
    // A single point is both first and last and must not be written twice.
    EXPECT_EQ(ThinDrawnRecords({drawn.front()}, 4, 1).size(), 1u);
    EXPECT_TRUE(ThinDrawnRecords({}, 4, 1).empty());
}

} // namespace controller_shapes_test
