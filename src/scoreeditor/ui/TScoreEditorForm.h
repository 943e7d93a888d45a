#pragma once
// The score window of the song window's score view: the page view with its
// page tabs, layout chooser and scroll bars, the palettes along the top and
// the left tool window.  The palettes set the page view's tools; the keys
// the song window maps through the hot-key table arrive as commands.  What
// the window does not own itself goes on to the page view.

#include "scoreeditor/ui/ScorePaletteTables.h"
#include "shell/ScoreEditorWindow.h"

#include <QStringList>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TC2_MultiToolBttn;
class TC2_QORTabControl;
class TQORMenuToolBox;
class TScoreLeftToolDlg;
class TScorePageView;
class TToolFormBaseDlg;

class TScoreEditorForm : public QWidget, public IScoreEditorWindow {
    Q_OBJECT
public:
    // The view modes the host creates the window with.
    static constexpr int NoView = 7;
    // Hot-key entries the window carries out (the song window's indexes).
    // The repeat of the last palette action (6) and the others that act on
    // marked notes come with the commands on marks.
    enum TKeyCommand : int {
        kcInsertMode = 7, kcSelectMode = 8, kcUnmarkAll = 9, kcDelete = 10, kcSlur = 12,
        kcMarginMode = 13, kcPushPull = 24, kcTabMark = 25, kcUp = 28, kcDown = 29, kcRight = 30, kcLeft = 31,
        kcVoice1 = 36, kcVoice4 = 39, kcTabUp = 40, kcTabDown = 41, kcPageUp = 44, kcPageDown = 45,
        kcKeyUsed = 47
    };

    TScoreEditorForm(QWidget *parent, IScoreEditorHost &host, int mode);
    ~TScoreEditorForm() override;

