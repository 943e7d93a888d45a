// The edit menu's rules as tables over the editor kind, the selection and
// the clipboards.
#include "shell/EditMenuStates.h"

#include <gtest/gtest.h>

#include <string>

namespace edit_menu_states_test {

namespace {

// "+" enabled, "-" disabled, "." untouched; a caption id after the sign.
std::string State(const TMenuChanges& changes, const char* item)
{
    const TMenuItemChange* c = FindChange(changes, item);
    if (!c)
        return ".";
    std::string s = c->Enabled ? "+" : "-";
    // The caption is the last one the rules gave the item.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if (it->Item == item && it->CaptionId) {
            // The search runs backwards and skips entries without a caption id, so a later change
            // that only switches the item keeps the earlier caption. Enabled with caption 1108
            // gives "+1108", enabled without a caption gives "+".
            s += std::to_string(it->CaptionId);
            break;
        }
    return s;
}

// Sets just the editor kind; the other facts keep their defaults, so a case shows only what it
// changes.
TEditMenuFacts Facts(int editor)
{
    TEditMenuFacts f;
    f.Editor = editor;
    return f;
}

} // namespace

TEST(EditMenuStates, MenusForEditorByKind)
{
    // The strings in Expected match the items array below by position. A new column has to be
    // added to both, and to the loop bound of 7.
    struct TCase {
        const char* Name;
        TEditMenuFacts Facts;
        // InsertEmpty, DeleteBars, ChangeBarStyle, Insert, InsertBeats, DeleteBeats, TonartInsert
        const char* Expected[7];
    };
    TEditMenuFacts song = Facts(1);
    song.SongClip = true;
    TEditMenuFacts songEmpty = Facts(1);
    // A copied part enables InsertMenu for kind 1 even without a song clipboard. Kinds 4 and 6 get
    // the same flag as counter-cases and must stay disabled.
    TEditMenuFacts copiedPart = Facts(1);
    copiedPart.CopiedPart = true;
    TEditMenuFacts paneCopiedPart = Facts(4);
    paneCopiedPart.CopiedPart = true;
    TEditMenuFacts keysCopiedPart = Facts(6);
    keysCopiedPart.CopiedPart = true;
    TEditMenuFacts pane = Facts(4);
    TEditMenuFacts keys = Facts(6);
    keys.PartClip = true;
    keys.SongClip = true;
    // The song clipboard alone must not enable InsertMenu here: kind 6 goes by PartClip, so this
    // case expects "-1118" where the previous one expects "+1118".
    TEditMenuFacts keysEmpty = Facts(6);
    keysEmpty.SongClip = true;
    TEditMenuFacts staff = Facts(2);
    staff.BarSelected = true;
    staff.InsertClip = true;
    // Copied after both staff flags are set, so only the missing bar separates the two cases:
    // InsertMenu goes from "+1106" to "-1106" although InsertClip is still set.
    TEditMenuFacts staffNoBar = staff;
    staffNoBar.BarSelected = false;
    TEditMenuFacts panelMulti = Facts(13);
    panelMulti.PanelMultiStaff = true;
    panelMulti.BarSelected = true;
    panelMulti.SongClip = true;
    TEditMenuFacts band = Facts(12);
    TEditMenuFacts bandClip = Facts(12);
    bandClip.BandClip = true;
    // For kind 3 the rules must leave InsertMenu out of the changes altogether, which reads as "."
    // and not "-". The other items are switched without a caption id.
    TEditMenuFacts list = Facts(3);
    const TCase cases[] = {
        {"arrangement", song, {"+1108", "+1107", "+", "+1106", "+1110", "+1111", "+"}},
        {"arrangement, empty clipboards", songEmpty, {"+1108", "+1107", "+", "-1106", "+1110", "+1111", "+"}},
        {"arrangement, a part copied", copiedPart, {"+1108", "+1107", "+", "+1106", "+1110", "+1111", "+"}},
        {"global pane, a part copied", paneCopiedPart, {"+1108", "+1107", "+", "-1106", "+1110", "+1111", "+"}},
        {"key editor, a part copied", keysCopiedPart, {"+1119", "+1120", "-", "-1118", "+1112", "+1113", "+"}},
        {"global pane", pane, {"+1108", "+1107", "+", "-1106", "+1110", "+1111", "+"}},
        {"key editor", keys, {"+1119", "+1120", "-", "+1118", "+1112", "+1113", "+"}},
        {"key editor, empty part clipboard", keysEmpty, {"+1119", "+1120", "-", "-1118", "+1112", "+1113", "+"}},
        {"score view, one staff", staff, {"+1108", "+1107", "-", "+1106", "-1110", "-1111", "+"}},
        {"score view, no bar", staffNoBar, {"+1108", "+1107", "-", "-1106", "-1110", "-1111", "+"}},
        {"score panel, several staves", panelMulti, {"+1108", "+1107", "+", "+1106", "+1110", "+1111", "+"}},
        {"band form", band, {"+1108", "+1107", "-", "-1106", "+1110", "+1111", "-"}},
        {"band form, chord-sheet bars copied", bandClip, {"+1108", "+1107", "-", "+1106", "+1110", "+1111", "-"}},
        {"event list", list, {"-", "-", "-", ".", "-", "-", "+"}},
    };
    const char* items[] = {"InsertEmptyBarsMenu", "DeleteBarsMenu",  "ChangeBarStyleMenu", "InsertMenu",
                           "InsertBeatsMenu",     "DeleteBeatsMenu", "TonartInsert"};
    for (const TCase& c : cases) {
        const TMenuChanges changes = MenusForEditor(c.Facts);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(State(changes, items[i]), c.Expected[i]) << c.Name << ": " << items[i];
        // TonartDelete has no column of its own; the comparison covers both its sign and its
        // caption.
        EXPECT_EQ(State(changes, "TonartDelete"), State(changes, "TonartInsert")) << c.Name;
        EXPECT_EQ(State(changes, "CopyMenu"), ".") << "copy is always on";
    }
}

