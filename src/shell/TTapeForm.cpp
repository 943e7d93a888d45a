/*
 * Holds the windows of one song view in a single widget: an arrangement that lives as long as the
 * form, an optional event list, and at most one lower panel at a time, which the factories make on
 * demand and which is freed when closed or replaced. The song's ViewState records what is open and
 * which kind the lower panel has; SetSong acts on it, and the open, close and switch methods keep
 * it up to date. LayoutPanels then places whichever windows exist, using the sizes in FSizes.
 * FActiveEditor decides where keys, commands and zoom go, while the mouse wheel follows the
 * pointer.
 */
#include "shell/TTapeForm.h"

#include "actions/ActionCodes.h"
#include "actions/GlobalActions.h"
#include "actions/PartActions.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/KeyMapping.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"
#include "shell/TTapeSplitter.h"
#include "shell/TapeHost.h"
#include "shell/TrackCommands.h"
#include "shell/WindowFactories.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"

#include <QCursor>

#include <algorithm>

namespace {

const QColor TapeBackground(224, 222, 216);

// Null while there are no program settings; the two helpers below then read defaults and drop
// writes.
TConfigFile* Settings() { return ProgramSettings.get(); }

int ReadSetting(const TIntSetting& s) { return Settings() ? GetSetting(*Settings(), s) : s.Default; }

void WriteSetting(const TIntSetting& s, int value)
{
    if (Settings())
        Settings()->SetInteger(s.Id, value);
}

// An empty factory and one that returns null end the same way, in ThrowMissingWindowFactory. That
// call must not return, because the window is used right after it.
template <class TWindow>
TWindow* MakeWindow(const std::function<TWindow*(TTapeForm&)>& factory, TTapeForm& tape, const char* window)
{
    TWindow* w = factory ? factory(tape) : nullptr;
    if (!w)
        ThrowMissingWindowFactory(window);
    // A factory may leave the parent unset. Qt hides a widget when its parent changes, so a window
    // made here stays invisible until LayoutPanels shows it.
    if (w->Widget()->parentWidget() != &tape)
        w->Widget()->setParent(&tape);
    return w;
}

} // namespace

TTapeWindowFactories& TapeWindowFactories()
{
    // Made on first use, so factories can be registered during static initialisation in any order.
    // The Arrangement entry must be filled before a TTapeForm is constructed, the others before
    // their window is first opened.
    static TTapeWindowFactories factories;
    return factories;
}

// ---- creation

TTapeForm::TTapeForm(QWidget* parent, TTapeHost* host) : QWidget(parent), FHost(host)
{
    setObjectName(QStringLiteral("TapeForm"));
    // A child QWidget does not paint its palette's window colour by itself; without this the
    // colour set below would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, TapeBackground);
    setPalette(p);
    // The sizes must be read before the first layout, because LayoutPanels writes FSizes back to
    // the settings and would otherwise overwrite the stored values.
    FSizes.GlobalPaneHeight = ReadSetting(Setting::GlobalPaneHeight);
    FSizes.KeyEditorHeight = ReadSetting(Setting::KeyEditorHeight);
    FSizes.ScorePanelHeight = ReadSetting(Setting::ScorePanelHeight);
    FSizes.BandFormHeight = ReadSetting(Setting::BandFormHeight);
    FSizes.EventListWidth = ReadSetting(Setting::EventListWidth);
    // The horizontal bar is dragged up and down, so only y is passed on; the vertical one below
    // passes only x. Both belong to the form as Qt children and stay hidden until their window is
    // opened.
    FSplitterPanel = new TTapeSplitter(Qt::Horizontal, this);
    FSplitterPanel->setObjectName(QStringLiteral("SplitterPanel"));
    FSplitterPanel->OnDrag = [this](QPoint at) { SplitterPanelMouseMove(at.y()); };
    FSplitterPanel->hide();
    FSplitterEventList = new TTapeSplitter(Qt::Vertical, this);
    FSplitterEventList->setObjectName(QStringLiteral("SplitterPanelEventList"));
    FSplitterEventList->OnDrag = [this](QPoint at) { SplitterPanelEventListMouseMove(at.x()); };
    FSplitterEventList->hide();
    FArrangement.Set(MakeWindow(TapeWindowFactories().Arrangement, *this, "Arrangement"));
    FArrangement.Widget()->setParent(this);
}

