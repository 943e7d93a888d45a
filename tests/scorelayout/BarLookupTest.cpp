// The lookups the bar analysis and the bar measurement keep for speed: a
// length's standard value, a bar's beat and group positions when the bar
// changes under a live analysis, and the spacing points found by halving.
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarNoteObject.h"

#include "base/QorErrors.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace bar_lookup_test {

namespace {

class ResolutionGuard {
public:
    ResolutionGuard() : FSaved(TickerResolution().Resolution) {}
    ~ResolutionGuard() { TickerResolution().SetResolution(FSaved); }

private:
    uint16_t FSaved;
};

// Along the table from the shortest value up, as the values are defined.
int ValueByScan(int64_t length)
{
    const TNoteDurationTable &d = NoteDurations();
    for (int i = nvThirtySecond; i >= nvWhole; --i)
        if (d[std::size_t(i)] == length)
            return i;
    return nvNoStandardValue;
}

TEST(BarLookup, StandardValueOfEveryLengthFollowsTheResolution)
{
    ResolutionGuard guard;
    // At 1 and 7 ticks per quarter several values share a duration (the
    // shortest value counts); 10922 is the largest resolution.
    for (const uint16_t ppq : {1, 7, 96, 480, 10922}) {
        TickerResolution().SetResolution(ppq);
        const int64_t whole = 4 * int64_t(ppq);
        for (int64_t len = -2; len <= whole + 2; ++len)
            ASSERT_EQ(StandardValueOf(len), ValueByScan(len)) << "ppq " << ppq << " length " << len;
        EXPECT_EQ(TBarNoteObject::DurationIndex(ppq - 1), int(nvQuarter));
    }
    EXPECT_EQ(StandardValueOf(std::numeric_limits<int64_t>::max()), int(nvNoStandardValue));
}

class BarPositions : public ::testing::Test {
protected:
    void SetUp() override
    {
        TickerResolution().SetResolution(96);
        Section.SetDefaults();
        Info.InitBar(20, -9, 0, 0, false, false, -1, -1, MeterWord(4, 4), 0, true, false, true, true);
        Bar.SetContext(0, false, MeterWord(4, 4), 2, 24, &Info, &Struct);
    }
    ResolutionGuard Guard;
    TPrintSectionData Section;
    TBarInfoObject Info{2, 1};
    TBarStructObject Struct;
    TBarNoteObject Bar{nullptr, 1, 384, 0, 0};
};

TEST_F(BarPositions, BarInitialisedAgainFollowsItsNewBeats)
{
    Bar.SetPositionTick(300);
    EXPECT_EQ(Bar.BeatIndex, 3);
    EXPECT_EQ(Bar.GroupStart, 192);
    // The same bar info made a 6/8 bar (dotted quarter beats), no new
    // context: the next position counts in the new beats.
    Info.InitBar(20, -9, 0, 0, false, false, -1, -1, MeterWord(6, 8), 0, true, false, true, true);
    Bar.SetPositionTick(150);
    EXPECT_EQ(Bar.BeatIndex, 1);
    EXPECT_EQ(Bar.GroupIndex, 1);
    EXPECT_EQ(Bar.GroupStart, 144);
    EXPECT_EQ(Bar.UnitLength, 144);
    int32_t start = 0;
    EXPECT_TRUE(Bar.BeatStartOf(200, 0, start));
    EXPECT_EQ(start, 144);
}

TEST_F(BarPositions, AnotherBarInfoIsReadAfresh)
{
    Bar.SetPositionTick(100);
    EXPECT_EQ(Bar.BeatIndex, 1);
    TBarInfoObject other(2, 2);
    other.InitBar(20, -9, 0, 0, false, false, -1, -1, MeterWord(3, 8), 0, true, false, true, true);
    Bar.BarInfo = &other;
    Bar.SetPositionTick(100);
    EXPECT_EQ(Bar.BeatIndex, 0);
    EXPECT_EQ(Bar.UnitLength, 144);
}

TEST_F(BarPositions, BeatsSummingPast32BitsRaiseTheRangeError)
{
    // Beats set by hand: the second one overflows the running sum.
    Info.Beats[1] = std::numeric_limits<int32_t>::max();
    Bar.SetContext(0, false, MeterWord(4, 4), 2, 24, &Info, &Struct);
    Bar.SetPositionTick(50);
    EXPECT_EQ(Bar.BeatIndex, 0);
    EXPECT_THROW(Bar.SetPositionTick(150), ERangeError);
}

// The analysis keeps the run starts of a bar and searches only those that
// start inside it; the bar info sums its runs on every question.  Both must
// agree at every offset, before, inside and past the bar, whatever the runs.
TEST_F(BarPositions, EveryOffsetFindsTheBarInfosBeatAndGroup)
{
    struct TCase {
        const char *Name;
        uint16_t Meter;
        int Variant;
        std::vector<int32_t> Beats, Groups; // set by hand when given
    };
    const std::vector<TCase> cases = {
        {"4/4", MeterWord(4, 4), 0, {}, {}},
        {"6/8", MeterWord(6, 8), 0, {}, {}},
        {"7/8 first grouping", MeterWord(7, 8), 0, {}, {}},
        {"7/8 second grouping", MeterWord(7, 8), 1, {}, {}},
        {"7/8 third grouping", MeterWord(7, 8), 2, {}, {}},
        {"5/4", MeterWord(5, 4), 0, {}, {}},
        {"12/8", MeterWord(12, 8), 0, {}, {}},
        {"3/2", MeterWord(3, 2), 0, {}, {}},
        {"runs ending short of the bar", MeterWord(4, 4), 0, {96, 96}, {192}},
        {"runs running past the bar", MeterWord(4, 4), 0, {200, 200, 200}, {300, 300}},
        {"a run starting at the bar end", MeterWord(4, 4), 0, {192, 192, 96}, {384, 96}},
        {"an empty run inside", MeterWord(4, 4), 0, {96, 0, 96, 192}, {0, 192, 192}},
        {"a run going back", MeterWord(4, 4), 0, {192, -96, 288}, {288, -96, 192}},
        {"the first run going back", MeterWord(4, 4), 0, {-96, 288, 192}, {-96, 480}},
        {"no runs at all", MeterWord(4, 4), 0, {0}, {0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Info.InitBar(20, -9, 0, c.Variant, false, false, -1, -1, c.Meter, 0, true, false, true, true);
        if (!c.Beats.empty()) {
            Info.Beats.fill(0);
            Info.Groups.fill(0);
            std::copy(c.Beats.begin(), c.Beats.end(), Info.Beats.begin());
            std::copy(c.Groups.begin(), c.Groups.end(), Info.Groups.begin());
        }
        Bar.SetContext(0, false, c.Meter, 2, 24, &Info, &Struct);
        // Forwards, then backwards over the same offsets.
        std::vector<int32_t> offsets;
        for (int32_t off = -30; off <= Info.Length + 30; off += 6)
            offsets.push_back(off);
        const std::vector<int32_t> backwards(offsets.rbegin(), offsets.rend());
        offsets.insert(offsets.end(), backwards.begin(), backwards.end());
        for (const int32_t off : offsets) {
            try {
                Bar.SetPositionTick(off);
            } catch (const ERangeError &) {
                // Past the runs of a bar without beats there is no last
                // beat to give its length.
                EXPECT_EQ(Info.BeatIndexAt(off), MaxBeats) << off;
                EXPECT_EQ(Info.Beats[0], 0) << off;
                continue;
            }
            ASSERT_EQ(Bar.BeatIndex, Info.BeatIndexAt(off)) << off;
            ASSERT_EQ(Bar.GroupIndex, Info.GroupIndexAt(off)) << off;
            ASSERT_EQ(Bar.GroupStart, Info.GroupStartOffset(std::min(Bar.GroupIndex, MaxBeats))) << off;
        }
    }
}

TEST(BarLookup, SpacingPointsAreFoundAtAndAroundEveryTick)
{
    ResolutionGuard guard;
    TickerResolution().SetResolution(96);
    TBarInfoObject bar(1, 1);
    bar.InitBar(20, -9, 0, 0, false, false, -1, -1, MeterWord(4, 4), 0, true, false, true, true);
    for (const int32_t tick : {192, 24, 360, 0, 96, 24, 300})
        bar.AddSpacePoint(tick, nvEighth, false, 0, 0, 0, 0, 47);
    const int32_t ticks[] = {0, 24, 96, 192, 300, 360};
    ASSERT_EQ(bar.Points.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.Points[i].Tick, ticks[i]);
    for (int32_t t = -1; t <= 400; ++t) {
        int after = 0;
        while (after < 6 && ticks[after] < t)
            ++after;
        const int before = after < 6 && ticks[after] == t ? after : after - 1;
        ASSERT_EQ(bar.Points.IndexAtOrAfter(t), after) << t;
        ASSERT_EQ(bar.Points.IndexAtOrBefore(t), before) << t;
        ASSERT_EQ(bar.Points.FindAtOrAfter(t), after < 6 ? &bar.Points[after] : nullptr) << t;
        ASSERT_EQ(bar.Points.FindAtOrBefore(t), before >= 0 ? &bar.Points[before] : nullptr) << t;
    }
}

// The halving that measuring uses answers as a walk from the start does,
// for lists of every length up to well past the room in place (odd and even
// lengths halve differently): before the first point, on and between
// points, at and past the last, and as the list shrinks again.
TEST(BarLookup, HalvingAnswersAsAWalkForEveryLength)
{
    TSpaceList points;
    auto walk = [&points](int32_t tick) {
        int i = 0;
        while (i < points.Count() && points[i].Tick < tick)
            ++i;
        return i;
    };
    auto checkAll = [&] {
        for (int32_t t = -7; t <= 10 * points.Count() + 5; ++t)
            ASSERT_EQ(points.IndexAtOrAfter(t), walk(t)) << t << " of " << points.Count();
    };
    EXPECT_EQ(points.IndexAtOrAfter(100), 0);
    EXPECT_EQ(points.IndexAtOrAfter(-5), 0);
    for (int32_t i = 0; i < 40; ++i) {
        TSpaceObject p;
        p.Tick = 10 * i;
        points.Add(p);
        checkAll();
    }
    ASSERT_EQ(points.IndexAtOrAfter(1000), 40);
    while (points.Count() > 3) {
        points.Delete(points.Count() - 1);
        checkAll();
    }
    points.Clear();
    EXPECT_EQ(points.IndexAtOrAfter(15), 0);
}

// A bar holds its first points in place and the rest elsewhere: points put
// in at the front, past that room, stay in order, and a copy keeps its own.
TEST(BarLookup, PointsPastTheRoomInPlaceStayInOrderAndCopiesKeepTheirOwn)
{
    constexpr int Many = 3 * PointsInPlace;
    TSpaceList points;
    for (int i = Many - 1; i >= 0; --i) {
        TSpaceObject p;
        p.Tick = 10 * i;
        p.Width = i;
        points.Insert(0, p);
    }
    ASSERT_EQ(points.Count(), Many);
    for (int i = 0; i < Many; ++i)
        ASSERT_EQ(points[i].Tick, 10 * i) << i;
    EXPECT_EQ(points.IndexAtOrAfter(10 * (Many - 1)), Many - 1);

    TSpaceList copy = points;
    copy[0].Width = -1;
    copy.Delete(1);
    EXPECT_EQ(points[0].Width, 0);
    EXPECT_EQ(points[1].Tick, 10);
    EXPECT_EQ(copy.Count(), Many - 1);
    EXPECT_EQ(copy[1].Tick, 20);

    // A short list copied over a long one and back.
    TSpaceList few;
    few.Add(points[5]);
    copy = few;
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy[0].Tick, 50);
    few = points;
    ASSERT_EQ(few.Count(), Many);
    EXPECT_EQ(few.Last().Tick, 10 * (Many - 1));

    EXPECT_THROW(points.Insert(Many + 1, TSpaceObject()), ERangeError);
    EXPECT_THROW(points.Insert(-1, TSpaceObject()), ERangeError);
    EXPECT_THROW(points[Many], ERangeError);
    EXPECT_EQ(points.Count(), Many);
}

// Voices of a bar come one after the other, each in tick order: every
// voice's items merge into the points of the voices before it.
TEST(BarLookup, VoicesAddedOneAfterTheOtherMergeIntoOnePointPerTick)
{
    ResolutionGuard guard;
    TickerResolution().SetResolution(96);
    TBarInfoObject bar(1, 1);
    bar.InitBar(20, -9, 0, 0, false, false, -1, -1, MeterWord(4, 4), 0, true, false, true, true);
    struct TItem {
        int32_t Tick;
        int Value;
    };
    const std::vector<std::vector<TItem>> voices = {
        {{0, nvQuarter}, {96, nvQuarter}, {192, nvHalf}},
        {{0, nvEighth},
         {48, nvEighth},
         {96, nvEighth},
         {144, nvEighth},
         {192, nvEighth},
         {240, nvEighth},
         {288, nvQuarter}},
        {{12, nvThirtySecond}, {300, nvThirtySecond}, {372, nvThirtySecond}},
        {{0, nvWhole}},
    };
    for (const auto &voice : voices)
        for (const TItem &item : voice)
            bar.AddSpacePoint(item.Tick, item.Value, false, 0, 0, 0, 0, NoteDuration(item.Value) - 1);
    // A merged point takes the shortest value (the highest index) and the
    // shortest duration; a point put in cuts the one before it, a point put
    // at the end leaves the one before it as it was.
    const TItem expected[] = {{0, nvEighth},         {12, nvThirtySecond}, {48, nvEighth},  {96, nvEighth},
                              {144, nvEighth},       {192, nvEighth},      {240, nvEighth}, {288, nvQuarter},
                              {300, nvThirtySecond}, {372, nvThirtySecond}};
    const int32_t durations[] = {12, 12, 48, 48, 48, 48, 48, 96, 12, 12};
    ASSERT_EQ(bar.Points.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bar.Points[i].Tick, expected[i].Tick) << i;
        EXPECT_EQ(bar.Points[i].ValueIndex, expected[i].Value) << i;
        EXPECT_EQ(bar.Points[i].Duration, durations[i]) << i;
    }
}

} // namespace

} // namespace bar_lookup_test
