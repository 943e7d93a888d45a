#pragma once
// The popup menus the page view asks its window to open, with the entries
// the view decides on, and what the view tells the window after a
// syllable of the lyrics tool was placed.

#include <QPoint>

class TMarkedStringObj;
class TTapeSong;

// The bar menu's entries that depend on where the right click fell.
struct TBarMenuState {
    bool ShowBars = false;    // on a hidden-bar marker
    bool HideBars = false;    // on selected bars
    bool InsertBreak = false; // a bar without a break, not the line's first
    bool DeleteBreak = false; // a bar with a break
};

struct TObjectMenuState {
    bool Order = false; // to the front and to the back
    bool Delete = false;
    bool Properties = false;
};

// Kinds of the hidden-bars menu: bars hidden before the first bar, between
// two bars, after the layout's last bar, and a break marker.
enum THiddenMarkerKind : int { hmBeforeFirst = 1, hmBetween = 2, hmAfterEnd = 3, hmBreak = 4 };

class IPageViewMenus {
public:
    virtual ~IPageViewMenus() = default;
    // False when the window shows no bar menu for the state (nothing
    // selected and no marker hit).
    virtual bool ShowBarMenu(QPoint globalPos, const TBarMenuState &state) = 0;
    virtual void ShowObjectMenu(QPoint globalPos, const TObjectMenuState &state) = 0;
    virtual void ShowHiddenBarsMenu(QPoint globalPos, int count, int kind) = 0;
    // The text and tick of one marked chord symbol, lyric or karaoke
    // syllable in the event dialog, changed with undo; true on OK.
    virtual bool EditTextEventProperties(TTapeSong &, const TMarkedStringObj &) { return false; }
    // The view placed a syllable and stepped on to the next one.
    virtual void SyllablePlaced() = 0;
};