TTapeForm::~TTapeForm() = default;

QWidget* TTapeForm::SplitterPanel() const { return FSplitterPanel; }
QWidget* TTapeForm::SplitterPanelEventList() const { return FSplitterEventList; }

void TTapeForm::SetSong(TTapeSong* song)
{
    // Set first, because the show, hide and switch methods called below work on FSong rather than
    // on the parameter.
    FSong = song;
    if (!song) {
        if (FArrangement)
            FArrangement->SetSong(nullptr);
        // The score panel lets go of the song's layout before the song goes.
        if (FScorePanel)
            FScorePanel->SetSong(nullptr);
        return;
    }
    if (FArrangement)
        FArrangement->SetSong(song);
    // An open band form only rereads its settings here; it gets the song itself in ShowBandForm,
    // when the song's lower panel is of that kind.
    if (FBandForm)
        FBandForm->ReadSongSettings();
    if (song->ViewState.EventListOpen) {
        // Must be read before ShowEventList, which creates a missing list. A new list already gets
        // the song in CreateEventList, so only one that was there before needs SetSong here.
        const bool existed = bool(FEventList);
        ShowEventList(true, false);
        if (existed)
            FEventList->SetSong(song);
    } else {
        HideEventList(true);
    }
    if (FScorePanel) {
        FScorePanel->SetSong(song);
        FScorePanel->ShowLayout(-1);
    }
    if (song->ViewState.LowerPanelOpen) {
        // As opening the panel does: a stored kind of no window shows the global pane.
        int& kind = song->ViewState.LowerPanelKind;
        // kind is a reference, so the correction is stored in the song. lpOther is not in this
        // list either: it becomes lpGlobalPane here, although SwitchLowerPanel by itself would
        // give it the key editor.
        if (kind != lpKeyEditor && kind != lpKeyEditorToo && kind != lpScorePanel && kind != lpBandForm)
            kind = lpGlobalPane;
        SwitchLowerPanel(false);
    }
    // Needed even after SwitchLowerPanel, which lays out only when a window was made or freed, and
    // because ShowEventList was called without relayout.
    LayoutPanels();
}

// Covers what can be saved without a song, so StoreViewState calls it before its song check.
void TTapeForm::StoreToolPlacement()
{
    if (FBandForm)
        FBandForm->StoreToolPlacement();
    if (FArrangement)
        FArrangement->StoreViewState();
    if (FEventList)
        FEventList->SaveFilterSettings();
}

// Saves from windows that stay open much of what the Free methods save when a window closes, so
// the view state can be brought up to date without closing anything.
void TTapeForm::StoreViewState()
{
    StoreToolPlacement();
    if (!FSong)
        return;
    if (FScorePanel)
        FScorePanel->StoreState();
    if (FGlobalPane)
        FSong->ViewState.GlobalPaneView = FGlobalPane->GetActiveView();
    if (FScorePanel)
        FSong->ViewState.ScorePanelPosition = FScorePanel->ScrollPosition();
    if (FKeyEditor)
        FKeyEditor->SaveControllerPaneState();
    if (FEventList)
        FEventList->SaveFilterSettings();
}

void TTapeForm::ApplyCaptions()
{
    // The element type is spelled out because the pointers are of different window classes and no
    // common type would be deduced. Windows that are not open come as null and are skipped.
    for (TTapeWindow* w : std::initializer_list<TTapeWindow*>{FArrangement.get(), FEventList.get(), FGlobalPane.get(),
                                                              FKeyEditor.get(), FScorePanel.get(), FBandForm.get()})
        if (w)
            w->ApplyCaptions();
}

// ---- layout

TLowerWindow TTapeForm::LowerWindow() const
{
    // Goes by the window that exists, not by the song's LowerPanelKind. The order of the tests
    // does not matter as long as SwitchLowerPanel frees the old window before it makes the new
    // one.
    if (FGlobalPane)
        return TLowerWindow::GlobalPane;
    if (FKeyEditor)
        return TLowerWindow::KeyEditor;
    if (FBandForm)
        return TLowerWindow::BandForm;
    if (FScorePanel)
        return TLowerWindow::ScorePanel;
    return TLowerWindow::None;
}

