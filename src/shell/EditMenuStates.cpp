/*
 * Turns facts about the editor, the selection and the clipboards into lists of menu item changes.
 * An item may stand in a list more than once; the later entry is meant to win, so the order of the
 * Set calls matters and FindChange searches from the back. An item missing from a list gets no new
 * state from it.
 */
#include "shell/EditMenuStates.h"

namespace {

// Active-editor codes.
enum : int {
    edArrangementCode = 1,
    edScoreViewCode = 2,
    edGlobalPaneCode = 4,
    edKeyEditorCode = 6,
    edBandFormCode = 12,
    edScorePanelCode = 13
};

// The captions the table gives the items, and the part captions of the
// key editor.
constexpr int InsertEmptyText = 1108, DeleteBarsText = 1107, InsertText = 1106, InsertBeatsText = 1110,
              DeleteBeatsText = 1111;
constexpr int PartInsertEmptyText = 1119, PartDeleteBarsText = 1120, PartInsertText = 1118, PartInsertBeatsText = 1112,
              PartDeleteBeatsText = 1113;

void Set(TMenuChanges& out, const char* item, bool on, int caption = 0) { out.push_back({item, on, caption}); }

// The style section editor works on the whole song: in the song window's
// own views it stays on for a song with style data, whatever is selected.
bool CasmEditorOn(const TEditMenuFacts& f) { return f.SongHasCasm && f.Editor != edScoreViewCode; }

// Of these entries only InsertMenu depends on a fact. A caller that needs another state appends
// its own entry after this call; one placed before it would be overridden.
void WholeSongBars(TMenuChanges& out, const TEditMenuFacts& f)
{
    Set(out, "InsertEmptyBarsMenu", true, InsertEmptyText);
    Set(out, "DeleteBarsMenu", true, DeleteBarsText);
    Set(out, "ChangeBarStyleMenu", true);
    Set(out, "InsertMenu", f.SongClip, InsertText);
    Set(out, "InsertBeatsMenu", true, InsertBeatsText);
    Set(out, "DeleteBeatsMenu", true, DeleteBeatsText);
}

} // namespace

TMenuChanges BarStyleMenu(const TEditMenuFacts& facts) { return {{"ChangeBarStyleMenu", facts.PanelMultiStaff, 0}}; }

TMenuChanges MenusForEditor(const TEditMenuFacts& f)
{
    TMenuChanges out;
    Set(out, "TonartInsert", true);
    Set(out, "TonartDelete", true);
    Set(out, "CASMEditor", CasmEditorOn(f));
    switch (f.Editor) {
    case edArrangementCode:
        // With SongClip false this lists InsertMenu as off; if CopiedPart is set, the second entry
        // below turns it on again.
        WholeSongBars(out, f);
        // Without song bars to paste, the arrangement pastes the part its
        // palette copied.
        if (f.CopiedPart)
            Set(out, "InsertMenu", true);
        break;
    case edGlobalPaneCode: WholeSongBars(out, f); break;
    case edKeyEditorCode:
        Set(out, "InsertEmptyBarsMenu", true, PartInsertEmptyText);
        Set(out, "DeleteBarsMenu", true, PartDeleteBarsText);
        Set(out, "InsertMenu", f.PartClip, PartInsertText);
        Set(out, "InsertBeatsMenu", true, PartInsertBeatsText);
        Set(out, "DeleteBeatsMenu", true, PartDeleteBeatsText);
        Set(out, "ChangeBarStyleMenu", false);
        break;
    case edScoreViewCode:
    case edScorePanelCode:
        if (f.PanelMultiStaff) {
            WholeSongBars(out, f);
        } else {
            Set(out, "InsertEmptyBarsMenu", true, InsertEmptyText);
            Set(out, "DeleteBarsMenu", true, DeleteBarsText);
            Set(out, "InsertBeatsMenu", false, InsertBeatsText);
            Set(out, "DeleteBeatsMenu", false, DeleteBeatsText);
            Set(out, "ChangeBarStyleMenu", false);
            Set(out, "InsertMenu", f.InsertClip, InsertText);
        }
        // Pasting needs a selected bar, whichever clipboard is filled, so this entry follows both
        // branches and overrides their InsertMenu state.
        if (!f.BarSelected)
            Set(out, "InsertMenu", false);
        for (const TMenuItemChange& c : BarStyleMenu(f))
            out.push_back(c);
        break;
    case edBandFormCode:
        WholeSongBars(out, f);
        // The band window pastes chord-sheet bars: its own clipboard counts.
        Set(out, "InsertMenu", f.SongClip || f.BandClip, InsertText);
        Set(out, "TonartInsert", false);
        Set(out, "TonartDelete", false);
        Set(out, "ChangeBarStyleMenu", false);
        break;
    // Other editor codes switch the listed bar items off; the Tonart and CASMEditor entries made
    // before the switch still stand.
    default:
        for (const char* item :
             {"InsertEmptyBarsMenu", "DeleteBarsMenu", "ChangeBarStyleMenu", "InsertBeatsMenu", "DeleteBeatsMenu"})
            Set(out, item, false);
        break;
    }
    return out;
}

TMenuChanges EditMenuForSelection(const TEditMenuFacts& f)
{
    TMenuChanges out;
    if (f.PanelMultiStaff) {
        Set(out, "InsertMenu", f.SongClip && f.BarSelected);
        // Tested without the editor code: for a song with style data the item is on here even in
        // the score view, where CasmEditorOn gives off.
        Set(out, "CASMEditor", f.SongHasCasm);
        return out;
    }
    // Without a selected bar the list leaves InsertMenu and Guitarchords out instead of switching
    // them off.
    if (f.BarSelected) {
        Set(out, "InsertMenu", f.InsertClip || f.StaffCount > 1);
        Set(out, "Guitarchords", true);
    }
    Set(out, "CASMEditor", CasmEditorOn(f));
    return out;
}

// The result points into the caller's list, so that list has to stay alive and unchanged while the
// pointer is used.
const TMenuItemChange* FindChange(const TMenuChanges& changes, const std::string& item)
{
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if (it->Item == item)
            return &*it;
    return nullptr;
}
