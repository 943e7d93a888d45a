// The score window's key commands and its view menu.  The song window maps
// a released key through the hot-key table and hands the entry over; the
// press of such a key is taken here and does nothing, so one key is one
// command.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ui/KeyMapping.h"
#include "controls/C2_ToolBttns.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/ScoreExportMenu.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeClip.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

// Handles the window's key commands and its right-click menus. A key press arrives in KeyDown or
// the event filter, which remembers the modifiers and swallows keys that stand for a window
// command. The command itself reaches ExecuteKeyCommand later, which passes it to the active view
// or to the palette methods, so that buttons and modes follow. The menus are built once, their
// entries being found again by object name, and ShowViewMenu picks one and refreshes what is
// enabled just before it opens.
QString ScoreEditorFormCommandsLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

constexpr int ScoreOptionsText = 5642;
constexpr int ExportText = 1009;
constexpr int ScoreEditorFormCommandsInfoCaption = 12150;
constexpr int ScoreEditorFormCommandsNotAvailableText = 12224;
constexpr int OneStaffKind = 1;
constexpr int ScoreEditorFormCommandsMessageOk = 0;

// The bar menu: entry, text, "...", and whether it needs a one-staff
// selection.
struct TBarMenuEntry {
    // Object name of the entry's action. BuildBarMenu and UpdateBarMenu find the action by it, so
    // it must be unique here and match the strings used there exactly.
    const char *Name;
    int TextId;
    bool Dots;
    bool OneStaff;
};
// The order here is the order in the menu.
constexpr TBarMenuEntry BarEntries[] = {
    {"TaktEigenschaften", 5649, true, true},
    {"TaktekopierenMenu", 5620, true, false},
    {"TakteauschneidenMenu", 5621, true, false},
    {"ZwischenablageeinfgenMenu", 5622, true, false},
    {"TakteDeleteMenu", 5644, false, false},
    {"LeertakteeinfgenMenu", 5623, true, false},
    {"Takteausblenden", 5645, false, false},
    {"Takteeinblenden", 5646, false, false},
    {"Linienumbrucheinfgen", 5647, false, false},
    {"Linienumbruchaufheben", 5648, false, false},
    {"Begleitgenerator", 5624, true, true},
    {"Harmoniser", 5626, true, true},
    {"VentilZuggenerator", 5625, true, true},
    {"HarmonikabeschriftungPopup", 5628, true, true},
    {"HarmonikaBegleitGeneratorPopop", 5629, true, true},
    {"TransponierenPopup", 5630, true, false},
};

} // namespace

// Must list the same codes as the switch in ExecuteKeyCommand. A code handled there but absent
// here would still run on release, yet its press would also go to the view's own key handling.
bool TScoreEditorForm::IsWindowCommand(int code)
{
    switch (code) {
    case kcRepeat:
    case kcDelete:
    case kcSlur:
    case kcMarginMode:
    case kcVoice1:
    case kcVoice1 + 1:
    case kcVoice1 + 2:
    case kcVoice4:
    case kcTabUp:
    case kcTabDown:
    case kcInsertMode:
    case kcSelectMode:
    case kcUnmarkAll:
    case kcPushPull:
    case kcTabMark:
    case kcUp:
    case kcDown:
    case kcRight:
    case kcLeft:
    case kcPageUp:
    case kcPageDown: return true;
    default: return false;
    }
}

// Without a hot-key table no key counts as a command. The table is searched by virtual key, hence
// the conversion from the Qt key first.
bool TScoreEditorForm::TakesKeyCommand(int qtKey) const
{
    // While a text is typed in place its keys are the text's.
    return HotKeys && !IsEnteringText() && IsWindowCommand(HotKeys->FindKey(QtKeyToVirtualKey(qtKey)));
}

bool TScoreEditorForm::KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!FView)
        return false;
    // Kept for ExecuteKeyCommand, which runs only after the release, when Shift may already be up.
    // It is stored before any return below, so it also holds for keys that turn out to be
    // commands.
    FKeyModifiers = modifiers;
    // Ctrl turns a drag into a copy, Escape takes a note or handle back.
    FView->Editing().KeyDownInView(qtKey, modifiers);
    // A key of the window's commands acts when it is released.
    if (TakesKeyCommand(qtKey))
        return true;
    // Only keys that are no window command, or any key while a text is being typed, get this far;
    // the result tells the caller whether the view used the key.
    return FView->ViewKeyDown(qtKey, modifiers);
}

// Only the view's editing state is told of the release here. The mapped command comes separately
// through Command.
void TScoreEditorForm::KeyUp(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (FView)
        FView->Editing().KeyUpInView(qtKey, modifiers);
}