// Runs on every layout, so each drag step that changes a size and each resize of the form reaches
// the settings.
void TTapeForm::StoreSizes()
{
    WriteSetting(Setting::GlobalPaneHeight, FSizes.GlobalPaneHeight);
    WriteSetting(Setting::KeyEditorHeight, FSizes.KeyEditorHeight);
    WriteSetting(Setting::ScorePanelHeight, FSizes.ScorePanelHeight);
    WriteSetting(Setting::BandFormHeight, FSizes.BandFormHeight);
    WriteSetting(Setting::EventListWidth, FSizes.EventListWidth);
}

// Places only windows that exist and shows them, since new ones start hidden. It never hides a
// splitter: HideEventList and CloseLowerPanel do that when they free the window.
void TTapeForm::LayoutPanels()
{
    const TLowerWindow lower = LowerWindow();
    const TTapeLayout l = LayoutTapePanels(width(), height(), bool(FEventList), lower, FSizes);
    StoreSizes();
    if (QWidget* w = FEventList.Widget()) {
        w->setGeometry(l.EventList);
        w->show();
        FSplitterEventList->setGeometry(l.EventListSplitter);
        FSplitterEventList->show();
    }
    // The last branch also takes TLowerWindow::None. FScorePanel is empty then, so panel is null
    // and the block below is skipped.
    QWidget* panel = lower == TLowerWindow::GlobalPane  ? FGlobalPane.Widget()
                     : lower == TLowerWindow::KeyEditor ? FKeyEditor.Widget()
                     : lower == TLowerWindow::BandForm  ? FBandForm.Widget()
                                                        : FScorePanel.Widget();
    if (panel) {
        panel->setGeometry(l.LowerPanel);
        panel->show();
        FSplitterPanel->setGeometry(l.PanelSplitter);
        FSplitterPanel->show();
    }
    if (QWidget* a = FArrangement.Widget()) {
        a->setGeometry(l.Arrangement);
        a->show();
    }
}

void TTapeForm::SplitterPanelMouseMove(int mouseY)
{
    // The drag helper works on FSizes and its result tells whether a new layout is needed; the
    // splitter itself moves only through LayoutPanels.
    if (DragPanelSplitter(height(), FSplitterPanel->y(), mouseY, LowerWindow(), FSizes))
        LayoutPanels();
}

void TTapeForm::SplitterPanelEventListMouseMove(int mouseX)
{
    QWidget* list = FEventList.Widget();
    if (!list)
        return;
    if (DragEventListSplitter(width(), FSplitterEventList->x(), mouseX, list->x(), FSizes))
        LayoutPanels();
}

void TTapeForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutPanels();
}

void TTapeForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Looks the panel up by object name in the whole top-level window, so the name is part of the
    // contract with the main window. When no such child exists, the focus stays where it is.
    if (QWidget* panel = window()->findChild<QWidget*>(QStringLiteral("MainPanel")))
        panel->setFocus();
}

// ---- event list

void TTapeForm::ShowEventList(bool relayout, bool activate)
{
    // With relayout false a new list is neither placed nor shown yet, and the caller must run
    // LayoutPanels afterwards, as SetSong does at its end.
    CreateEventList(activate);
    FSplitterEventList->show();
    if (FSong)
        FSong->ViewState.EventListOpen = true;
    if (FArrangement && FSong)
        FArrangement->ShowPanelButtons(true, FSong->ViewState.LowerPanelOpen);
    if (relayout)
        LayoutPanels();
}

void TTapeForm::CreateEventList(bool activate)
{
    // A list that already exists keeps its song and contents; the call can then only make it the
    // active editor.
    if (!FEventList) {
        FEventList.Set(MakeWindow(TapeWindowFactories().EventList, *this, "EventList"));
        // The filter is loaded before the song is set and the list built, so it is already in
        // place for the first fill.
        FEventList->LoadFilterSettings();
        FEventList->SetSong(FSong);
        // The list was created after the splitter and so lies above it among the form's children;
        // raising the splitter keeps it reachable with the mouse.
        FSplitterEventList->raise();
        TPart* part = nullptr;
        int track = -1;
        // Only a single selected part is opened. With none, with two or more, or without a song,
        // the list is built with track -1 and no part.
        if (FSong && FSong->CollectSelectedParts(part, track) == 1)
            FEventList->RebuildList(track, part);
        else
            FEventList->RebuildList(-1, nullptr);
    }
    if (activate)
        SetActiveEditor(edEventList);
}

