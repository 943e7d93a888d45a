/*
 * Computes the rectangles of the tape view's panels from the window size and the stored panel
 * sizes. The drag functions turn a mouse move into a new stored size and return whether it
 * changed; LayoutTapePanels must then run for the rectangles to follow. It also writes corrected
 * sizes back into the same struct.
 */
#include "shell/TapeLayout.h"

#include <algorithm>

// Returns a reference, so callers change the stored size through it.
int& LowerPanelHeight(TTapePanelSizes& sizes, TLowerWindow lower)
{
    switch (lower) {
    case TLowerWindow::GlobalPane: return sizes.GlobalPaneHeight;
    case TLowerWindow::BandForm: return sizes.BandFormHeight;
    case TLowerWindow::ScorePanel: return sizes.ScorePanelHeight;
    case TLowerWindow::KeyEditor:
    case TLowerWindow::None: break;
    }
    return sizes.KeyEditorHeight;
}

int MinLowerHeight(TLowerWindow lower)
{
    return lower == TLowerWindow::GlobalPane ? MinGlobalPaneHeight : MinLowerPanelHeight;
}

TTapeLayout LayoutTapePanels(int w, int h, bool eventList, TLowerWindow lower, TTapePanelSizes& sizes)
{
    TTapeLayout out;
    int usable = w;
    if (eventList) {
        int& width = sizes.EventListWidth;
        // The arrangement keeps its minimum width at the event list's expense, and the narrower
        // width stays stored when the window grows again.
        if (w - width < MinArrangementWidthBesideEventList)
            width = w - MinArrangementWidthBesideEventList;
        out.EventList = QRect(w - width, 1, width, h - 2);
        out.EventListSplitter = QRect(w - width - SplitterThickness, 1, SplitterThickness, h - 2);
        usable = w - width - SplitterThickness - 1;
    }
    int upper = h - 2;
    if (lower != TLowerWindow::None) {
        int& height = LowerPanelHeight(sizes, lower);
        height = std::max(height, MinLowerHeight(lower));
        // Below its splitter and a gap, inside the window's last row and column.
        out.LowerPanel = QRect(1, h - height + 6, usable - 1, height - 7);
        // With h 600 and a height of 200, the arrangement fills rows 1 to 400, the splitter starts
        // at 401 and the panel takes rows 406 to 598.
        out.PanelSplitter = QRect(0, h - height + 1, usable, SplitterThickness);
        upper = h - height;
    }
    out.Arrangement = QRect(1, 1, usable - 1, upper);
    return out;
}

bool DragPanelSplitter(int h, int splitterTop, int mouseY, TLowerWindow lower, TTapePanelSizes& sizes)
{
    if (lower == TLowerWindow::None)
        return false;
    // mouseY is relative to the splitter. The upper limit is applied last, so in a low window the
    // panel's minimum height wins over MinSplitterTop.
    const int top = std::min(std::max(splitterTop + mouseY, MinSplitterTop), h - MinLowerHeight(lower));
    int& height = LowerPanelHeight(sizes, lower);
    if (height == h - top)
        return false;
    height = h - top;
    return true;
}

bool DragEventListSplitter(int w, int splitterLeft, int mouseX, int eventListLeft, TTapePanelSizes& sizes)
{
    if (mouseX == 0)
        return false;
    const int p = std::min(std::max(splitterLeft + mouseX, MinEventListSplitterLeft), w - MinEventListSplitterRightGap);
    if (p == eventListLeft)
        return false;
    // p is the list's new left edge, so the width is what remains to its right.
    sizes.EventListWidth = w - p;
    return true;
}
