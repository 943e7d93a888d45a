#pragma once
// The key editor panel of the tape view in its plain form: it holds the
// grid editor window alone and links it to the tape view, both ways.  The
// tape view's requests reach the window through TKeyEditorWindow; the
// window's reports come back through TGridFrame and go to the tape view's
// services, which make every edit one undo step of the song.

#include "sequencer/TGridFrame.h"
#include "shell/TapeWindows.h"

#include <QWidget>

class TMultiGridForm;
class TTapeForm;

class TKeyEditorFrame : public QWidget, public TKeyEditorWindow, public TGridFrame {
    Q_OBJECT
public:
    explicit TKeyEditorFrame(TTapeForm &tape);

    TMultiGridForm *GridWindow() const { return FGrid; }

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
    void SaveControllerPaneState() override {}
    void ShowPart(TPart *part, int trackNo, int32_t position) override;
    void DropPart(TPart *part, int trackNo) override;
    void SelectNoteAt(int32_t tick, int key) override;
    void ActivateGridTitle() override;
    void DeactivateGridTitle() override;
    void RepaintPanesAfterEdit(int sourcePane, bool keepSelection) override;
    void RepaintGridRuler() override;
    void ReloadPanes(bool rebind) override;
    void ClearControllerPane() override {}
    void GridKeyDown(int keyCode) override;
    void ExecuteGridCommand(int code) override;
    void MarkLoopRange(int32_t start, int32_t end) override;
    void RefreshTrackButtons() override;
    void ReloadNoteNames() override {}
    bool HasGrid() const override { return true; }
    bool ShowsPart() const override;
    void ClearStepNotes() override;
    void StepInputMessage(uint32_t packed, bool on) override;
    void StepMove(int32_t ticks, bool backwards) override;
    const void *GetMarkedList() const override;

    // TGridFrame
    bool HostIsStyleMaker() const override { return false; }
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
    void ShowGridMenu(int32_t, int32_t) override {}
    void RebindControllerPane() override;
    void SetControllerZoom(double) override {}
    void SetPaneFirstBar(int32_t) override {}
    void OpenControllerPane() override {}
    void CloseControllerPane() override {}
    void TellDrumKey(int) override {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void LoadGrid(int32_t position);

    TTapeForm &FTape;
    TTapeSong *FSong = nullptr;
    TMultiGridForm *FGrid;
};

// Makes the tape view's key editor this frame.
void InstallKeyEditor();