void TTapeForm::HideEventList(bool relayout)
{
    if (FEventList) {
        // The filter has to be saved while the list still exists.
        FEventList->SaveFilterSettings();
        FEventList.Free();
    }
    FSplitterEventList->hide();
    if (FSong)
        FSong->ViewState.EventListOpen = false;
    if (FArrangement && FSong)
        FArrangement->ShowPanelButtons(false, FSong->ViewState.LowerPanelOpen);
    if (!relayout)
        return;
    LayoutPanels();
    // Runs after the list is freed, so SetActiveEditor finds no list to deactivate. With relayout
    // false the active editor is left to the caller.
    if (FActiveEditor == edEventList && FArrangement) {
        FArrangement->ActivateTitle();
        SetActiveEditor(edArrangement);
    }
}

// ---- lower panel

void TTapeForm::FreeGlobalPane()
{
    if (!FGlobalPane)
        return;
    // The view must be read before Free; without a song there is nowhere to keep it and it is
    // dropped.
    if (FSong)
        FSong->ViewState.GlobalPaneView = FGlobalPane->GetActiveView();
    FGlobalPane.Free();
}

void TTapeForm::FreeKeyEditor()
{
    if (!FKeyEditor)
        return;
    // The editor saves its pane state first, and only then is the kind copied from the song's view
    // state to the program settings.
    FKeyEditor->SaveControllerPaneState();
    if (FSong)
        WriteSetting(Setting::ControllerPaneKind, FSong->ViewState.ControllerPaneKind);
    FKeyEditor.Free();
}

void TTapeForm::FreeBandForm()
{
    if (!FBandForm)
        return;
    FBandForm->StoreToolPlacement();
    FBandForm.Free();
}

void TTapeForm::FreeScorePanel()
{
    if (!FScorePanel)
        return;
    // Scroll position and state both come from the live panel, so both steps must precede Free.
    if (FSong)
        FSong->ViewState.ScorePanelPosition = FScorePanel->ScrollPosition();
    FScorePanel->StoreState();
    FScorePanel.Free();
}

void TTapeForm::OpenLowerPanel(bool relayout)
{
    // Corrects the kind in the song before switching, as SetSong does. SwitchLowerPanel lays out
    // only on a change of window, so relayout covers the case where the window was already there.
    if (FSong) {
        int& kind = FSong->ViewState.LowerPanelKind;
        if (kind != lpKeyEditor && kind != lpKeyEditorToo && kind != lpScorePanel && kind != lpBandForm)
            kind = lpGlobalPane;
    }
    SwitchLowerPanel(false);
    if (relayout)
        LayoutPanels();
}

void TTapeForm::CloseLowerPanel(bool relayout)
{
    // Must be read before the windows are freed, since FKeyEditor is empty afterwards.
    const bool keyEditorActive = FKeyEditor && FActiveEditor == edKeyEditor;
    // At most one of these finds a window; the others return at once. LowerPanelKind is left
    // alone, so opening the panel again brings back the same kind.
    FreeGlobalPane();
    FreeKeyEditor();
    FreeBandForm();
    FreeScorePanel();
    if (FSong)
        FSong->ViewState.LowerPanelOpen = false;
    FSplitterPanel->hide();
    if (FArrangement && FSong)
        FArrangement->ShowPanelButtons(FSong->ViewState.EventListOpen, false);
    if (!relayout)
        return;
    LayoutPanels();
    if (keyEditorActive && FArrangement) {
        FArrangement->ActivateTitle();
        SetActiveEditor(edArrangement);
    }
}

void TTapeForm::SetLowerPanelKind(int kind)
{
    if (!FSong)
        return;
    TSongViewState& v = FSong->ViewState;
    // A closed panel is opened with the new kind. An open one is switched only if the kind
    // differs, so choosing the current kind again just refreshes the edit menu.
    if (!v.LowerPanelOpen) {
        v.LowerPanelKind = kind;
        OpenLowerPanel(true);
    } else if (kind != v.LowerPanelKind) {
        v.LowerPanelKind = kind;
        // No LayoutPanels is needed here. Going from lpGlobalPane to lpScorePanel, for example,
        // frees the global pane, sets changed, and ShowScorePane then makes its panel and lays out
        // once.
        SwitchLowerPanel(false);
        if (FHost)
            FHost->UpdatePrintButton();
    }
    if (FHost)
        FHost->UpdateEditMenu();
}

