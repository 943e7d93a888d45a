#pragma once
// The score window of the song window's score view: the page view with its
// page tabs, layout chooser and scroll bars, the palettes along the top and
// the left tool window.  The palettes set the page view's tools; the keys
// the song window maps through the hot-key table arrive as commands.  What
// the window does not own itself goes on to the page view.

#include "scoreeditor/ui/PageViewMenus.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "shell/ScoreEditorWindow.h"

#include <QStringList>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TC2_MultiToolBttn;
class TC2_QORTabControl;
class TLineEditor;
class TScoreTrackRoll;
class QScrollBar;
class TQORMenuToolBox;
class TScoreLeftToolDlg;
class TScorePageView;
class TScoreTextToolDlg;
class TToolFormBaseDlg;

class IScoreViewCommands;
class TScoreData;
class TScoreEditorBase;

class TScoreEditorForm : public QWidget, public IScoreEditorWindow, public IPageViewMenus {
    Q_OBJECT
public:
    // The view modes the host creates the window with.
    static constexpr int NoView = 7;
    // Hot-key entries the window carries out (the song window's indexes).
    enum TKeyCommand : int {
        kcRepeat = 6, kcInsertMode = 7, kcSelectMode = 8, kcUnmarkAll = 9, kcDelete = 10, kcSlur = 12,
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
    // The left tool window's work-mode buttons and every palette's
    // highlight from the active view's mode and tool: whatever changed
    // them (a palette, a key, undo, a view switch) shows through here.
    void ShowWorkMode();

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
    void PageKeyInField(bool down) { down ? PageDown() : PageUp(); }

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

    // ---- commands on the marked notes (TScoreEditorFormMarkCommands.cpp)
    // What the repeat command (F4) does again: the palette that acted last.
    enum TRepeatGroup : int {
        rgAttribute = 1, rgArticulation = 2, rgVor = 3, rgNoteHead = 4, rgVoice = 5, rgAccordion1 = 6,
        rgAccordion2 = 7, rgEnharmonic = 8, rgAccordion4 = 9, rgAccordion3 = 10
    };
    // A button of the attribute grid on the marked notes.
    void AttributeButton(int button);
    // A voice button on the marked notes; true when it was the same button
    // again (the tool for new notes then follows it).  False at once
    // without marked notes.
    bool ChooseVoiceAction(int button);
    // The text palette's enharmonic button on the marked chords.
    void EnharmonicButton();
    void RepeatLastTool();
    // The margin-mode key: the page margins on, or off again to the mode
    // before them.
    void ToggleMarginMode();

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
    // The symbol macros of the program's library, a submenu of that menu
    // by macro group; a macro chosen there is placed by the next click on
    // a staff.
    QMenu *MacroMenu() const { return FMacroMenu; }
    void FillMacroMenu();
    void ChooseMacro(int group, int index);

    // ---- commands
    void ExecuteKeyCommand(int code, bool shift);
    // Whether the key table's entry is carried out by ExecuteKeyCommand.
    static bool IsWindowCommand(int code);

    // A right click in the view: in the page view the bar menu over
    // selected bars, the view menu elsewhere; in the line view its snap
    // menu.
    void ShowViewMenu(QPoint globalPos);
    QMenu *LineViewMenu() const { return FLineMenu; }
    // The bar menu's entries enabled for the view's bar selection; false
    // when no bar is selected (the menu is not shown then).
    bool UpdateBarMenu();

    // ---- the line view beside the staff list (view mode 3;
    // TScoreEditorFormLineView.cpp)
    TLineEditor *LineView() const { return FLineView; }
    TScoreTrackRoll *TrackRoll() const { return FTrackRoll; }
    QScrollBar *LineViewHorizontalBar() const { return FLineHBar; }
    QScrollBar *LineViewVerticalBar() const { return FLineVBar; }
    void SetLineViewScrollRanges(int rows, int columns, int topRow);
    void SetLineViewColumn(int x);
    void SetLineViewColumnChecked(int x);
    void SetLineViewTopRow(int row);
    int GetLineViewTopRow() const;
    void RefreshLineView();
    // A layout setting changed in the staff list: the line view re-stacks
    // its staves, and the lyrics tool cannot step back a syllable.
    void RestackLineView();
    void SelectTrack(int trackNr);
    // The line view and the staff list one zoom step in or out together.
    void ZoomLineView(bool in);
    // A wheel step scrolls the line view by a staff (down for a negative
    // delta).
    void LineViewWheel(int delta);

