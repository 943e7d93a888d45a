#pragma once
// The edit and tool menus follow the editor that has the focus and its
// selection: which bar items are on, and whether they read as whole-song
// or part commands.  The rules are plain functions over what the song
// window knows, so they are tested as tables; the song window applies the
// result to the main window's items.

#include <string>
#include <vector>

struct TEditMenuFacts {
    int Editor = 0;               // active-editor code
    bool PanelMultiStaff = false; // a multi-staff selection of the score panel kind
    bool BarSelected = false;     // the score has a bar selected
    int StaffCount = 0;           // staves selected
    bool SongClip = false;        // the song-bar clipboard holds data
    bool BandClip = false;        // the chord-sheet bar clipboard holds bars
    bool PartClip = false;        // the part clipboard holds data
    bool InsertClip = false;      // the staff clipboard holds data
    bool CopiedPart = false;      // the arrangement's palette copied a part
    bool SongHasCasm = false;
};

// One item's new state: enabled, and the caption's text id when the rule
// sets one (0: the caption stays).
struct TMenuItemChange {
    std::string Item;
    bool Enabled = false;
    int CaptionId = 0;
};
using TMenuChanges = std::vector<TMenuItemChange>;

// On activation, view switches and a change of the active editor.
TMenuChanges MenusForEditor(const TEditMenuFacts& facts);
// When the selection of the tape view or the score view changes.
TMenuChanges EditMenuForSelection(const TEditMenuFacts& facts);
// Change bars works on several staves of the panel kind only.
TMenuChanges BarStyleMenu(const TEditMenuFacts& facts);

// The last change of the item in the list; none when it is not there.
const TMenuItemChange* FindChange(const TMenuChanges& changes, const std::string& item);