// Brings the lower panel in line with LowerPanelKind: first it frees the window that does not fit,
// then it shows the right one. changed tells the Show method that a window went away and a layout
// is due.
void TTapeForm::SwitchLowerPanel(bool activate)
{
    if (!FSong)
        return;
    TSongViewState& v = FSong->ViewState;
    v.LowerPanelOpen = true;
    if (FArrangement)
        FArrangement->MarkBarsInPartArea(-1, 0, 0, 0);
    const int kind = v.LowerPanelKind;
    // These kinds share one window. Changing from lpKeyEditor to lpKeyEditorToo keeps the editor,
    // leaves changed false and so causes no layout.
    const bool keyEditorKind = kind == lpKeyEditor || kind == lpKeyEditorToo || kind == lpOther;
    bool changed = false;
    if (FGlobalPane && kind != lpGlobalPane) {
        FreeGlobalPane();
        changed = true;
    }
    if (FKeyEditor && !keyEditorKind) {
        FreeKeyEditor();
        // Step input is switched off together with the key editor, but only if it is on.
        if (FHost && FHost->StepInputOn())
            FHost->SetStepInput(false);
        changed = true;
    }
    if (FScorePanel && kind != lpScorePanel) {
        FreeScorePanel();
        changed = true;
    }
    if (FBandForm && kind != lpBandForm) {
        FreeBandForm();
        changed = true;
    }
    if (FArrangement)
        FArrangement->ShowPanelButtons(v.EventListOpen, true);
    // The global pane hands the active role to the arrangement. The score panel takes no activate
    // flag and leaves the active editor as it was.
    if (kind == lpGlobalPane) {
        ShowGlobalPane(changed);
        SetActiveEditor(edArrangement);
    } else if (keyEditorKind) {
        ShowKeyEditor(changed, activate);
    } else if (kind == lpScorePanel) {
        ShowScorePane(changed);
    } else if (kind == lpBandForm) {
        ShowBandForm(changed, activate);
    }
}

void TTapeForm::ShowGlobalPane(bool changed)
{
    // Like the other Show methods it uses FSong unchecked; SwitchLowerPanel has already returned
    // if there is no song.
    FSong->ViewState.LowerPanelKind = lpGlobalPane;
    if (FGlobalPane) {
        FGlobalPane->SetSong(FSong);
    } else {
        FGlobalPane.Set(MakeWindow(TapeWindowFactories().GlobalPane, *this, "GlobalPane"));
        FGlobalPane->SetSong(FSong);
        FGlobalPane->SetTempoRollFirstBar(GetFirstVisibleBar());
        FGlobalPane->SetRulerRange(LoopStart, LoopEnd);
        changed = true;
    }
    // The view shown comes from the program setting, and the song's GlobalPaneView is set to match
    // it.
    const int view = ReadSetting(Setting::GlobalPaneShownView);
    FSong->ViewState.GlobalPaneView = view;
    FGlobalPane->ShowView(view);
    FGlobalPane->SetTempoRollZoom(GetZoom());
    if (FArrangement)
        FArrangement->SetLowerPaneButton(lpGlobalPane);
    // A newly made pane is stacked above both splitters, so they are brought back to the top.
    FSplitterPanel->raise();
    FSplitterEventList->raise();
    if (changed)
        LayoutPanels();
}

void TTapeForm::ShowKeyEditor(bool changed, bool activate)
{
    if (!FKeyEditor) {
        // Making the editor settles the kind: lpKeyEditorToo or lpOther becomes lpKeyEditor in the
        // song. An editor that was already open leaves the kind as it is.
        FSong->ViewState.LowerPanelKind = lpKeyEditor;
        FKeyEditor.Set(MakeWindow(TapeWindowFactories().KeyEditor, *this, "KeyEditor"));
        FKeyEditor->BindSong(FSong, GetPlayPosition(), false, -1, -1);
        FSplitterPanel->raise();
        changed = true;
    }
    if (FArrangement)
        FArrangement->SetLowerPaneButton(lpKeyEditor);
    if (changed)
        LayoutPanels();
    // Without activate the arrangement becomes the active editor, unlike in ShowBandForm, which
    // then changes nothing.
    SetActiveEditor(activate ? edKeyEditor : edArrangement);
}