    // ---- parts, for the program's tests
    TScorePageView *PageView() const { return FPageView; }
    TScoreLeftToolDlg *LeftTool() const { return FLeftTool; }
    TC2_MultiToolBttn *Grid(TPaletteGrid grid) const { return FGrids[size_t(grid)]; }
    TQORMenuToolBox *Box(TPaletteBox box) const { return FBoxes[size_t(box)]; }
    QWidget *ToolPanel() const { return FToolPanel; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    TC2_QORTabControl *PageControl() const { return FPageControl; }
    QComboBox *ArrangeChooser() const { return FArrangeChooser; }
    QMenu *ViewMenu() const { return FViewMenu; }
    QMenu *BarMenu() const { return FBarMenu; }
    const QStringList &HintList(int list) const { return FHintLists[size_t(list - 1)]; }
    int ViewMode() const { return FViewMode; }
    int LastToolGroup() const { return FLastToolGroup; }
    int LastToolButton() const { return FLastToolButton; }

    // ---- set-up and panels
    void SetViewMode(int mode);
    void SetCaptions();
    // A display button of the left tool window.
    void DisplayToolCommand(int button);
    void ArrangePanels();
    // Palette boxes in the order of their left edges, the shown ones packed
    // from 0, one pixel apart.
    void ArrangeToolBoxes();
    // A box moved, opened or closed.
    void MenuToolMoved();
    // The places of the shown boxes into the settings (the window's end).
    void StoreBoxPlaces() const;
    void ToggleLeftToolDock();
    void LeftToolCommand(int button, int group);

    // ---- song, layouts and pages
    void StoreToolStateInSong();
    void RestorePageViewState();
    void SwitchArrangement(int index);
    // Tabs "1" to count; unless keep is set the tab shown before stays
    // active (the last one when it is gone).
    void SetPageCount(int count, bool keep);
    // The tab count when n is -1 or beyond the tabs; else the page shown.
    int ShowPage(int n);
    void PageUp();
    void PageDown();

    // ---- palettes
    void NoteModeButton(int button);
    void NoteValueButton(int button);
    void NoteHeadButton(int button);
    void VoiceButton(int button);
    void TextButton(int button);
    void PaletteChosen(int palette);
    void SymbolButton(int button);
    void AccordionTool1(int button);
    void AccordionTool2(int button);
    void SetNoteValueButton(int button);
    // The palette's stored symbol button, 1 when outside the palette.
    int RestorePaletteSymbol(int palette, int count) const;
    // A typed character before it becomes a command: the command, or
    // kcKeyUsed when the palettes took the key.
    int FilterPaletteKey(int ch, int command);

    // ---- free track text styles (the menu below palettes 1-3)
    QMenu *FreeTextMenu() const { return FFreeTextMenu; }
    QToolButton *FreeTextButton() const { return FSpurTextOpenBttn; }
    void RebuildFreeTextMenu();
    // The style places its text with the next click on a staff.
    void ChooseFreeTrackText(int index);
    void NewFreeTrackText();
    void EditFreeTrackText(int index);
    // Asks first when ask is set; true when the style went.
    bool DeleteFreeTrackText(int index, bool ask);

    // ---- commands
    void ExecuteKeyCommand(int code, bool shift);
    // Whether the key table's entry is carried out by ExecuteKeyCommand.
    static bool IsWindowCommand(int code);

    // A right click in the page view: the bar menu over selected bars, the
    // view menu elsewhere.
    void ShowViewMenu(QPoint globalPos);
    // The bar menu's entries enabled for the view's bar selection; false
    // when no bar is selected (the menu is not shown then).
    bool UpdateBarMenu();

    // ---- IScoreEditorWindow
    QWidget *Widget() override { return this; }
    void SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool restore) override;
    void ShowLayout(int layoutIndex) override;
    std::string ArrangeName() const override;
    void StoreToolState() override { StoreToolStateInSong(); }
    void StorePageViewState() override;
    void StoreEditorState() override;
    void ApplyCaptions() override { SetCaptions(); }
    void ReadNoteGlyphSettings() override;
    TScoreSelection Selection() const override;
    int StaffTrack(int staff) const override;
    int BarNumber() const override;
    void SetPlayCursor(int32_t tick, bool playing) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ShowCurrentPage() override;
    void Repaint() override;
    void RefreshView() override;
    void Relayout() override;
    void RelayoutBars(int32_t firstBar, int32_t lastBar) override;
    void RefreshByMask(uint32_t mask) override;
    void RefreshAll() override;
    void ScoreOptionsApplied(bool layoutChanged) override;
    void RefreshPanel() override;
    void RefreshAfterResolutionChange() override;
    void RefreshChords() override;
    void RefreshDisplay() override;
    void ShiftDisplayByBars(int bars) override;
    void ExtendLayoutToBar(int32_t lastBar) override;
    void UpdateSnapValues() override;
    bool KeyDown(int qtKey, Qt::KeyboardModifiers modifiers) override;
    void KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) override;
    int MapKey(int virtualKey, int command) const override;
    bool IsEnteringText() const override;
    void FinishText() override;
    void Command(int index, bool shift) override { ExecuteKeyCommand(index, shift); }
    void SelectNoteValue(int code) override;
    void SetStepLength(int32_t ticks, int code) override;
    void StepInputMessage(uint32_t packed, bool stepInput) override;
    void ClearStepNotes() override;
    void MouseWheel(int delta, QPoint globalPos) override;
    bool HasPanels() const override { return true; }
    void ShowToolPanel(bool on) override;
    void ShowLeftPanel(bool on) override;
    bool OpenScoreOptions(int page) override;
    int PrintPageCount() const override;
    int PrintFlag() const override;
    int CurrentPage() const override;
    void BeginPrinting(const TPrintPageSetup &printerSetup) override;
    void PrintPage(TQOR_Canvas &canvas, int pageIndex) override;
    void EndPrinting() override;
    bool IsPrinting() const override;
    int ExportPdf(const QString &fileName) override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildToolPanel();
    void BuildPageArea();
    void BuildFreeTextControls();
    void BuildViewMenu();
    void BuildBarMenu();
    void CreateLeftTool(bool docked);
    void PlaceBoxesFromSettings();
    void SyncPages();
    void ShowLayoutName();
    void PaletteGridChecked(TPaletteGrid grid, int button);
    // The palettes' shared first steps.
    void ChangeMode();
    void SetNoteModeTool();
    void ShowSymbolPalette(int palette);
    void SelectPaletteSymbol(int palette, int button);
    void ToggleInsertMode();
    void TogglePushPull();
    void ToggleTabMark();
    void UpdateViewMenu();
    bool HasView() const;
    bool TakesKeyCommand(int qtKey) const;

    IScoreEditorHost &FHost;
    int FViewMode = NoView;
    TTapeSong *FSong = nullptr;
    TScorePageView *FPageView = nullptr;
    TScoreLeftToolDlg *FLeftTool = nullptr;
    QWidget *FToolPanel = nullptr;
    QWidget *FLeftPanel = nullptr;
    QWidget *FPagePanel = nullptr;
    TC2_QORTabControl *FPageControl = nullptr;
    QComboBox *FArrangeChooser = nullptr;
    QMenu *FViewMenu = nullptr;
    QMenu *FBarMenu = nullptr;
    QMenu *FFreeTextMenu = nullptr;
    QLabel *FSpurTextPanel = nullptr;
    QToolButton *FSpurTextOpenBttn = nullptr;
    QToolButton *FGraficLibraryBttn = nullptr;
    std::array<TQORMenuToolBox *, pbBoxCount> FBoxes{};
    std::array<TC2_MultiToolBttn *, pgGridCount> FGrids{};
    // The hidden accordion grids: push/pull and tab mark.
    int FAccordion1 = 1;
    int FAccordion2 = 1;
    std::array<QStringList, HintListCount> FHintLists;
    int FLastToolGroup = -1;
    int FLastToolButton = -1;
    bool FStepEntryFromPalette = false;
    bool FSymbolPaletteChosen = false;
    bool FToolPanelShown = true;
    bool FLeftPanelShown = true;
    Qt::KeyboardModifiers FKeyModifiers;
    int FShownPageCount = -1;
};
