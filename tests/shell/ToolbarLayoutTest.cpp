/*
 * Checks the toolbar geometry and the tempo change made by dragging. The layout tests pass a set
 * of metrics to ComputeToolbarLayout and read the resulting rectangles from Items, indexed by
 * TToolbarItem. They cover the large and the small toolbar, at the normal panel width and at
 * narrower ones. The drag test calls TempoDragTempo with plain numbers and needs no layout. The
 * tests share no changing state, so their order does not matter.
 */
#include "shell/ToolbarLayout.h"

#include <gtest/gtest.h>

namespace toolbar_layout_test {

// Left edges of both toolbar sizes, with the widths the arithmetic depends
// on fixed: tempo panel 48, labels 40, position labels 50 (narrow enough
// for Start to keep its place), panel 1250.
TEST(ToolbarLayoutTest, LeftEdgesOfBothSizes)
{
    struct Case {
        TToolbarItem Item;
        int Large; // W = 58
        int Small; // W = 42
    };
    // Neighbouring buttons are W apart. A separator stands 3 after the item before it and the next
    // item 4 after the separator's left edge: large tbSave at 117 gives 117 + 58 + 3 = 178, then
    // 182. tbRedo also has 3 extra pixels before it. Close and Start count from the right edge:
    // 1250 - 58 - 1 = 1191, then 1191 - 58 - 1 = 1132.
    const Case cases[] = {
        {tbNew, 1, 1},
        {tbLoad, 59, 43},
        {tbSave, 117, 85},
        {tbSeparator1, 178, 130},
        {tbShowTape, 182, 134},
        {tbShowScore, 240, 176},
        {tbSeparator2, 301, 221},
        {tbShowPrint, 305, 225},
        {tbUndo, 363, 267},
        {tbRedo, 424, 312},
        {tbSeparator3, 485, 357},
        {tbRecord, 489, 361},
        {tbStop, 547, 403},
        {tbPlay, 605, 445},
        {tbContinue, 663, 487},
        {tbSeparator4, 724, 532},
        {tbTempo, 728, 536},
        {tbTempoPanel, 786, 578},
        {tbSeparator5, 837, 629},
        {tbZoomOut, 841, 633},
        {tbZoomIn, 899, 675},
        {tbSeparator6, 960, 720},
        {tbLibrary, 964, 724},
        {tbSeparator7, 1025, 769},
        {tbTaktLabel, 1029, 773},
        {tbTimeLabel, 1029, 773},
        {tbBarPosLabel, 1073, 817},
        {tbTimePosLabel, 1073, 817},
        {tbClose, 1191, 1207},
        {tbStart, 1132, 1164},
    };
    TToolbarMetrics large = LargeToolbar;
    TToolbarMetrics small = SmallToolbar;
    // At this width the large labels cover 1073 to 1122, clear of Start at 1132.
    large.PosLabel = small.PosLabel = QSize(50, 16);
    const TToolbarLayout l = ComputeToolbarLayout(large);
    const TToolbarLayout s = ComputeToolbarLayout(small);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        EXPECT_EQ(l.Items[c.Item].left(), c.Large);
        EXPECT_EQ(s.Items[c.Item].left(), c.Small);
    }
}

// The panel is 2 higher than its buttons, 52 to 54 and 42 to 44. Separators start at 2 and are 4
// shorter than the panel.
TEST(ToolbarLayoutTest, HeightsAndTopsFollowTheButtonHeight)
{
    const TToolbarLayout l = ComputeToolbarLayout(LargeToolbar);
    const TToolbarLayout s = ComputeToolbarLayout(SmallToolbar);
    EXPECT_EQ(l.PanelHeight, 54);
    EXPECT_EQ(s.PanelHeight, 44);
    EXPECT_EQ(l.Items[tbPlay], QRect(605, 1, 58, 52));
    EXPECT_EQ(s.Items[tbPlay], QRect(445, 1, 42, 42));
    EXPECT_EQ(l.Items[tbSeparator3], QRect(485, 2, 2, 50));
    EXPECT_EQ(s.Items[tbSeparator3], QRect(357, 2, 2, 40));
    EXPECT_EQ(l.Items[tbTempoPanel].top(), 14);
    EXPECT_EQ(s.Items[tbTempoPanel].top(), 10);
    EXPECT_EQ(l.Items[tbTaktLabel].top(), 9);
    EXPECT_EQ(l.Items[tbTimeLabel].top(), 28);
    EXPECT_EQ(s.Items[tbBarPosLabel].top(), 6);
    EXPECT_EQ(s.Items[tbTimePosLabel].top(), 22);
}

// Counted from the right edge alone, a width of 900 would put the small Start at 900 - 2 * 43 =
// 814, left of the bar position label at 817. The labels keep their place and the two buttons have
// to give way.
TEST(ToolbarLayoutTest, NarrowPanelKeepsStartAndCloseClearOfThePositionLabels)
{
    for (TToolbarMetrics m : {LargeToolbar, SmallToolbar}) {
        for (int width : {1250, 900, 400}) {
            SCOPED_TRACE(width);
            m.PanelWidth = width;
            const TToolbarLayout l = ComputeToolbarLayout(m);
            const QRect& start = l.Items[tbStart];
            // QRect::right() is left + width - 1, so items that touch pass and items sharing a
            // column fail.
            EXPECT_GT(start.left(), l.Items[tbBarPosLabel].right());
            EXPECT_GT(start.left(), l.Items[tbTimePosLabel].right());
            EXPECT_GT(l.Items[tbClose].left(), start.right());
        }
    }
}

TEST(ToolbarLayoutTest, TempoDragMovesHalfTheDistanceWithinLimits)
{
    struct Case {
        int Start, FromX, ToX, Tempo;
    };
    // The tempo changes by (ToX - FromX) / 2 in integer arithmetic and is then held within 30 to
    // 240. From 100 to 97 gives -3 / 2 = -1, so 119; from 500 to 100 gives 120 - 200 = -80, held
    // at 30; 235 + 10 is held at 240.
    const Case cases[] = {
        {120, 100, 100, 120}, {120, 100, 90, 115}, {120, 100, 110, 125}, {120, 100, 99, 120}, // -1 / 2 truncates toward
                                                                                              // zero
        {120, 100, 101, 120}, {120, 100, 97, 119}, {120, 500, 100, 30},  {120, 100, 500, 240}, {235, 0, 20, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ToX);
        EXPECT_EQ(TempoDragTempo(c.Start, c.FromX, c.ToX), c.Tempo);
    }
}

} // namespace toolbar_layout_test