void TTapeForm::ShowScorePane(bool changed)
{
    if (!FScorePanel) {
        FSong->ViewState.LowerPanelKind = lpScorePanel;
        FScorePanel.Set(MakeWindow(TapeWindowFactories().ScorePanel, *this, "ScorePanel"));
        // The song is set before RestoreState, so the panel has its song when the state is brought
        // back.
        FScorePanel->SetSong(FSong);
        FScorePanel->RestoreState();
        FSplitterPanel->raise();
        changed = true;
    }
    if (FArrangement)
        FArrangement->SetLowerPaneButton(lpScorePanel);
    if (changed)
        LayoutPanels();
}

void TTapeForm::ShowBandForm(bool changed, bool activate)
{
    // An open form is given the song again; a new one also sets changed, so that it gets placed
    // and shown.
    if (FBandForm) {
        FBandForm->SetSong(FSong);
    } else {
        FSong->ViewState.LowerPanelKind = lpBandForm;
        FBandForm.Set(MakeWindow(TapeWindowFactories().BandForm, *this, "BandForm"));
        FBandForm->SetSong(FSong);
        FSplitterPanel->raise();
        changed = true;
    }
    if (FArrangement)
        FArrangement->SetLowerPaneButton(lpBandForm);
    if (changed)
        LayoutPanels();
    if (activate)
        SetActiveEditor(edBandForm);
}

bool TTapeForm::LowerPanelIsBandForm() const
{
    return FSong && FSong->ViewState.LowerPanelOpen && FSong->ViewState.LowerPanelKind == lpBandForm;
}

// ---- active editor

void TTapeForm::SetActiveEditor(int code)
{
    // Deactivates the titles of the other windows but does not activate the new one's; callers
    // that need that, such as HideEventList, call ActivateTitle themselves. Nothing happens when
    // the code is already active, so the host's menus are not updated twice.
    if (code == FActiveEditor)
        return;
    FActiveEditor = code;
    if (FEventList && code != edEventList)
        FEventList->DeactivateTitle();
    if (FKeyEditor && code != edKeyEditor)
        FKeyEditor->DeactivateTitle();
    if (FArrangement && code != edArrangement)
        FArrangement->DeactivateTitle();
    if (FBandForm && code != edBandForm)
        FBandForm->DeactivateTitle();
    if (FScorePanel && code != edScorePanel)
        FScorePanel->DeactivateTitle();
    if (FHost)
        FHost->UpdateMenusForEditor(code);
}

// ---- zoom, wheel, keys

int32_t TTapeForm::GetZoom() const
{
    if (FArrangement) {
        const int32_t zoom = FArrangement->GetZoom();
        // A zoom of zero or less counts as unset. The result is then the ticks of a sixteenth, the
        // same as without an arrangement, so callers get a usable value in both cases.
        if (zoom > 0)
            return zoom;
    }
    return TickerResolution().Sixteenth;
}

void TTapeForm::SetZoom(int32_t ticksPerPixel)
{
    // The score panel has its own zoom, reached through ScoreZoomIn and ScoreZoomOut, so the tick
    // zoom is left alone while it is active.
    if (FActiveEditor == edScorePanel)
        return;
    if (FGlobalPane)
        FGlobalPane->SetTempoRollZoom(ticksPerPixel);
    if (FArrangement)
        FArrangement->SetZoom(ticksPerPixel);
}

void TTapeForm::ScoreZoomIn()
{
    if (FActiveEditor == edScorePanel && FScorePanel)
        FScorePanel->ZoomIn();
}

void TTapeForm::ScoreZoomOut()
{
    if (FActiveEditor == edScorePanel && FScorePanel)
        FScorePanel->ZoomOut();
}

void TTapeForm::RouteMouseWheel(int delta, QPoint globalPos)
{
    // geometry() is relative to the form, so the hit test needs form coordinates; the windows
    // themselves still get the global position.
    const QPoint at = mapFromGlobal(globalPos);
    // Right edge inclusive, bottom exclusive.
    auto holds = [at](QWidget* w) {
        if (!w)
            return false;
        const QRect r = w->geometry();
        // For a window at x 10 with width 100, x 110 still counts; for one at y 0 with height 50,
        // y 50 does not. QRect::contains would leave out x 110 as well.
        return at.x() >= r.x() && at.x() <= r.x() + r.width() && at.y() >= r.y() && at.y() < r.y() + r.height();
    };
    // holds is false for a missing window, so the calls need no check of their own. The tests are
    // independent, and a point on a shared edge can reach two windows.
    if (holds(FArrangement.Widget()))
        FArrangement->MouseWheel(delta, globalPos);
    if (holds(FEventList.Widget()))
        FEventList->MouseWheel(delta, globalPos);
    if (holds(FKeyEditor.Widget()))
        FKeyEditor->MouseWheel(delta, globalPos);
}