// What enables InsertMenu depends on the selection: the panel kind needs a bar and SongClip, a
// single staff needs InsertClip, and several staves enable it with both clipboards empty. Without
// a bar outside the panel kind the item is left untouched, so "." is expected even with both
// clipboards filled.
TEST(EditMenuStates, EditMenuBySelection)
{
    struct TCase {
        const char* Name;
        bool PanelMulti, Bar;
        int Staves;
        bool SongClip, InsertClip, Casm;
        const char *Insert, *Guitar, *CasmItem;
    } cases[] = {
        {"panel kind, bar and song clipboard", true, true, 2, true, false, true, "+", ".", "+"},
        {"panel kind, no bar", true, false, 2, true, false, false, "-", ".", "-"},
        {"panel kind, empty clipboard", true, true, 2, false, true, false, "-", ".", "-"},
        {"one staff, staff clipboard", false, true, 1, false, true, true, "+", "+", "-"},
        {"one staff, empty clipboard", false, true, 1, true, false, false, "-", "+", "-"},
        {"several staves of a page", false, true, 3, false, false, false, "+", "+", "-"},
        {"no bar selected", false, false, 0, true, true, false, ".", ".", "-"},
    };
    for (const TCase& c : cases) {
        TEditMenuFacts f = Facts(2);
        f.PanelMultiStaff = c.PanelMulti;
        f.BarSelected = c.Bar;
        f.StaffCount = c.Staves;
        f.SongClip = c.SongClip;
        f.InsertClip = c.InsertClip;
        // Style data alone is not enough for kind 2: the fourth case sets this flag without the
        // panel kind and still expects "-" for CASMEditor.
        f.SongHasCasm = c.Casm;
        const TMenuChanges changes = EditMenuForSelection(f);
        EXPECT_EQ(State(changes, "InsertMenu"), c.Insert) << c.Name;
        EXPECT_EQ(State(changes, "Guitarchords"), c.Guitar) << c.Name;
        EXPECT_EQ(State(changes, "CASMEditor"), c.CasmItem) << c.Name;
    }
}

TEST(EditMenuStates, BarStyleFollowsThePanelKindSelection)
{
    TEditMenuFacts f = Facts(2);
    // The default facts have no panel-kind selection, so the item is disabled; the one flag set
    // below is enough to turn it on.
    EXPECT_EQ(State(BarStyleMenu(f), "ChangeBarStyleMenu"), "-");
    f.PanelMultiStaff = true;
    EXPECT_EQ(State(BarStyleMenu(f), "ChangeBarStyleMenu"), "+");
}

// Two functions report a state for CASMEditor, so each case goes through both and they must agree.
// Kind 2 stays off here despite style data and a selected bar, because PanelMultiStaff is left
// unset.
TEST(EditMenuStates, StyleSectionEditorFollowsTheSongOutsideTheScoreView)
{
    const struct {
        const char* Name;
        int Editor;
        bool Casm, Bar;
        const char* Item;
    } cases[] = {
        {"arrangement, style song", 1, true, false, "+"},
        {"score panel, bar selected", 13, true, true, "+"},
        {"key editor, no style data", 6, false, false, "-"},
        {"score view", 2, true, true, "-"},
    };
    for (const auto& c : cases) {
        TEditMenuFacts f = Facts(c.Editor);
        f.SongHasCasm = c.Casm;
        f.BarSelected = c.Bar;
        // Keeps the staff count in step with the bar flag, so that no case describes a selected
        // bar on zero staves.
        f.StaffCount = c.Bar ? 1 : 0;
        EXPECT_EQ(State(MenusForEditor(f), "CASMEditor"), c.Item) << c.Name;
        EXPECT_EQ(State(EditMenuForSelection(f), "CASMEditor"), c.Item) << c.Name;
    }
}

} // namespace edit_menu_states_test
