/*
 * Implements the window interfaces with bodies that pass the operation's name to Called() and do
 * nothing else. Two template layers supply what windows share, first the song, captions and
 * position, then the title; one class per kind of window adds the rest. Queries return fixed
 * values and leave no trace, since Called() is not const and they are. A fake defines Called() to
 * choose where names go, and an operation it overrides is recorded only if the override does so
 * itself.
 */
#pragma once
// Windows that only record the names of the operations that reach them:
// the base of the tape view's placeholders and of the other test fakes.  A fake
// overrides what it must answer and hands every name to Called().
//
// The real windows derive from the interfaces, never from these, so that
// the compiler names an operation a real window leaves out.

#include "shell/TapeWindows.h"

#include <string_view>

// Inherits from the interface it is given, so a fake can be passed wherever the tape view expects
// that window. What is not overridden here or further down, such as Widget(), is left to the fake.
template <class TWindow>
class TTapeWindowRecorder : public TWindow {
public:
    // Receives the name alone; arguments are dropped, so a test that needs them must override the
    // operation. The names passed in this header are string literals, so a view of one stays valid
    // after the call.
    virtual void Called(std::string_view operation) = 0;

    // The song is neither kept nor read, so null is as good as any other.
    void SetSong(TTapeSong*) override { Called("SetSong"); }
    void ApplyCaptions() override { Called("ApplyCaptions"); }
    void FollowSongPosition(int32_t, bool) override { Called("FollowSongPosition"); }
};

// Adds the title operations for windows that can be shown as the active editor.
// TGlobalPaneRecorder goes without this layer.
template <class TWindow>
class TTitledWindowRecorder : public TTapeWindowRecorder<TWindow> {
public:
    // this-> is required because Called comes from a base that depends on the template parameter.
    // The recorders below are not templates and can name it directly.
    void ActivateTitle() override { this->Called("ActivateTitle"); }
    void DeactivateTitle() override { this->Called("DeactivateTitle"); }
};

// TArrangementPlaceholder overrides those operations it has a widget for; the rest, such as the
// ruler and part area calls, end here as bare names.
class TArrangementRecorder : public TTitledWindowRecorder<TArrangementWindow> {
public:
    void MouseWheel(int, QPoint) override { Called("MouseWheel"); }
    // Stays 0 even after SetZoom, which records its name but drops the value. A fake that must
    // give the zoom back overrides both, as TArrangementPlaceholder does.
    int32_t GetZoom() const override { return 0; }
    void SetZoom(int32_t) override { Called("SetZoom"); }
    // Bar 1 whatever was called before, as nothing here scrolls.
    int GetFirstVisibleBar() const override { return 1; }
    // TArrangementPlaceholder replaces this with a version that does not record, so the name never
    // appears in its Calls.
    void ShowPanelButtons(bool, bool) override { Called("ShowPanelButtons"); }
    void SetLowerPaneButton(int) override { Called("SetLowerPaneButton"); }
    void MarkBarsInPartArea(int32_t, int, int, int) override { Called("MarkBarsInPartArea"); }
    void MarkLoopRange(int32_t, int32_t) override { Called("MarkLoopRange"); }
    void MarkSongLoop(int) override { Called("MarkSongLoop"); }
    void RedrawTrackRow(int) override { Called("RedrawTrackRow"); }
    void RedrawTrackButtons() override { Called("RedrawTrackButtons"); }
    void RedrawTrackVolumes() override { Called("RedrawTrackVolumes"); }
    void RedrawTrackVolume(int) override { Called("RedrawTrackVolume"); }
    void RefreshTrackList() override { Called("RefreshTrackList"); }
    void RefreshPartSelection() override { Called("RefreshPartSelection"); }
    void RefreshRuler() override { Called("RefreshRuler"); }
    void RepaintPartArea() override { Called("RepaintPartArea"); }
    void ReadPartAreaSettings() override { Called("ReadPartAreaSettings"); }
    void RecomputeBoostVolumes() override { Called("RecomputeBoostVolumes"); }
    void RedrawChangedParts(int) override { Called("RedrawChangedParts"); }
    void SelectTrackRow(int) override { Called("SelectTrackRow"); }
    void DeselectPart(int, TPart*) override { Called("DeselectPart"); }
    void PastePartClip(int, int32_t) override { Called("PastePartClip"); }
    void ShowTools(bool) override { Called("ShowTools"); }
    void StoreViewState() override { Called("StoreViewState"); }
    void EnableMasterDeltaButton() override { Called("EnableMasterDeltaButton"); }
    void DisableMasterDeltaButton() override { Called("DisableMasterDeltaButton"); }
    // The four meter operations from here on are also replaced there by silent ones that move real
    // meters. A test of that placeholder should look at the levels, not at Calls.
    void DecayTrackMeters() override { Called("DecayTrackMeters"); }
    void ClearTrackMeters() override { Called("ClearTrackMeters"); }
    void ShowInputLevel(int) override { Called("ShowInputLevel"); }
    void SetTrackMeter(int, int) override { Called("SetTrackMeter"); }
};

