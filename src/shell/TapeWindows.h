#pragma once
// What the tape view asks of the windows it hosts.  The editor libraries
// sit above the shell: each implements its interface, calls the tape
// view's services back and installs a factory at program start; a missing
// factory stops the start (WindowFactories.h).
//
// Every operation is pure, so a window that leaves one out does not
// compile; the shell's tests install fakes that record what reaches them.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class TPart;
class TQOR_Canvas;
class TTapeForm;
struct TPrintPageSetup;
class TTapeSong;

class TTapeWindow {
public:
    virtual ~TTapeWindow() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetSong(TTapeSong*) = 0;
    virtual void ApplyCaptions() = 0;
    virtual void FollowSongPosition(int32_t, bool) = 0;
};

// A window with a title bar that shows whether it is the active editor.
class TTitledTapeWindow : public TTapeWindow {
public:
    virtual void ActivateTitle() = 0;
    virtual void DeactivateTitle() = 0;
};

// The arrangement: bar ruler, track list and part area.
class TArrangementWindow : public TTitledTapeWindow {
public:
    virtual void MouseWheel(int, QPoint) = 0;
    virtual int32_t GetZoom() const = 0;
    virtual void SetZoom(int32_t) = 0;
    virtual int GetFirstVisibleBar() const = 0;
    // Shows the open/close buttons of the event list and lower panel.
    virtual void ShowPanelButtons(bool, bool) = 0;
    virtual void SetLowerPaneButton(int) = 0;
    virtual void MarkBarsInPartArea(int32_t, int, int, int) = 0;
    virtual void MarkLoopRange(int32_t, int32_t) = 0;
    virtual void MarkSongLoop(int) = 0;
    virtual void RedrawTrackRow(int) = 0;
    virtual void RedrawTrackButtons() = 0;
    virtual void RedrawTrackVolumes() = 0;
    virtual void RedrawTrackVolume(int) = 0;
    virtual void RefreshTrackList() = 0;
    virtual void RefreshPartSelection() = 0;
    virtual void RefreshRuler() = 0;
    virtual void RepaintPartArea() = 0;
    // The part area takes what the program settings say it shows.
    virtual void ReadPartAreaSettings() = 0;
    virtual void RecomputeBoostVolumes() = 0;
    virtual void RedrawChangedParts(int) = 0;
    virtual void SelectTrackRow(int) = 0;
    virtual void DeselectPart(int, TPart*) = 0;
    // The part the palette copied, into the track at the (1-based) bar.
    virtual void PastePartClip(int, int32_t) = 0;
    virtual void ShowTools(bool) = 0;
    virtual void StoreViewState() = 0;
    virtual void EnableMasterDeltaButton() = 0;
    virtual void DisableMasterDeltaButton() = 0;
    virtual void DecayTrackMeters() = 0;
    virtual void ClearTrackMeters() = 0;
    virtual void ShowInputLevel(int) = 0;
    virtual void SetTrackMeter(int, int) = 0;
};

class TEventListWindow : public TTitledTapeWindow {
public:
    virtual void MouseWheel(int, QPoint) = 0;
    virtual void LoadFilterSettings() = 0;
    virtual void SaveFilterSettings() = 0;
    virtual void RebuildList(int, TPart*) = 0;
    virtual void RefreshList() = 0;
    // Rebuilds the rows and selects those of the marked events (a marked
    // list of a grid); none: as RefreshList.
    virtual void RefreshWithMarks(const void*) = 0;
    virtual void RebuildAndScrollTop() = 0;
    virtual void SelectMarkedEvents(const void*) = 0;
    virtual void ClearSelection() = 0;
    virtual void HandleKeyPress(int) = 0;
    virtual bool HasEditFocus() const = 0;
    virtual void UpdateButtons() = 0;
};

// The global pane: mixer, tempo lane, karaoke text and chord views.
class TGlobalPaneWindow : public TTapeWindow {
public:
    virtual void SetTempoRollFirstBar(int) = 0;
    virtual void SetRulerRange(int32_t, int32_t) = 0;
    virtual int GetActiveView() const = 0;
    virtual void ShowView(int) = 0;
    virtual void SetTempoRollZoom(int32_t) = 0;
    virtual void RedrawMixerStrips() = 0;
    virtual void RedrawMixerStrip(int, bool) = 0;
    virtual void RefreshChordText() = 0;
    virtual void RefreshKaraokeText() = 0;
    virtual void RefreshTempoRoll() = 0;
    virtual void DecayMeters() = 0;
    virtual void ClearMeters() = 0;
    virtual void ShowInputLevel(int) = 0;
    virtual void SetTrackMeter(int, int) = 0;
    virtual void HighlightStrip(int) = 0;
    virtual void MarkStripValue(int, int) = 0;
};

