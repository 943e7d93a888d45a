// The song window keeps the edit and tool menus of the main window in line
// with the active editor, its selection and the clipboards.
#include "shell/TSongForm.h"

#include "actions/StyleSectionActions.h"
#include "base/LanguageTexts.h"
#include "shell/BandSheetHooks.h"
#include "shell/EditMenuStates.h"
#include "shell/MainMenuTable.h"
#include "shell/TMV.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"

#include <QAction>

namespace {

// Brings the main window's menus in line with the editor, the selection and the clipboards.
// EditMenuFacts gathers the state, a function such as MenusForEditor turns it into a list of
// changes, and ApplyMenuChanges carries them out. UpdateToolMenus sets its one item directly. No
// facts are kept between calls, so an update has to be run again after each change.
bool HoldsData(const TTapeClip* clip) { return clip && clip->Length > 0; }

} // namespace

TEditMenuFacts TSongForm::EditMenuFacts(int editorKind) const
{
    TEditMenuFacts f;
    f.Editor = editorKind;
    const TProgramGlobals& g = ProgramGlobals();
    f.SongClip = HoldsData(g.SongBarsClipboard.get());
    // The hook may be unset, which counts as an empty band clipboard.
    f.BandClip = BandClipboardHoldsBars && BandClipboardHoldsBars();
    f.InsertClip = HoldsData(g.InsertBarsClipboard.get());
    f.PartClip = g.PartClipboard && g.PartClipboard->Length > 0;
    f.CopiedPart = g.InPartClipboard && g.InPartClipboard->Part;
    f.SongHasCasm = FSong && SongHasStyleSection(*FSong);
    TScoreSelection s;
    if (FScoreView) {
        s = FScoreView->GetSelection();
        f.PanelMultiStaff = FScoreView->HasPanelMultiStaffSelection();
    } else if (FTapeView && editorKind == edScorePanel) {
        FTapeView->GetScoreSelection(s.FirstBar, s.LastBar, s.StaffCount, s.StaffIndex);
        // Staff 0 with a count of 2 qualifies; a count of 1 does not.
        f.PanelMultiStaff = s.StaffIndex >= 0 && s.StaffCount > 1;
    }
    // Bars count from 0 here, so 0 is a real selection and a negative value means none.
    f.BarSelected = s.FirstBar >= 0;
    f.StaffCount = s.StaffCount;
    return f;
}

void TSongForm::ApplyMenuChanges(const std::vector<TMenuItemChange>& changes)
{
    for (const TMenuItemChange& c : changes) {
        QAction* item = FMain.MenuItem(QString::fromStdString(c.Item));
        // Changes for items the main window does not have are skipped.
        if (!item)
            continue;
        // A CaptionId of 0 leaves the item's text as it is.
        if (c.CaptionId)
            item->setText(WithDots(QString::fromStdString(GetLangText(c.CaptionId, MissingTextMarker))));
        item->setEnabled(c.Enabled);
    }
}

void TSongForm::UpdateMenusForEditor(int editorKind) { ApplyMenuChanges(MenusForEditor(EditMenuFacts(editorKind))); }

void TSongForm::UpdateEditMenu() { ApplyMenuChanges(EditMenuForSelection(EditMenuFacts(ActiveEditorKind()))); }

void TSongForm::UpdateBarStyleMenu() { ApplyMenuChanges(BarStyleMenu(EditMenuFacts(ActiveEditorKind()))); }

void TSongForm::UpdateToolMenus()
{
    if (!FSong)
        return;
    const bool current = FSong->ViewState.CurrentPart != nullptr;
    const bool chords = FSong->ChordList && !FSong->ChordList->Empty();
    // Selected parts are enough by themselves. Without them, both a current part and a chord list
    // with entries are needed.
    if (QAction* item = FMain.MenuItem(QStringLiteral("Guitarchords")))
        item->setEnabled(FSong->CountSelectedParts() > 0 || (current && chords));
}