void TTapeForm::ForwardKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The active code can outlast its window, for example after switching from an active key
    // editor to the score panel, so each case also checks that the window exists. Other editors
    // get no keys from here.
    switch (FActiveEditor) {
    case edEventList:
        if (FEventList)
            FEventList->HandleKeyPress(key);
        break;
    case edKeyEditor:
        // The grid's key commands are kept in Windows key codes, as the hot-key
        // table stores them.
        if (FKeyEditor)
            FKeyEditor->GridKeyDown(QtKeyToVirtualKey(key));
        break;
    case edScorePanel:
        if (FScorePanel)
            FScorePanel->KeyDown(key, modifiers);
        break;
    default: break;
    }
}

void TTapeForm::ForwardKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // Only the score panel is told about releases; the event list and key editor work on presses
    // alone.
    if (FActiveEditor == edScorePanel && FScorePanel)
        FScorePanel->KeyUp(key, modifiers);
}

void TTapeForm::ExecuteCommand(int command)
{
    constexpr int IgnoredCommand = 1;
    if (command == IgnoredCommand)
        return;
    // Commands reach only the score panel or the key editor, whichever is active; with any other
    // active editor they are dropped.
    if (FActiveEditor == edScorePanel && FScorePanel)
        FScorePanel->Command(command);
    else if (FActiveEditor == edKeyEditor && FKeyEditor)
        FKeyEditor->ExecuteGridCommand(command);
}

void TTapeForm::SelectScoreNoteValue(int value)
{
    if (FActiveEditor == edScorePanel && FScorePanel)
        FScorePanel->SelectNoteValue(value);
}

bool TTapeForm::IsBandChordEditing() const { return FBandForm && FBandForm->IsChordEditing(); }
void TTapeForm::CommitBandChordEdit()
{
    if (FBandForm)
        FBandForm->CommitChordEdit();
}
bool TTapeForm::IsScoreTextEditing() const { return FScorePanel && FScorePanel->IsTextEditing(); }
void TTapeForm::CommitScoreTextEdit()
{
    if (FScorePanel)
        FScorePanel->CommitTextEdit();
}
bool TTapeForm::IsEventListEditing() const { return FEventList && FEventList->HasEditFocus(); }
void TTapeForm::UpdateEventListButtons()
{
    if (FEventList)
        FEventList->UpdateButtons();
}
void TTapeForm::SetBandUndoButtons(bool undo, bool redo)
{
    if (FBandForm)
        FBandForm->SetUndoButtons(undo, redo);
}
void TTapeForm::ShowScoreTrack()
{
    if (FScorePanel && FSong)
        FScorePanel->ShowTrack(FSong->ViewState.CurrentTrack);
}

void TTapeForm::GetScoreSelection(int& first, int& last, int& lines, int& line) const
{
    if (FScorePanel) {
        FScorePanel->GetSelection(first, last, lines, line);
        return;
    }
    first = -1;
    last = 0;
    lines = 0;
    line = -1;
}

// Gives -1 when there is no score panel, so a caller can tell that from a panel with no track
// selected.
int TTapeForm::GetScoreSelectedTrackCount() const { return FScorePanel ? FScorePanel->SelectedTrackCount() : -1; }
int TTapeForm::GetScoreSelectedTrack(int index) const { return FScorePanel ? FScorePanel->SelectedTrack(index) : -1; }
void TTapeForm::ShowSequencerTools(bool on)
{
    if (FArrangement)
        FArrangement->ShowTools(on);
}
void TTapeForm::ReloadDrumNames()
{
    if (FKeyEditor)
        FKeyEditor->ReloadNoteNames();
}
void TTapeForm::ReadPartAreaSettings()
{
    if (FArrangement)
        FArrangement->ReadPartAreaSettings();
}