// The key editor: key or drum grid with its controller pane.
class TKeyEditorWindow : public TTitledTapeWindow {
public:
    virtual void MouseWheel(int, QPoint) = 0;
    // Binds at the play position with the loop range (-1, -1: none).
    virtual void BindSong(TTapeSong*, int32_t, bool, int32_t, int32_t) = 0;
    virtual void SaveControllerPaneState() = 0;
    virtual void ShowPart(TPart*, int, int32_t) = 0;
    virtual void DropPart(TPart*, int) = 0;
    virtual void SelectNoteAt(int32_t, int) = 0;
    virtual void ActivateGridTitle() = 0;
    virtual void DeactivateGridTitle() = 0;
    virtual void RepaintPanesAfterEdit(int, bool) = 0;
    virtual void RepaintGridRuler() = 0;
    virtual void ReloadPanes(bool) = 0;
    virtual void ClearControllerPane() = 0;
    virtual void GridKeyDown(int) = 0;
    virtual void ExecuteGridCommand(int) = 0;
    virtual void MarkLoopRange(int32_t, int32_t) = 0;
    virtual void RefreshTrackButtons() = 0;
    virtual void ReloadNoteNames() = 0;
    virtual bool HasGrid() const = 0;
    virtual bool ShowsPart() const = 0;
    virtual void ClearStepNotes() = 0;
    virtual void StepInputMessage(uint32_t, bool) = 0;
    virtual void StepMove(int32_t, bool) = 0;
    virtual const void* GetMarkedList() const = 0;
};

// The band form: style browser and chord sheet.
class TBandWindow : public TTitledTapeWindow {
public:
    virtual void ReadSongSettings() = 0;
    virtual void StoreToolPlacement() = 0;
    virtual void RefreshChords() = 0;
    virtual void RefreshEditor() = 0;
    virtual bool IsChordEditing() const = 0;
    virtual void CommitChordEdit() = 0;
    virtual void SetUndoButtons(bool, bool) = 0;
    // The selected bar range; false without one.
    virtual bool GetBarSelection(int&, int&) const = 0;
    // A bar command of the edit menu on the chord sheet with the form's own
    // dialog (27 insert, 28 delete, 29 copy, 30 paste, 31 cut: the delete
    // dialog, the bars copied first); true after OK.
    virtual bool RunBandBarCommand(int) = 0;
    virtual bool HasBandSong() const = 0;
    virtual void Regenerate() = 0;
    // The lead sheet's pages on the printer: counted as shown, laid out for
    // the printer's page between BeginPrinting and EndPrinting.
    virtual int PrintPageCount() const = 0;
    virtual void BeginPrinting(const TPrintPageSetup&) = 0;
    virtual void PrintPage(TQOR_Canvas&, int pageIndex) = 0;
    virtual void EndPrinting() = 0;
};

// The score window in its embedded mode.
class TScorePanelWindow : public TTitledTapeWindow {
public:
    virtual void ShowLayout(int) = 0;
    virtual void RestoreState() = 0;
    virtual void StoreState() = 0;
    virtual int32_t ScrollPosition() const = 0;
    virtual void ScrollTo(int32_t) = 0;
    virtual void Repaint() = 0;
    virtual void UpdateLayout() = 0;
    virtual void RefreshTools() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void KeyDown(int, Qt::KeyboardModifiers) = 0;
    virtual void KeyUp(int, Qt::KeyboardModifiers) = 0;
    virtual void Command(int) = 0;
    virtual void SelectNoteValue(int) = 0;
    virtual bool IsTextEditing() const = 0;
    virtual void CommitTextEdit() = 0;
    virtual void ShowTrack(int) = 0;
    virtual void ScrollToTrack(int) = 0;
    // First bar, last bar, 1 in one line else 2, and its line; -1, -1, 0, -1 for none.
    virtual void GetSelection(int& first, int& last, int& lines, int& line) const = 0;
    virtual int SelectedTrackCount() const = 0;
    virtual int SelectedTrack(int) const = 0;
    virtual void ClearStepNotes() = 0;
    // As IScoreEditorWindow::TakeBackShownNotes.
    virtual void TakeBackShownNotes() {}
    virtual void StepInputMessage(uint32_t, bool) = 0;
    virtual void StepMove(int32_t, bool) = 0;
};

// Cut on the chord sheet asks as delete does (code 28) but keeps the bars.
constexpr int BandBarsCutCode = 31;

// Each factory makes its window as a child of the tape view; the tape view
// owns it from then on.  Asking for a window without its factory is a
// programming error (a std::logic_error).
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
