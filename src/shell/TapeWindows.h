#pragma once
// What the tape view asks of the windows it hosts.  The editor libraries
// sit above the shell: each implements its interface, calls the tape
// view's services back and installs a factory at program start.  Without
// a factory the tape view shows a placeholder that records the calls.
//
// Every operation has a body that only reports its name through Called(),
// so a window overrides what it does and a recording window sees the rest.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TPart;
class TTapeForm;
class TTapeSong;

class TTapeWindow {
public:
    virtual ~TTapeWindow() = default;
    virtual QWidget* Widget() = 0;
    // The name of each operation that reaches the window without its own body.
    virtual void Called(std::string_view) {}

    virtual void SetSong(TTapeSong*) { Called("SetSong"); }
    virtual void ApplyCaptions() { Called("ApplyCaptions"); }
    virtual void ActivateTitle() { Called("ActivateTitle"); }
    virtual void DeactivateTitle() { Called("DeactivateTitle"); }
    virtual void MouseWheel(int, QPoint) { Called("MouseWheel"); }
    virtual void FollowSongPosition(int32_t, bool) { Called("FollowSongPosition"); }
};

// The arrangement: bar ruler, track list and part area.
class TArrangementWindow : public TTapeWindow {
public:
    virtual int32_t GetZoom() const { return 0; }
    virtual void SetZoom(int32_t) { Called("SetZoom"); }
    virtual int GetFirstVisibleBar() const { return 1; }
    // Shows the open/close buttons of the event list and lower panel.
    virtual void ShowPanelButtons(bool, bool) { Called("ShowPanelButtons"); }
    virtual void SetLowerPaneButton(int) { Called("SetLowerPaneButton"); }
    virtual void MarkBarsInPartArea(int32_t, int, int, int) { Called("MarkBarsInPartArea"); }
    virtual void MarkLoopRange(int32_t, int32_t) { Called("MarkLoopRange"); }
    virtual void MarkSongLoop(int) { Called("MarkSongLoop"); }
    virtual void RedrawTrackRow(int) { Called("RedrawTrackRow"); }
    virtual void RedrawTrackButtons() { Called("RedrawTrackButtons"); }
    virtual void RedrawTrackVolumes() { Called("RedrawTrackVolumes"); }
    virtual void RedrawTrackVolume(int) { Called("RedrawTrackVolume"); }
    virtual void RefreshTrackList() { Called("RefreshTrackList"); }
    virtual void RefreshPartSelection() { Called("RefreshPartSelection"); }
    virtual void RefreshRuler() { Called("RefreshRuler"); }
    virtual void RepaintPartArea() { Called("RepaintPartArea"); }
    virtual void RecomputeBoostVolumes() { Called("RecomputeBoostVolumes"); }
    virtual void RedrawChangedParts(int) { Called("RedrawChangedParts"); }
    virtual void SelectTrackRow(int) { Called("SelectTrackRow"); }
    virtual void DeselectPart(int, TPart*) { Called("DeselectPart"); }
    // The part the palette copied, into the track at the (1-based) bar.
    virtual void PastePartClip(int, int32_t) { Called("PastePartClip"); }
    virtual void ShowTools(bool) { Called("ShowTools"); }
    virtual void StoreViewState() { Called("StoreViewState"); }
    virtual void EnableMasterDeltaButton() { Called("EnableMasterDeltaButton"); }
    virtual void DisableMasterDeltaButton() { Called("DisableMasterDeltaButton"); }
    virtual void DecayTrackMeters() { Called("DecayTrackMeters"); }
    virtual void ClearTrackMeters() { Called("ClearTrackMeters"); }
    virtual void ShowInputLevel(int) { Called("ShowInputLevel"); }
    virtual void SetTrackMeter(int, int) { Called("SetTrackMeter"); }
};

