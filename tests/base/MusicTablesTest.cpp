/*
 * Checks the list of meters offered in a combo box and the names and accidentals of the numbered
 * keys against tables of expected values.
 */
#include "base/MusicTables.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace music_tables_test {

TEST(MusicTables, MeterToComboIndex)
{
    // Index 5 is shared by 1/2, 13/8, 3/16 and 0/2: a meter that is not in the list still gets an
    // index, never an error.
    struct {
        int num, den, index;
    } cases[] = {
        {6, 8, 18}, {1, 2, 5},   {13, 8, 5}, {5, 2, 3}, {12, 4, 14}, {3, 16, 5},
        {2, 2, 0},  {12, 8, 24}, {4, 4, 6},  {0, 4, 2}, {0, 2, 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MeterToComboIndex(c.num, c.den), c.index) << c.num << "/" << c.den;
}

TEST(MusicTables, MeterListRoundTripsThroughComboIndex)
{
    // The way back fails if two entries hold the same meter. The last index is 24, that of 12/8.
    for (int i = 0; i < MeterListCount; ++i) {
        const TMeterEntry m = MeterFromComboIndex(i);
        EXPECT_EQ(MeterToComboIndex(m.Numerator, m.Denominator), i);
    }
    EXPECT_THROW(MeterFromComboIndex(25), ERangeError);
    EXPECT_THROW(MeterFromComboIndex(-1), ERangeError);
}

TEST(MusicTables, KeyNames)
{
    EXPECT_EQ(GetKeyName(0), "C ");
    EXPECT_EQ(GetKeyName(13), "H ");
    EXPECT_EQ(GetKeyName(14), "B ");
    EXPECT_EQ(GetKeyName(18), "A#");
    // A number outside 0 to 18 leaves the caller's text as it was.
    std::string name = "xx";
    GetKeyName(19, name);
    EXPECT_EQ(name, "xx");
    GetKeyName(-1, name);
    EXPECT_EQ(name, "xx");
}

TEST(MusicTables, KeySignatureAccidentals)
{
    // A key without accidentals, or out of range, counts as not flat.
    struct {
        int key, count;
        bool flat;
    } cases[] = {
        {0, 0, false}, {1, 7, false},  {2, 5, true},  {6, 1, true},   {7, 6, false},  {9, 1, false},
        {12, 2, true}, {13, 5, false}, {15, 7, true}, {16, 0, false}, {-1, 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyAccidentalCount(c.key), c.count) << c.key;
        EXPECT_EQ(IsFlatKey(c.key), c.flat) << c.key;
    }
}

} // namespace music_tables_test
