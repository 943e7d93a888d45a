// Where the tape view puts its windows and how far its splitters move.
#include "shell/TapeLayout.h"

#include <gtest/gtest.h>

namespace tape_layout_test {

// Each row pairs a view size and a set of open panels with the rectangles expected for them. In
// the "event list" row the list starts at 1000 - 262 = 738, the splitter takes 734 to 737 and the
// arrangement covers x 1 to 732, so column 733 stays free. A closed panel is expected as a default
// QRect.
TEST(TapeLayout, WindowsByOpenPanels)
{
    struct TCase {
        const char* What;
        int W, H;
        bool HasEventList;
        TLowerWindow Window;
        int EventListWidth; // in the sizes before
        QRect Arrangement, EventList, EventSplitter, Lower, PanelSplitter;
        // Layout may write a smaller width back: at W 600 a stored 400 would start the list at
        // 200, so it starts at 250 instead and 350 is stored.
        int StoredWidth;
    } cases[] = {
        {"nothing open", 1000, 700, false, TLowerWindow::None, 262, {1, 1, 999, 698}, {}, {}, {}, {}, 262},
        {"event list",
         1000,
         700,
         true,
         TLowerWindow::None,
         262,
         {1, 1, 732, 698},
         {738, 1, 262, 698},
         {734, 1, 4, 698},
         {},
         {},
         262},
        {"narrow view cuts the event list to leave 250",
         600,
         700,
         true,
         TLowerWindow::None,
         400,
         {1, 1, 244, 698},
         {250, 1, 350, 698},
         {246, 1, 4, 698},
         {},
         {},
         350},
        {"key editor",
         1000,
         700,
         false,
         TLowerWindow::KeyEditor,
         262,
         {1, 1, 999, 380},
         {},
         {},
         {1, 386, 999, 313},
         {0, 381, 1000, 4},
         262},
        {"global pane and event list",
         1000,
         700,
         true,
         TLowerWindow::GlobalPane,
         262,
         {1, 1, 732, 311},
         {738, 1, 262, 698},
         {734, 1, 4, 698},
         {1, 317, 732, 382},
         {0, 312, 733, 4},
         262},
    };
    for (const TCase& c : cases) {
        // The lower heights are left as constructed. The key editor comes out at 320, which gives
        // the arrangement 700 - 320 = 380 rows, the splitter top 381 and the panel rows 386 to
        // 698.
        TTapePanelSizes sizes;
        sizes.EventListWidth = c.EventListWidth;
        const TTapeLayout l = LayoutTapePanels(c.W, c.H, c.HasEventList, c.Window, sizes);
        EXPECT_EQ(l.Arrangement, c.Arrangement) << c.What;
        EXPECT_EQ(l.EventList, c.EventList) << c.What;
        EXPECT_EQ(l.EventListSplitter, c.EventSplitter) << c.What;
        EXPECT_EQ(l.LowerPanel, c.Lower) << c.What;
        EXPECT_EQ(l.PanelSplitter, c.PanelSplitter) << c.What;
        EXPECT_EQ(sizes.EventListWidth, c.StoredWidth) << c.What;
    }
}

// The layout call writes the raised height back into sizes, so the returned rectangles are ignored
// here. 319 tests the value just below the limit.
TEST(TapeLayout, StoredHeightsBelowTheirMinimumAreRaised)
{
    TTapePanelSizes sizes;
    sizes.GlobalPaneHeight = 100;
    sizes.KeyEditorHeight = 319;
    sizes.BandFormHeight = 0;
    sizes.ScorePanelHeight = -5;
    // The calls share one sizes object and the checks follow the last call, so a height raised by
    // one call must survive the others.
    LayoutTapePanels(1000, 800, false, TLowerWindow::GlobalPane, sizes);
    LayoutTapePanels(1000, 800, false, TLowerWindow::KeyEditor, sizes);
    LayoutTapePanels(1000, 800, false, TLowerWindow::BandForm, sizes);
    LayoutTapePanels(1000, 800, false, TLowerWindow::ScorePanel, sizes);
    EXPECT_EQ(sizes.GlobalPaneHeight, 389);
    EXPECT_EQ(sizes.KeyEditorHeight, 320);
    EXPECT_EQ(sizes.BandFormHeight, 320);
    EXPECT_EQ(sizes.ScorePanelHeight, 320);
}

// The stored height runs from the splitter's top to the bottom of the 800-high view: 300 - 10 =
// 290 gives 510. Upwards the top stops at 50, which gives 750. Downwards it stops at 480 for a
// minimum of 320 and at 411 for 389.
TEST(TapeLayout, PanelSplitterStopsAtTopAndAtTheLowerMinimum)
{
    struct TCase {
        const char* What;
        TLowerWindow Lower;
        // MouseY counts from the splitter's top, so 0 is no movement and a negative value goes up.
        int SplitterTop, MouseY;
        bool Moved;
        // Compared only in rows with Moved set; the others must keep the height read before the
        // call.
        int Height; // of the lower panel afterwards
    } cases[] = {
        {"up to 50 below the top", TLowerWindow::KeyEditor, 300, -400, true, 750},
        {"where it is", TLowerWindow::KeyEditor, 400, 0, false, 400},
        {"a little up", TLowerWindow::KeyEditor, 300, -10, true, 510},
        {"down stops at 320 for the key editor", TLowerWindow::KeyEditor, 300, 700, true, 320},
        {"down stops at 389 for the global pane", TLowerWindow::GlobalPane, 300, 700, true, 389},
        {"band form", TLowerWindow::BandForm, 300, 50, true, 450},
        {"score panel", TLowerWindow::ScorePanel, 300, 50, true, 450},
        {"no lower panel", TLowerWindow::None, 300, 50, false, 320},
    };
    for (const TCase& c : cases) {
        TTapePanelSizes sizes;
        // These start above the minimums of 320 and 389, so the rows that stop there show a real
        // change.
        sizes.KeyEditorHeight = sizes.BandFormHeight = sizes.ScorePanelHeight = 400;
        sizes.GlobalPaneHeight = 450;
        const int before = LowerPanelHeight(sizes, c.Lower);
        EXPECT_EQ(DragPanelSplitter(800, c.SplitterTop, c.MouseY, c.Lower, sizes), c.Moved) << c.What;
        EXPECT_EQ(LowerPanelHeight(sizes, c.Lower), c.Moved ? c.Height : before) << c.What;
    }
}

// The new left edge is SplitterLeft + MouseX, held between 500 and 1200 - 262 = 938, and the width
// is the rest of the view: 700 - 100 = 600 leaves 600.
TEST(TapeLayout, EventListSplitterStaysBetween500AndTheRightGap)
{
    struct TCase {
        const char* What;
        int SplitterLeft, MouseX, ListLeft;
        // Not the same as a new width: the right stop returns true with 262 before and after. 700
        // + 4 lands on ListLeft and counts as no change.
        bool Changed;
        int Width;
    } cases[] = {
        {"no move in x", 700, 0, 704, false, 262},
        {"left stops at 500", 700, -600, 704, true, 700},
        {"right stops 262 from the edge", 700, 600, 704, true, 262},
        {"ordinary drag", 700, -100, 704, true, 600},
        {"on the list's edge already", 700, 4, 704, false, 262},
    };
    for (const TCase& c : cases) {
        // The width starts at 262, which does not match ListLeft (1200 - 704 = 496), so the
        // expected widths have to come from the positions passed in.
        TTapePanelSizes sizes;
        EXPECT_EQ(DragEventListSplitter(1200, c.SplitterLeft, c.MouseX, c.ListLeft, sizes), c.Changed) << c.What;
        EXPECT_EQ(sizes.EventListWidth, c.Width) << c.What;
    }
}

} // namespace tape_layout_test