class TEventListWindow : public TTapeWindow {
public:
    virtual void LoadFilterSettings() { Called("LoadFilterSettings"); }
    virtual void SaveFilterSettings() { Called("SaveFilterSettings"); }
    virtual void RebuildList(int, TPart*) { Called("RebuildList"); }
    virtual void RefreshList() { Called("RefreshList"); }
    virtual void RebuildAndScrollTop() { Called("RebuildAndScrollTop"); }
    virtual void SelectMarkedEvents(const void*) { Called("SelectMarkedEvents"); }
    virtual void ClearSelection() { Called("ClearSelection"); }
    virtual void HandleKeyPress(int) { Called("HandleKeyPress"); }
    virtual bool HasEditFocus() const { return false; }
    virtual void UpdateButtons() { Called("UpdateButtons"); }
};

// The global pane: mixer, tempo lane, karaoke text and chord views.
class TGlobalPaneWindow : public TTapeWindow {
public:
    virtual void SetTempoRollFirstBar(int) { Called("SetTempoRollFirstBar"); }
    virtual void SetRulerRange(int32_t, int32_t) { Called("SetRulerRange"); }
    virtual int GetActiveView() const { return 1; }
    virtual void ShowView(int) { Called("ShowView"); }
    virtual void SetTempoRollZoom(int32_t) { Called("SetTempoRollZoom"); }
    virtual void RedrawMixerStrips() { Called("RedrawMixerStrips"); }
    virtual void RedrawMixerStrip(int, bool) { Called("RedrawMixerStrip"); }
    virtual void RefreshChordText() { Called("RefreshChordText"); }
    virtual void RefreshKaraokeText() { Called("RefreshKaraokeText"); }
    virtual void RefreshTempoRoll() { Called("RefreshTempoRoll"); }
    virtual void DecayMeters() { Called("DecayMeters"); }
    virtual void ClearMeters() { Called("ClearMeters"); }
    virtual void ShowInputLevel(int) { Called("ShowInputLevel"); }
    virtual void SetTrackMeter(int, int) { Called("SetTrackMeter"); }
    virtual void HighlightStrip(int) { Called("HighlightStrip"); }
    virtual void MarkStripValue(int, int) { Called("MarkStripValue"); }
};

// The key editor: key or drum grid with its controller pane.
class TKeyEditorWindow : public TTapeWindow {
public:
    // Binds at the play position with the loop range (-1, -1: none).
    virtual void BindSong(TTapeSong*, int32_t, bool, int32_t, int32_t) { Called("BindSong"); }
    virtual void SaveControllerPaneState() { Called("SaveControllerPaneState"); }
    virtual void ShowPart(TPart*, int, int32_t) { Called("ShowPart"); }
    virtual void DropPart(TPart*, int) { Called("DropPart"); }
    virtual void SelectNoteAt(int32_t, int) { Called("SelectNoteAt"); }
    virtual void ActivateGridTitle() { Called("ActivateGridTitle"); }
    virtual void DeactivateGridTitle() { Called("DeactivateGridTitle"); }
    virtual void RepaintPanesAfterEdit(int, bool) { Called("RepaintPanesAfterEdit"); }
    virtual void RepaintGridRuler() { Called("RepaintGridRuler"); }
    virtual void ReloadPanes(bool) { Called("ReloadPanes"); }
    virtual void ClearControllerPane() { Called("ClearControllerPane"); }
    virtual void GridKeyDown(int) { Called("GridKeyDown"); }
    virtual void ExecuteGridCommand(int) { Called("ExecuteGridCommand"); }
    virtual void MarkLoopRange(int32_t, int32_t) { Called("MarkLoopRange"); }
    virtual void RefreshTrackButtons() { Called("RefreshTrackButtons"); }
    virtual void ReloadNoteNames() { Called("ReloadNoteNames"); }
    virtual bool HasGrid() const { return true; }
    virtual bool ShowsPart() const { return false; }
    virtual void ClearStepNotes() { Called("ClearStepNotes"); }
    virtual void StepInputMessage(uint32_t, bool) { Called("StepInputMessage"); }
    virtual void StepMove(int32_t, bool) { Called("StepMove"); }
    virtual const void* GetMarkedList() const { return nullptr; }
};