// Used as it stands by the event list placeholder, which adds only the title's behaviour.
class TEventListRecorder : public TTitledWindowRecorder<TEventListWindow> {
public:
    void MouseWheel(int, QPoint) override { Called("MouseWheel"); }
    void LoadFilterSettings() override { Called("LoadFilterSettings"); }
    void SaveFilterSettings() override { Called("SaveFilterSettings"); }
    void RebuildList(int, TPart*) override { Called("RebuildList"); }
    void RefreshList() override { Called("RefreshList"); }
    void RefreshWithMarks(const void*) override { Called("RefreshWithMarks"); }
    void RebuildAndScrollTop() override { Called("RebuildAndScrollTop"); }
    void SelectMarkedEvents(const void*) override { Called("SelectMarkedEvents"); }
    void ClearSelection() override { Called("ClearSelection"); }
    // The key is not part of the record: two different keys leave the same name twice.
    void HandleKeyPress(int) override { Called("HandleKeyPress"); }
    // Answers that no field is being edited, so code that asks first sees the list as free to take
    // keys.
    bool HasEditFocus() const override { return false; }
    void UpdateButtons() override { Called("UpdateButtons"); }
};

// Has no title operations, so its placeholder is built on the plain frame and its title keeps the
// inactive colour unless SetTitleActive is called directly.
class TGlobalPaneRecorder : public TTapeWindowRecorder<TGlobalPaneWindow> {
public:
    void SetTempoRollFirstBar(int) override { Called("SetTempoRollFirstBar"); }
    void SetRulerRange(int32_t, int32_t) override { Called("SetRulerRange"); }
    // Remains 1 after ShowView with any other number, because the view asked for is not stored.
    int GetActiveView() const override { return 1; }
    void ShowView(int) override { Called("ShowView"); }
    void SetTempoRollZoom(int32_t) override { Called("SetTempoRollZoom"); }
    void RedrawMixerStrips() override { Called("RedrawMixerStrips"); }
    void RedrawMixerStrip(int, bool) override { Called("RedrawMixerStrip"); }
    void RefreshChordText() override { Called("RefreshChordText"); }
    void RefreshKaraokeText() override { Called("RefreshKaraokeText"); }
    void RefreshTempoRoll() override { Called("RefreshTempoRoll"); }
    void DecayMeters() override { Called("DecayMeters"); }
    void ClearMeters() override { Called("ClearMeters"); }
    // This name and SetTrackMeter also exist in the arrangement's recorder. Fakes that write to
    // one common log must add which window was meant.
    void ShowInputLevel(int) override { Called("ShowInputLevel"); }
    void SetTrackMeter(int, int) override { Called("SetTrackMeter"); }
    void HighlightStrip(int) override { Called("HighlightStrip"); }
    void MarkStripValue(int, int) override { Called("MarkStripValue"); }
};

// TKeyEditorPlaceholder adds the little state this lacks: it remembers the part and colours the
// title.
class TKeyEditorRecorder : public TTitledWindowRecorder<TKeyEditorWindow> {
public:
    void MouseWheel(int, QPoint) override { Called("MouseWheel"); }
    void BindSong(TTapeSong*, int32_t, bool, int32_t, int32_t) override { Called("BindSong"); }
    void SaveControllerPaneState() override { Called("SaveControllerPaneState"); }
    // The part is forgotten at once, and ShowsPart below still says false. A fake that overrides
    // one of ShowPart, DropPart and ShowsPart should override all three so that they agree.
    void ShowPart(TPart*, int, int32_t) override { Called("ShowPart"); }
    void DropPart(TPart*, int) override { Called("DropPart"); }
    void SelectNoteAt(int32_t, int) override { Called("SelectNoteAt"); }
    // A separate operation from ActivateTitle with a name of its own, so a log tells the two apart
    // even where both colour the same title bar.
    void ActivateGridTitle() override { Called("ActivateGridTitle"); }
    void DeactivateGridTitle() override { Called("DeactivateGridTitle"); }
    void RepaintPanesAfterEdit(int, bool) override { Called("RepaintPanesAfterEdit"); }
    void RepaintGridRuler() override { Called("RepaintGridRuler"); }
    void ReloadPanes(bool) override { Called("ReloadPanes"); }
    void ClearControllerPane() override { Called("ClearControllerPane"); }
    void GridKeyDown(int) override { Called("GridKeyDown"); }
    void ExecuteGridCommand(int) override { Called("ExecuteGridCommand"); }
    void MarkLoopRange(int32_t, int32_t) override { Called("MarkLoopRange"); }
    void RefreshTrackButtons() override { Called("RefreshTrackButtons"); }
    void ReloadNoteNames() override { Called("ReloadNoteNames"); }
    // The one yes-or-no answer in this header that is true; the others report that nothing is
    // shown, edited or selected.
    bool HasGrid() const override { return true; }
    bool ShowsPart() const override { return false; }
    void ClearStepNotes() override { Called("ClearStepNotes"); }
    void StepInputMessage(uint32_t, bool) override { Called("StepInputMessage"); }
    void StepMove(int32_t, bool) override { Called("StepMove"); }
    // Null means there is no marked list, so callers have to be ready for that.
    const void* GetMarkedList() const override { return nullptr; }
};

