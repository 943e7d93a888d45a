/*
 * Checks a tick-ordered list of values: which value is in force at a tick, how inserts keep the
 * order, and how scaling and shifted copying treat the ticks. The list keeps a cursor that calls
 * such as ScaleTicks move, so ticks are asked for out of order to show that a lookup does not
 * depend on where the cursor stands.
 */
#include "song/TBandStructCollection.h"

#include <gtest/gtest.h>

namespace t_band_struct_collection_test {

TEST(BandStructCollection, EmptyAndSingleItem)
{
    TBandStructCollection m;
    // A tick before the first item, or a list without items, gives the value 1.
    EXPECT_EQ(m.ValueAtTick(0), 1);
    m.ScaleTicks(2.0);
    EXPECT_EQ(m.ValueAtTick(500), 1);

    m.InsertSorted(100, 7);
    m.ScaleTicks(1.0); // cursor on the last item
    EXPECT_EQ(m.ValueAtTick(99), 1);
    EXPECT_EQ(m.ValueAtTick(100), 7);
    EXPECT_EQ(m.ValueAtTick(5000), 7);
    EXPECT_EQ(m.ValueAtTick(0), 1);
}

TEST(BandStructCollection, LookupAndInsertOrder)
{
    TBandStructCollection m;
    m.InsertSorted(1920, 3);
    m.InsertSorted(0, 1);
    m.InsertSorted(960, 2);
    struct { int32_t tick, value; } cases[] = {{500, 1}, {960, 2}, {1000, 2}, {5000, 3}, {0, 1}, {-5, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(m.ValueAtTick(c.tick), c.value) << c.tick;

    m.InsertSorted(960, 9);
    EXPECT_EQ(m[2]->Value, 9) << "equal ticks keep insertion order";
    EXPECT_EQ(m.ValueAtTick(960), 9);
}

TEST(BandStructCollection, ScaleAndCopy)
{
    TBandStructCollection m;
    m.InsertSorted(0, 1);
    m.InsertSorted(960, 2);
    m.InsertSorted(1920, 3);
    m.ScaleTicks(0.5);
    EXPECT_EQ(m[0]->Tick, 0);
    EXPECT_EQ(m[1]->Tick, 480);
    EXPECT_EQ(m[2]->Tick, 960);
    EXPECT_EQ(m.Cursor(), 2);

    // The end index is exclusive: 2 to 2 is empty and 4 lies past the three items, so both are
    // refused.
    EXPECT_FALSE(m.CopyItemsShifted(2, 2, 0));
    EXPECT_FALSE(m.CopyItemsShifted(0, 4, 0));
    ASSERT_TRUE(m.CopyItemsShifted(0, 2, 1440)); // items at 0 and 480 again at 1440, 1920
    ASSERT_EQ(m.Count(), 5);
    EXPECT_EQ(m[3]->Tick, 1440);
    EXPECT_EQ(m[3]->Value, 1);
    EXPECT_EQ(m[4]->Tick, 1920);
    EXPECT_EQ(m[4]->Value, 2);
    EXPECT_EQ(m.ValueAtTick(2000), 2);
}

} // namespace t_band_struct_collection_test