// The band form: style browser and chord sheet.
class TBandWindow : public TTapeWindow {
public:
    virtual void ReadSongSettings() { Called("ReadSongSettings"); }
    virtual void StoreToolPlacement() { Called("StoreToolPlacement"); }
    virtual void RefreshChords() { Called("RefreshChords"); }
    virtual void RefreshEditor() { Called("RefreshEditor"); }
    virtual bool IsChordEditing() const { return false; }
    virtual void CommitChordEdit() { Called("CommitChordEdit"); }
    virtual void SetUndoButtons(bool, bool) { Called("SetUndoButtons"); }
    // The selected bar range; false without one.
    virtual bool GetBarSelection(int&, int&) const { return false; }
    // A bar command of the edit menu on the chord sheet with the form's own
    // dialog (27 insert, 28 delete, 29 copy, 30 paste); true after OK.
    virtual bool RunBandBarCommand(int)
    {
        Called("RunBandBarCommand");
        return false;
    }
    virtual bool HasBandSong() const { return false; }
    virtual void Regenerate() { Called("Regenerate"); }
};

// The score window in its embedded mode.
class TScorePanelWindow : public TTapeWindow {
public:
    virtual void ShowLayout(int) { Called("ShowLayout"); }
    virtual void RestoreState() { Called("RestoreState"); }
    virtual void StoreState() { Called("StoreState"); }
    virtual int32_t ScrollPosition() const { return 0; }
    virtual void ScrollTo(int32_t) { Called("ScrollTo"); }
    virtual void Repaint() { Called("Repaint"); }
    virtual void UpdateLayout() { Called("UpdateLayout"); }
    virtual void RefreshTools() { Called("RefreshTools"); }
    virtual void ZoomIn() { Called("ZoomIn"); }
    virtual void ZoomOut() { Called("ZoomOut"); }
    virtual void KeyDown(int, Qt::KeyboardModifiers) { Called("KeyDown"); }
    virtual void KeyUp(int, Qt::KeyboardModifiers) { Called("KeyUp"); }
    virtual void Command(int) { Called("Command"); }
    virtual void SelectNoteValue(int) { Called("SelectNoteValue"); }
    virtual bool IsTextEditing() const { return false; }
    virtual void CommitTextEdit() { Called("CommitTextEdit"); }
    virtual void ShowTrack(int) { Called("ShowTrack"); }
    virtual void ScrollToTrack(int) { Called("ScrollToTrack"); }
    // First bar, last bar, 1 in one line else 2, and its line; -1, -1, 0, -1 for none.
    virtual void GetSelection(int& first, int& last, int& lines, int& line) const
    {
        first = last = line = -1;
        lines = 0;
    }
    virtual int SelectedTrackCount() const { return 0; }
    virtual int SelectedTrack(int) const { return -1; }
    virtual void ClearStepNotes() { Called("ClearStepNotes"); }
    virtual void StepInputMessage(uint32_t, bool) { Called("StepInputMessage"); }
    virtual void StepMove(int32_t, bool) { Called("StepMove"); }
};

// Each factory makes its window as a child of the tape view; the tape view
// owns it from then on.  An empty factory gives the placeholder.
struct TTapeWindowFactories {
    std::function<TArrangementWindow*(TTapeForm&)> Arrangement;
    std::function<TEventListWindow*(TTapeForm&)> EventList;
    std::function<TGlobalPaneWindow*(TTapeForm&)> GlobalPane;
    std::function<TKeyEditorWindow*(TTapeForm&)> KeyEditor;
    std::function<TBandWindow*(TTapeForm&)> BandForm;
    std::function<TScorePanelWindow*(TTapeForm&)> ScorePanel;
};

// The program-wide set the editor libraries fill at start; tests install fakes.
TTapeWindowFactories& TapeWindowFactories();

// A hosted window as the tape view and its services hold it: it reads as
// none once its widget is gone, so a service that runs while a panel
// closes (a timer tick inside a modal loop) never reaches a freed window.
template <class T>
class THosted {
public:
    THosted() = default;
    void Set(T* window)
    {
        FWindow = window;
        FWidget = window ? window->Widget() : nullptr;
    }
    T* get() const { return FWidget ? FWindow : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    QWidget* Widget() const { return FWidget.data(); }
    // Frees the window.
    void Free()
    {
        QWidget* w = FWidget.data();
        FWindow = nullptr;
        FWidget = nullptr;
        delete w;
    }

private:
    T* FWindow = nullptr;
    QPointer<QWidget> FWidget;
};