bool TScoreEditorForm::eventFilter(QObject *watched, QEvent *e)
{
    // A press that reaches the page view itself (the song window did not
    // see it) is taken the same way: its release carries the command.
    if (watched == FPageView && e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (TakesKeyCommand(key->key())) {
            FKeyModifiers = key->modifiers();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Does nothing without an active view, which the toggles called from here rely on, as they use
// ActiveView() unchecked. Codes that are not listed are ignored.
void TScoreEditorForm::ExecuteKeyCommand(int code, bool shift)
{
    TScoreEditorBase *view = ActiveView();
    if (!view)
        return;
    // Shift counts if the caller reports it or if it was down at the last key press. Shift with
    // the up key thus gives NudgeUpDown(1, true), even when Shift was let go first.
    const bool coarse = shift || (FKeyModifiers & Qt::ShiftModifier);
    switch (code) {
    case kcInsertMode:
    // Both codes run the same toggle, so either key leaves the current mode for the other one.
    case kcSelectMode: ToggleInsertMode(); break;
    case kcUnmarkAll: view->UnmarkAll(true); break;
    case kcPushPull: TogglePushPull(); break;
    case kcTabMark: ToggleTabMark(); break;
    case kcUp:
    case kcDown: view->NudgeUpDown(code == kcUp ? 1 : -1, coarse); break;
    case kcRight:
    case kcLeft: view->NudgeLeftRight(code == kcRight ? 1 : -1, coarse); break;
    case kcPageUp: PageUp(); break;
    case kcPageDown: PageDown(); break;
    case kcRepeat: RepeatLastTool(); break;
    case kcDelete: DeleteMarked(); break;
    case kcSlur: view->SlurOrTie(0); break;
    case kcMarginMode:
        // The page margins are the page view's; the line view's staff
        // spacings have their own button.
        if (FPageView)
            ToggleMarginMode();
        break;
    case kcVoice1:
    case kcVoice1 + 1:
    case kcVoice1 + 2:
    case kcVoice4:
        // Turns the code into a button number from 1 to 4: kcVoice1 (36) gives 1, 38 gives 3 and
        // kcVoice4 (39) gives 4. The ghost is redrawn afterwards whatever the result.
        ChooseVoiceAction(code - kcVoice1 + 1);
        view->DrawGhostAtPointer();
        break;
    case kcTabUp:
    case kcTabDown: view->ApplyNoteCommand(ncTabField, code == kcTabUp ? 1 : -1); break;
    default: break;
    }
}

void TScoreEditorForm::DeleteMarked()
{
    if (!ActiveView())
        return;
    ActiveView()->DeleteMarked();
    FLeftTool->update();
}

TC2_MultiToolBttn *TScoreEditorForm::WorkModeButtons() const
{
    // The presence of a line view decides, since each view has its own set of buttons in the left
    // tool window.
    return FLineView ? FLeftTool->LineEditorTool : FLeftTool->ScoreEditorTool;
}

// Needs an active view. Any mode other than insert mode, the margin mode included, switches to
// insert mode; insert mode switches to select mode. The work buttons and the note-mode grid take
// turns: one gets button 1, the other -1.
void TScoreEditorForm::ToggleInsertMode()
{
    TScoreEditorBase &view = *ActiveView();
    ChangeMode();
    // Read once, after ChangeMode and before the work mode is set, so both branches judge the same
    // state. In the global sub-mode the button highlights are left as they are.
    const bool global = view.ScreenSubSelectMode() == ssm_Global;
    if (view.ScreenWorkMode() == swm_InsertMode) {
        view.SetWorkMode(swm_SelectMode);
        view.UpdateCursor(false);
        if (!global) {
            WorkModeButtons()->SetCheckedBttn(1);
            Grid(pgNoteMode)->SetCheckedBttn(-1);
        }
    } else {
        view.SetWorkMode(swm_InsertMode);
        view.UpdateCursor(false);
        view.DrawGhostAtPointer();
        if (!global) {
            WorkModeButtons()->SetCheckedBttn(-1);
            Grid(pgNoteMode)->SetCheckedBttn(1);
        }
    }
    // Step input ends whichever way the mode switched.
    FHost.SetStepInput(false);
}

// Goes through the palette's own method, as if its button had been pressed: 2 when push/pull is
// set, otherwise 1.
void TScoreEditorForm::TogglePushPull() { AccordionTool1(ActiveView()->PushPull() ? 2 : 1); }

// The numbers run the other way round from push/pull: a set tab mark chooses button 1, an unset
// one button 2.
void TScoreEditorForm::ToggleTabMark() { AccordionTool2(ActiveView()->TabMark() ? 1 : 2); }

// ---- the view menu ---------------------------------------------------------------------

void TScoreEditorForm::BuildViewMenu()
{
    FViewMenu = new QMenu(this);
    FViewMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction *options = FViewMenu->addAction(ScoreEditorFormCommandsLang(ScoreOptionsText) + QStringLiteral("..."));
    options->setObjectName(QStringLiteral("Eigeschaften1"));
    connect(options, &QAction::triggered, this, [this] { FHost.OpenScoreOptions(0); });
    FViewMenu->addSeparator();
    QMenu *exports = FViewMenu->addMenu(ScoreEditorFormCommandsLang(ExportText));
    exports->setObjectName(QStringLiteral("EMFExportPopupMenu"));
    // The submenu and its action carry different names; UpdateViewMenu looks for the menu's name,
    // not the action's.
    exports->menuAction()->setObjectName(QStringLiteral("ExportMenu"));
    // The page view must exist before this menu is built to get export entries. Without them the
    // submenu stays empty and UpdateViewMenu greys it.
    if (FPageView)
        AddScoreExportItems(*exports, *FPageView);
}

void TScoreEditorForm::BuildBarMenu()
{
    FBarMenu = new QMenu(this);
    FBarMenu->setObjectName(QStringLiteral("BarPopupMenu"));
    for (const TBarMenuEntry &e : BarEntries) {
        QAction *item =
            FBarMenu->addAction(ScoreEditorFormCommandsLang(e.TextId) + (e.Dots ? QStringLiteral("...") : QString()));
        item->setObjectName(QLatin1String(e.Name));
    }
    // Connects an entry by its object name, so it may be used only after the loop above has made
    // the actions, and only with names from BarEntries; an unknown name would leave connect
    // without a sender.
    auto on = [this](const char *name, auto handler) {
        connect(FBarMenu->findChild<QAction *>(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    on("TaktekopierenMenu", [this] { FHost.CopyBars(); });
    on("TakteauschneidenMenu", [this] { FHost.CutBars(); });
    on("ZwischenablageeinfgenMenu", [this] { FHost.PasteBars(); });
    on("TakteDeleteMenu", [this] { FHost.DeleteBars(); });
    on("LeertakteeinfgenMenu", [this] { FHost.InsertEmptyBars(); });
    // This and the next four handlers use FPageView directly, so they need a page view by the time
    // an entry is chosen.
    on("TaktEigenschaften", [this] { FPageView->OpenBarProperties(); });
    on("Takteausblenden", [this] { FPageView->HideSelectedBars(); });
    on("Takteeinblenden", [this] { FPageView->ShowHiddenBars(-1); });
    on("Linienumbrucheinfgen", [this] { FPageView->InsertLineBreak(); });
    on("Linienumbruchaufheben", [this] { FPageView->DeleteBreakAtBar(); });
    for (const char *name : {"Begleitgenerator", "Harmoniser", "VentilZuggenerator", "HarmonikabeschriftungPopup",
                             "HarmonikaBegleitGeneratorPopop", "TransponierenPopup"})
        on(name, [this] {
            ShowMessageBoxIds(this, ScoreEditorFormCommandsInfoCaption, ScoreEditorFormCommandsNotAvailableText,
                              ScoreEditorFormCommandsMessageOk);
        });
}

// Also serves as the test for whether the bar menu is opened at all. A negative First means that
// no bar is selected, and then every entry is disabled.
bool TScoreEditorForm::UpdateBarMenu()
{
    const TBarRange range = FPageView ? FPageView->GetSelectedBarRange() : TBarRange{};
    const bool selected = range.First >= 0;
    const bool oneStaff = selected && range.Kind == OneStaffKind;
    // With bars selected over more than one staff, for example, copying stays enabled while the
    // bar properties are greyed.
    for (const TBarMenuEntry &e : BarEntries)
        FBarMenu->findChild<QAction *>(QLatin1String(e.Name))->setEnabled(e.OneStaff ? oneStaff : selected);
    // One-staff selections and all others have separate clipboards, so the paste entry depends on
    // the one that fits the selection.
    const TTapeClip *clip = range.Kind == OneStaffKind ? ProgramGlobals().InsertBarsClipboard.get()
                                                        : ProgramGlobals().SongBarsClipboard.get();
    // Must follow the loop, which has already enabled this entry by the selection alone; here it
    // also needs a clipboard with content.
    FBarMenu->findChild<QAction *>(QStringLiteral("ZwischenablageeinfgenMenu"))
        ->setEnabled(selected && clip && clip->HasContent());
    return selected;
}

void TScoreEditorForm::ShowViewMenu(QPoint globalPos)
{
    if (FLineView && FLineMenu) {
        FLineMenu->popup(globalPos);
        return;
    }
    if (!FPageView)
        return;
    // The call sets the entries' state as well as deciding, so the menu is up to date when it pops
    // up.
    if (UpdateBarMenu()) {
        FBarMenu->popup(globalPos);
        return;
    }
    UpdateViewMenu();
    FViewMenu->popup(globalPos);
}

// Called right before the menu opens, because printing may have begun or ended since the last
// time.
void TScoreEditorForm::UpdateViewMenu()
{
    auto *exports = FViewMenu->findChild<QMenu *>(QStringLiteral("EMFExportPopupMenu"));
    if (exports)
        exports->menuAction()->setEnabled(!exports->actions().isEmpty() && !IsPrinting());
}