    // ---- page objects and the lyrics tool (TScoreEditorFormObjects.cpp,
    // TScoreEditorFormTextTool.cpp)
    // The graphic palette: text box, box, picture, guitar chord, piano
    // chord, marking page objects.
    void GraphicButton(int button);
    // The chord chooser's chord as name "\" code; empty when cancelled.
    std::string ChooseGuitarChord();
    QMenu *ObjectMenu() const { return FObjectMenu; }
    QMenu *HiddenBarsMenu() const { return FHiddenBarsMenu; }
    // An entry of the hidden-bars menu: the count of bars it shows, or
    // one of the two below.
    static constexpr int HiddenAllEntry = -1, HiddenBreakEntry = 0;
    struct THiddenBarsEntry {
        int Count;
        QString Text;
    };
    // The entries for a marker of count hidden bars of the kind.
    static std::vector<THiddenBarsEntry> HiddenBarsEntries(int count, int kind);
    void FillHiddenBarsMenu(int count, int kind);
    bool ShowBarMenu(QPoint globalPos, const TBarMenuState &state) override;
    void ShowObjectMenu(QPoint globalPos, const TObjectMenuState &state) override;
    void ShowHiddenBarsMenu(QPoint globalPos, int count, int kind) override;
    bool EditTextEventProperties(TTapeSong &song, const TMarkedStringObj &mark) override;
    // The lyrics tool: opened by the text palette at a screen point, its
    // buttons' messages carried out here; closing keeps its text and place.
    TScoreTextToolDlg *TextTool() const { return FTextTool; }
    void OpenTextTool(QPoint screenPos);
    void ConfigureTextToolFor(int textButton);
    void TextToolCommand(int code);
    void CloseTextTool();
    void TakeText();
    void UndoSyllable();
    void SaveText();
    void SelectCurrentSyllable();
    void ApplyTextToolFont();
    void SyllablePlaced() override;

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
    TScoreData *LayoutForOptions(int &index) const override;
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
    void TakeBackShownNotes() override;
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
    // The lyrics tool's close button posts its message here.
    bool event(QEvent *e) override;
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
    // Exactly one palette highlights what a click places.
    void ShowPlacingTool(const TScoreEditorBase &view);
    // The palettes' shared first steps.
    void ChangeMode();
    void SetNoteModeTool();
    void ShowSymbolPalette(int palette);
    // The symbol grid's row of the palette drawn, if it was not yet.
    void EnsureSymbolRow(int palette);
    void SelectPaletteSymbol(int palette, int button);
    void ToggleInsertMode();
    // The marked objects deleted; the left tool window is refreshed.
    void DeleteMarked();
    // The left tool window's work buttons of the view shown.
    TC2_MultiToolBttn *WorkModeButtons() const;
    void TogglePushPull();
    void ToggleTabMark();
    void UpdateViewMenu();
    bool HasView() const;
    bool TakesKeyCommand(int qtKey) const;

    // The view the palettes, tools and commands act on: the page view or
    // the line view; and the layout it shows.
    TScoreEditorBase *ActiveView() const;
    TScoreData *ActiveLayout() const;
    // The line view over a layout of its own cannot take the tool: the
    // message says so; false in the page view.
    bool LineViewRefuses();

    // The line view's half.
    void BuildLineView();
    void ArrangeLineView();
    void SetLineSongAndRestoreTools(TTapeSong *song);
    // The score options were confirmed on the line view's layout: the
    // staff list and the scroll bars follow, and the tracks take the
    // layout's staff settings.
    void LineViewOptionsApplied(bool layoutChanged);
    // The snap menu of the line view's right click.
    void BuildLineViewMenu();
    QMenu *FLineMenu = nullptr;
    TLineEditor *FLineView = nullptr;
    TScoreTrackRoll *FTrackRoll = nullptr;
    QScrollBar *FLineHBar = nullptr;
    QScrollBar *FLineVBar = nullptr;
    // Made and freed where its class is known.
    std::shared_ptr<class TScoreTrackRollHost> FTrackRollHost;

    // Page objects and the lyrics tool.
    void BuildObjectMenu();
    void TextPaletteOpensTool(int button);
    QMenu *FObjectMenu = nullptr;
    QMenu *FHiddenBarsMenu = nullptr;
    TScoreTextToolDlg *FTextTool = nullptr;

    IScoreEditorHost &FHost;
    int FViewMode = NoView;
    TTapeSong *FSong = nullptr;
    TScorePageView *FPageView = nullptr;
    // The view shown, page view or line view: every command reaches it
    // through this one interface.
    IScoreViewCommands *FView = nullptr;
    TScoreLeftToolDlg *FLeftTool = nullptr;
    QWidget *FToolPanel = nullptr;
    QWidget *FLeftPanel = nullptr;
    QWidget *FPagePanel = nullptr;
    TC2_QORTabControl *FPageControl = nullptr;
    QComboBox *FArrangeChooser = nullptr;
    QMenu *FViewMenu = nullptr;
    QMenu *FBarMenu = nullptr;
    QMenu *FFreeTextMenu = nullptr;
    QMenu *FMacroMenu = nullptr;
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
    // The margin-mode key goes back to select mode (else insert mode).
    bool FSelectBeforeMargin = true;
    bool FStepEntryFromPalette = false;
    bool FSymbolPaletteChosen = false;
    // The symbol palettes whose rows the symbol grid's picture holds.
    uint32_t FSymbolRows = 0;
    bool FToolPanelShown = true;
    bool FLeftPanelShown = true;
    Qt::KeyboardModifiers FKeyModifiers;
    int FShownPageCount = -1;
};
