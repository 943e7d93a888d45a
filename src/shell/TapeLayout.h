#pragma once
// Where the tape view puts its windows and how its two splitters move, as
// functions of the view's size, the open panels and the mouse, so that the
// rules can be checked without windows.  Sizes are 96-dpi pixels.

#include <QRect>

// The lower panel's window, in the order the layout looks for one.
enum class TLowerWindow { None, GlobalPane, KeyEditor, BandForm, ScorePanel };

struct TTapePanelSizes {
    int GlobalPaneHeight = 389;
    int KeyEditorHeight = 320;
    int ScorePanelHeight = 320;
    int BandFormHeight = 320;
    int EventListWidth = 262;
};

constexpr int MinGlobalPaneHeight = 389;
constexpr int MinLowerPanelHeight = 320;
constexpr int MinArrangementWidthBesideEventList = 250;
constexpr int SplitterThickness = 4;
constexpr int MinSplitterTop = 50;
constexpr int MinEventListSplitterLeft = 500;
constexpr int MinEventListSplitterRightGap = 262;

struct TTapeLayout {
    QRect Arrangement;
    QRect EventList;         // empty without event list
    QRect EventListSplitter; // empty when hidden
    QRect LowerPanel;        // empty without lower panel
    QRect PanelSplitter;     // empty when hidden
};

// The lower panel's height as the sizes keep it, and a reference to it.
int& LowerPanelHeight(TTapePanelSizes& sizes, TLowerWindow lower);
int MinLowerHeight(TLowerWindow lower);

// Lays the windows out in a view of width w and height h.  The event list
// width and the lower panel height are cut or raised to their limits in
// sizes, which the caller stores.
TTapeLayout LayoutTapePanels(int w, int h, bool eventList, TLowerWindow lower, TTapePanelSizes& sizes);

// A drag of the horizontal splitter to mouseY (relative to the splitter):
// the lower panel's new height goes into sizes.  False when nothing moved.
bool DragPanelSplitter(int h, int splitterTop, int mouseY, TLowerWindow lower, TTapePanelSizes& sizes);

// A drag of the event list's splitter to mouseX (relative to it); the new
// width goes into sizes.  False when nothing changed.
bool DragEventListSplitter(int w, int splitterLeft, int mouseX, int eventListLeft, TTapePanelSizes& sizes);
