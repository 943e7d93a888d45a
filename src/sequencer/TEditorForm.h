#pragma once
// The key editor panel: the grid editor window above the optional
// controller pane, a 4-pixel splitter between them.  The frame is the two
// panes' only link to their host: the host's requests reach the panes
// through it, and every report of a pane (an edit, a selection, a position,
// a loop range, a track command) leaves through it to the host's operation
// of that report (TEditorHost), or is dropped when the host has none.  The
// frame keeps no undo: the host makes each edit one undo step.

#include "sequencer/PatternPanelSlots.h"
#include "sequencer/TCtrlPaneFrame.h"
#include "sequencer/TEditorHost.h"
#include "sequencer/TGridFrame.h"
#include "shell/TapeWindows.h"

#include <QWidget>

#include <memory>

class TConfigFile;
class TGraficCtrlForm;
class TMultiGridForm;
class TTapeForm;

class TEditorForm : public QWidget, public TKeyEditorWindow, public TGridFrame, public TCtrlPaneFrame {
    Q_OBJECT
public:
    static constexpr int MinGridHeight = 50;
    static constexpr int MinPaneHeight = 110;
    static constexpr int SplitterHeight = 4;

    TEditorForm(QWidget *parent, std::unique_ptr<TEditorHost> host, TConfigFile *store = nullptr);
    ~TEditorForm() override;

    // Zoom choice (settings 1281, 1282) to ticks per pixel.
    static double ZoomOfChoice(int choice);

    TMultiGridForm *GridWindow() const { return FGrid; }
    TGraficCtrlForm *ControllerPane() const { return FPane; }
    QWidget *SplitterPanel() const { return FSplitter; }
    int PaneHeight() const { return FPaneHeight; }
    TTapeSong *Song() const { return FSong; }

    // ---- the frame's operations for its hosts
    void SetSong(TTapeSong *song, int32_t position, int32_t loopStart, int32_t loopEnd, bool styleMaker);
    // The style maker's working song: the track's part alone selected and
    // current, the velocity pane open, the pattern panel filled with the
    // other instruments' patterns.
    void SetStyleSong(TTapeSong *song, const TPatternSlots &patternSlots, int trackNo, TPart *part, int32_t position);
    std::array<int, PatternBoxCount> GetPatternChoice() const;
    void LayoutFrame();
    void SetLoopRange(int32_t start, int32_t end);
    void SplitterMoved(int y);

    // TTapeWindow
    QWidget *Widget() override { return this; }
    void SetSong(TTapeSong *song) override;
    void ApplyCaptions() override;
    void ActivateTitle() override;
    void DeactivateTitle() override;
    void MouseWheel(int delta, QPoint globalPos) override;
    void FollowSongPosition(int32_t tick, bool page) override;
    // TKeyEditorWindow
    void BindSong(TTapeSong *song, int32_t position, bool styleMaker, int32_t loopStart, int32_t loopEnd) override;
    void SaveControllerPaneState() override;
    void ShowPart(TPart *part, int trackNo, int32_t position) override;
    void DropPart(TPart *part, int trackNo) override;
    void SelectNoteAt(int32_t tick, int key) override;
    void ActivateGridTitle() override;
    void DeactivateGridTitle() override;
    void RepaintPanesAfterEdit(int sourcePane, bool keepSelection) override;
    void RepaintGridRuler() override;
    void ReloadPanes(bool rebind) override;
    void ClearControllerPane() override;
    void GridKeyDown(int keyCode) override;
    void ExecuteGridCommand(int code) override;
    void MarkLoopRange(int32_t start, int32_t end) override;
    void RefreshTrackButtons() override;
    // The grids take the black-key colour the program options may have changed.
    void ReloadNoteNames() override;
    bool HasGrid() const override { return FGrid != nullptr; }
    bool ShowsPart() const override;
    void ClearStepNotes() override;
    void StepInputMessage(uint32_t packed, bool on) override;
    void StepMove(int32_t ticks, bool backwards) override;
    const void *GetMarkedList() const override;

    // TGridFrame
    bool HostIsStyleMaker() const override;
    int32_t EnginePosition() const override;
    void EditEvents(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t trackNo) override;
    void ReplaceEvents(int sourcePane, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed, TPart *part) override;
    void SelectionChanged(TMarkedList &marks) override;
    void SelectionCleared() override;
    void SetSongPosition(int32_t tick, bool page) override;
    void SetLoopFromRuler(int32_t startTick, int32_t endTick) override;
    void ContinueIfStopped() override;
    void ActivateKeyEditor() override;
    void DeselectPart(int32_t trackNo, TPart *part) override;
    void TrackCommand(int command, int32_t trackNo) override;
    void SetStepInput(bool on) override;
    void ShowGridMenu(int32_t x, int32_t y) override;
    void RebindControllerPane() override;
    void SetControllerZoom(double zoom) override;
    void SetPaneFirstBar(int32_t bar) override;
    void OpenControllerPane() override;
    void CloseControllerPane() override;
    void TellDrumKey(int key) override;

    // TCtrlPaneFrame
    void EditEvents(int kind, int sourcePane, bool keepMarks, TNoteMsgList notes, TPart *part,
                    int32_t trackNo) override;
    void EditControllerList(int operation, int sourcePane, int32_t firstTick, const std::vector<TCtrlMsg> &records,
                            bool matchNumber, TPart *part, int32_t trackNo) override;
    bool CollectMarkedNotes(TNoteMsgList &notes) override;
    bool CollectPartNotes(TNoteMsgList &notes) override;
    int CurrentDrumKey() const override;
    int FirstMarkedKey() const override;
    int SingleMarkedNote(int32_t &tick, int32_t &length) const override;
    void SetInsertVelocity(int velocity) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControllerPane();
    void FreeControllerPane();
    void BindPane(int32_t position);
    TConfigFile &Store() const;
    int LastMarkedVelocity();

    std::unique_ptr<TEditorHost> FHost;
    TConfigFile *FStore;
    TTapeSong *FSong = nullptr;
    TMultiGridForm *FGrid = nullptr;
    TGraficCtrlForm *FPane = nullptr;
    QWidget *FSplitter = nullptr;
    int FPaneHeight = MinPaneHeight;
};

// The tape view's operations as the frame's host.
std::unique_ptr<TEditorHost> MakeTapeEditorHost(TTapeForm &tape);
// Makes the tape view's key editor this frame.
void InstallEditorForm();