// Behaves like a band window without a song: no chord edit, no bar selection and no pages.
class TBandRecorder : public TTitledWindowRecorder<TBandWindow> {
public:
    void ReadSongSettings() override { Called("ReadSongSettings"); }
    void StoreToolPlacement() override { Called("StoreToolPlacement"); }
    void RefreshChords() override { Called("RefreshChords"); }
    void RefreshEditor() override { Called("RefreshEditor"); }
    bool IsChordEditing() const override { return false; }
    void CommitChordEdit() override { Called("CommitChordEdit"); }
    void SetUndoButtons(bool, bool) override { Called("SetUndoButtons"); }
    // Leaves both references untouched, so a caller may read them only after a true result.
    bool GetBarSelection(int&, int&) const override { return false; }
    // Both records and answers. False goes back for every command, so the caller carries on as if
    // the band window had not taken it.
    bool RunBandBarCommand(int) override
    {
        Called("RunBandBarCommand");
        return false;
    }
    bool HasBandSong() const override { return false; }
    void Regenerate() override { Called("Regenerate"); }
    // With no pages, a loop over the count never reaches PrintPage. BeginPrinting and EndPrinting
    // are recorded whenever they are called.
    int PrintPageCount() const override { return 0; }
    void BeginPrinting(const TPrintPageSetup&) override { Called("BeginPrinting"); }
    void PrintPage(TQOR_Canvas&, int) override { Called("PrintPage"); }
    void EndPrinting() override { Called("EndPrinting"); }
};

// Behaves like a score panel with nothing selected and no text being edited.
class TScorePanelRecorder : public TTitledWindowRecorder<TScorePanelWindow> {
public:
    void ShowLayout(int) override { Called("ShowLayout"); }
    void RestoreState() override { Called("RestoreState"); }
    void StoreState() override { Called("StoreState"); }
    // Still 0 after ScrollTo, whose target is not kept.
    int32_t ScrollPosition() const override { return 0; }
    void ScrollTo(int32_t) override { Called("ScrollTo"); }
    void Repaint() override { Called("Repaint"); }
    void UpdateLayout() override { Called("UpdateLayout"); }
    void RefreshTools() override { Called("RefreshTools"); }
    void ZoomIn() override { Called("ZoomIn"); }
    void ZoomOut() override { Called("ZoomOut"); }
    void KeyDown(int, Qt::KeyboardModifiers) override { Called("KeyDown"); }
    void KeyUp(int, Qt::KeyboardModifiers) override { Called("KeyUp"); }
    void Command(int) override { Called("Command"); }
    void SelectNoteValue(int) override { Called("SelectNoteValue"); }
    bool IsTextEditing() const override { return false; }
    void CommitTextEdit() override { Called("CommitTextEdit"); }
    void ShowTrack(int) override { Called("ShowTrack"); }
    void ScrollToTrack(int) override { Called("ScrollToTrack"); }
    // There is no result to signal an empty selection, so all four outputs must be set or the
    // caller would read stale values.
    void GetSelection(int& first, int& last, int& lines, int& line) const override
    {
        // -1 marks first, last and line as absent, and a count of 0 lines agrees with that.
        first = last = line = -1;
        lines = 0;
    }
    int SelectedTrackCount() const override { return 0; }
    // -1 for any index, in keeping with the count of 0 above: a loop over the selected tracks
    // never gets to ask.
    int SelectedTrack(int) const override { return -1; }
    // The three step input operations carry the same names as in the key editor's recorder, so a
    // shared log cannot tell which editor was reached.
    void ClearStepNotes() override { Called("ClearStepNotes"); }
    void StepInputMessage(uint32_t, bool) override { Called("StepInputMessage"); }
    void StepMove(int32_t, bool) override { Called("StepMove"); }
};
