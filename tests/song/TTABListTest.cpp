/*
 * Checks that ranges added to a list are kept sorted by key and start, and that a new range widens
 * an overlapping one of the same key instead of being added beside it.
 */
#include "song/TTABList.h"

#include <gtest/gtest.h>

#include <string>

namespace ttab_list_test {

namespace {

// Items are written in list order, so comparing the text also checks the sorting.
std::string Text(const TTABList &list)
{
    std::string s;
    for (const auto &item : list)
        s += std::to_string(item->KeyNr) + ":" + std::to_string(item->StartTick) + "-" +
             std::to_string(item->EndTick) + " ";
    return s;
}

} // namespace

TEST(TTABList, StartsEmptyWithItsRowValues)
{
    TTABList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.RowStart, 0);
    EXPECT_EQ(list.RowEnd, 0);
    EXPECT_EQ(list.RowKey, -1);
}

TEST(TTABList, AddRangeMergesOverlapsAndKeepsKeysApart)
{
    struct TStep {
        int32_t Key, Start, End;
        const char *After;
    };
    TTABList list;
    // Each step builds on the list left by the one before. The last, 20-42, widens 40-45 to 20-45
    // and leaves 10-30 alone.
    for (const TStep &s : {TStep{60, 10, 20, "60:10-20 "}, TStep{60, 15, 30, "60:10-30 "},
                           TStep{62, 40, 50, "60:10-30 62:40-50 "},
                           TStep{60, 40, 45, "60:10-30 60:40-45 62:40-50 "},
                           TStep{60, 0, 5, "60:0-5 60:10-30 60:40-45 62:40-50 "},
                           TStep{60, 20, 42, "60:0-5 60:10-30 60:20-45 62:40-50 "}}) {
        list.AddRange(s.Key, s.Start, s.End);
        EXPECT_EQ(Text(list), s.After) << s.Start << "-" << s.End;
    }
}

} // namespace ttab_list_test
