/*
 * Drives a bar selection with made-up mouse clicks and checks which bars, staff and kind remain
 * selected. ApplyBarClick changes the list according to the click's flags and gets new entries
 * from the MakeBar callback; RefreshRects then fits the entries to the bars of one line. Clicks
 * and entries carry zero-based indexes, while the case table and the line's bar infos use bar
 * numbers, one higher.
 */
#include "scorelayout/TSelectedBarList.h"

#include "scorelayout/TPageLineObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace selected_bar_list_test {

namespace {

std::unique_ptr<TSelBarObj> MakeBar(int32_t index)
{
    auto item = std::make_unique<TSelBarObj>();
    item->BarIndex = index;
    return item;
}

std::vector<int32_t> Indexes(const TSelectedBarList &list)
{
    std::vector<int32_t> out;
    for (const auto &item : list)
        out.push_back(item->BarIndex);
    return out;
}

enum : unsigned { kShift = 1, kDouble = 2, kSystem = 4 };

// The flags combine as bits, so kSystem | kShift sets both System and Shift and leaves DoubleClick
// off.
TBarClick Click(int32_t index, int staff, unsigned flags = 0)
{
    TBarClick c;
    c.BarIndex = index;
    c.Staff = staff;
    c.Shift = flags & kShift;
    c.DoubleClick = flags & kDouble;
    c.System = flags & kSystem;
    return c;
}

// Bars 5-8 of staff 1 (indexes 4-7) selected.
void SelectFiveToEight(TSelectedBarList &list)
{
    ApplyBarClick(list, Click(4, 1), MakeBar);
    ApplyBarClick(list, Click(7, 1, kShift), MakeBar);
}

} // namespace

TEST(SelectedBarListTest, ShiftClickGrowsBeforeAfterAndCutsInside)
{
    struct Case {
        int32_t Clicked; // bar number
        int32_t First, Last;
    };
    // Starting from bars 5 to 8, clicking 3 gives 3 to 8, clicking 10 gives 5 to 10, and clicking
    // 6 cuts the end to 5 to 6. Clicking the first bar is the exception to cutting: it leaves 5 to
    // 8 whole instead of reducing it to bar 5.
    const Case cases[] = {{3, 3, 8}, {10, 5, 10}, {6, 5, 6}, {5, 5, 8}, {8, 5, 8}};
    for (const Case &c : cases) {
        TSelectedBarList list;
        SelectFiveToEight(list);
        ASSERT_EQ(Indexes(list), (std::vector<int32_t>{4, 5, 6, 7}));
        EXPECT_TRUE(ApplyBarClick(list, Click(c.Clicked - 1, 1, kShift), MakeBar));
        const TBarRange r = list.GetRange();
        EXPECT_EQ(r.First + 1, c.First) << "clicked " << c.Clicked;
        EXPECT_EQ(r.Last + 1, c.Last) << "clicked " << c.Clicked;
        EXPECT_EQ(int(list.Count()), c.Last - c.First + 1) << "clicked " << c.Clicked;
        EXPECT_EQ(r.Kind, 1);
        EXPECT_EQ(r.Staff, 1);
    }
}

TEST(SelectedBarListTest, PlainClickTogglesAndDoubleClickSelectsAlone)
{
    TSelectedBarList list;
    SelectFiveToEight(list);
    // A plain click inside the selection on its staff clears it.
    EXPECT_FALSE(ApplyBarClick(list, Click(5, 1), MakeBar));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetRange().First, -1);
    SelectFiveToEight(list);
    EXPECT_TRUE(ApplyBarClick(list, Click(5, 1, kDouble), MakeBar));
    EXPECT_EQ(Indexes(list), (std::vector<int32_t>{5}));
    // On another staff the click starts a new selection there.
    SelectFiveToEight(list);
    // Index 5 lies within the selected 4 to 7, so only the different staff keeps this click from
    // clearing the selection as it did above.
    EXPECT_TRUE(ApplyBarClick(list, Click(5, 2), MakeBar));
    EXPECT_EQ(list.GetRange().Staff, 2);
    // Shift with nothing selected is a plain click; the system kind spans two staves.
    TSelectedBarList empty;
    EXPECT_TRUE(ApplyBarClick(empty, Click(9, 0, kSystem | kShift), MakeBar));
    EXPECT_EQ(Indexes(empty), (std::vector<int32_t>{9}));
    EXPECT_EQ(empty.StaffMode, TSelectedBarList::SystemMode);
    EXPECT_EQ(empty.GetRange().Kind, 2);
    empty.Clear();
    EXPECT_EQ(empty.FirstStaff, -1);
    EXPECT_EQ(empty.LastStaff, -1);
}

TEST(SelectedBarListTest, RefreshRectsMovesBarsOffTheLine)
{
    TPageLineObject line(1, 0, 0, 100);
    line.BarInfos = std::make_unique<TBarInfoColl>(false);
    auto bar = std::make_unique<TBarInfoObject>(0, 3);
    bar->BarRect.Left = 100;
    bar->BarRect.Right = 400;
    line.BarInfos->Add(std::move(bar));
    TSelectedBarList list;
    list.Add(MakeBar(2)); // bar 3: on the line
    list.Add(MakeBar(3)); // bar 4: not
    // An entry whose bar is not on the line stays in the list and gets the OffLine edges in place
    // of a real position.
    list.RefreshRects(line);
    EXPECT_EQ(list[0]->Rect.Left, 100);
    EXPECT_EQ(list[0]->Rect.Right, 400);
    EXPECT_EQ(list[1]->Rect.Left, TSelectedBarList::OffLineLeft);
    EXPECT_EQ(list[1]->Rect.Right, TSelectedBarList::OffLineRight);
}

} // namespace selected_bar_list_test
