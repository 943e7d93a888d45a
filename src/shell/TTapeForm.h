#pragma once
// The tape view of the song window (view kind 2): the arrangement at the
// top left, the event list at the right edge, one lower panel of four
// kinds (global pane, key editor, score panel, band form) and the two
// splitters between them.  The hosted windows never call each other: every
// change and question goes through the services here, which forward edits
// to the song window (one undo step each) and refresh the other windows.
//
// Which panels are open and the lower panel's kind live in the song, so a
// song reopens as it was left; the panel sizes live in the settings.

#include "shell/ScoreEditorWindow.h"
#include "shell/TapeHost.h"
#include "shell/TapeLayout.h"
#include "shell/TapeWindows.h"
#include "shell/UndoRefresh.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QFrame;
class TMetaStrCounter;
class TPart;
class TStrCounter;
class TStrCounterColl;
class TTonartObj;
class TPartClip;
class TTapeHost;
struct TPartClipPaste;
class TTapeSong;
class TTapeSplitter;
class TUndoBasisObject;

// Active-editor codes of the song window.
enum : int {
    edNone = 0,
    edArrangement = 1,
    edScoreView = 2,
    edEventList = 3,
    edGlobalPane = 4,
    edKeyEditor = 6,
    edBandForm = 12,
    edScorePanel = 13,
};

// Kinds of the lower panel as the song stores them.
enum : int {
    lpGlobalPane = 0,
    lpKeyEditor = 1,
    lpKeyEditorToo = 2,
    lpScorePanel = 3,
    lpOther = 4,
    lpBandForm = 5,
};

// Track commands of the arrangement's track list, the mixer and the key editor.
enum : int {
    tcOnOff = 0,
    tcMute = 2,
    tcToggleMute = 3,
    tcSolo = 4,
    tcUnsolo = 5,
    tcBoostOn = 6,
    tcBoostOff = 7,
    tcChannelChanged = 8,
    tcInstrument = 9,
    tcVolumeChanged = 10,
    tcLastPartViews = 14,
};

class TTapeForm : public QWidget, public TTapeRefreshTarget, public IScorePanelHost {
    Q_OBJECT
public:
    // Without a host (tests of the panels alone) the song window's parts do nothing.
    explicit TTapeForm(QWidget* parent = nullptr, TTapeHost* host = nullptr);
    ~TTapeForm() override;

    void SetSong(TTapeSong* song);
    TTapeSong* Song() const { return FSong; }
    TTapeHost* Host() const { return FHost; }
    void StoreViewState();
    void StoreToolPlacement();
    void ApplyCaptions();

    // ---- panels
    void ShowEventList(bool relayout, bool activate);
    void HideEventList(bool relayout);
    void OpenLowerPanel(bool relayout);
    void CloseLowerPanel(bool relayout);
    void SetLowerPanelKind(int kind);
    void SwitchLowerPanel(bool activate);
    void LayoutPanels();
    bool LowerPanelIsBandForm() const;
    TLowerWindow LowerWindow() const;
    const TTapePanelSizes& PanelSizes() const { return FSizes; }
    // Drags as the splitters report them: the mouse relative to the splitter.
    void SplitterPanelMouseMove(int mouseY);
    void SplitterPanelEventListMouseMove(int mouseX);
    QWidget* SplitterPanel() const;
    QWidget* SplitterPanelEventList() const;

    // ---- hosted windows (none when absent)
    TArrangementWindow* Arrangement() const { return FArrangement.get(); }
    TEventListWindow* EventList() const { return FEventList.get(); }
    TGlobalPaneWindow* GlobalPane() const { return FGlobalPane.get(); }
    TKeyEditorWindow* KeyEditor() const { return FKeyEditor.get(); }
    TBandWindow* BandForm() const { return FBandForm.get(); }
    TScorePanelWindow* ScorePanel() const { return FScorePanel.get(); }

    int ActiveEditor() const { return FActiveEditor; }
    int GetActiveEditor() const { return FActiveEditor; }
    void SetActiveEditor(int code);
    // The score panel's window made itself the active editor.
    void SetActiveEditor() override { SetActiveEditor(edScorePanel); }

    // ---- zoom, wheel, keys
    int32_t GetZoom() const;
    void SetZoom(int32_t ticksPerPixel);
    void ScoreZoomIn();
    void ScoreZoomOut();
    void RouteMouseWheel(int delta, QPoint globalPos);
    void ForwardKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ForwardKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void ExecuteCommand(int command);
    void SelectScoreNoteValue(int value);
    bool IsBandChordEditing() const;
    void CommitBandChordEdit();
    bool IsScoreTextEditing() const;
    void CommitScoreTextEdit();
    bool IsEventListEditing() const;
    void UpdateEventListButtons();
    void SetBandUndoButtons(bool undo, bool redo);
    void ShowScoreTrack();
    void GetScoreSelection(int& first, int& last, int& lines, int& line) const;
    int GetScoreSelectedTrackCount() const;
    int GetScoreSelectedTrack(int index) const;
    void ShowSequencerTools(bool on);
    void ReloadDrumNames();
    void ReadPartAreaSettings();

    // ---- loop range: start -1 when none; end exclusive
    int32_t LoopStart = -1;
    int32_t LoopEnd = -1;
    int32_t LoopRepeat = 0;
    static constexpr int32_t EditorLoopRepeat = 0xFFFF;

    // ---- position and transport
    int32_t GetPlayPosition() const;
    bool IsPlaying() const override;
    void ContinuePlay();
    void SeekTo(int32_t tick);
    void SetSongPosition(int32_t tick) override;
    void SetPositionFromArrangement(int32_t tick);
    void FollowSongPosition(int32_t tick);
    void EnableMasterDeltaButton();
    void DisableMasterDeltaButton();
    void SetLoopRange(int32_t start, int32_t end);
    void SetLoopRangeFromArrangement(int32_t start, int32_t end);
    void SendLoopRangeToEngine();
    void SetBandLoop(bool on);

    // ---- tracks, current track and part
    // command: tc*; track 1..64 (anything else does nothing).
    void DoTrackCommand(int command, int trackNr, bool refresh);
    void RecordTrackForUndo(TUndoBasisObject& step, int trackNr);
    // The engine takes the song's track conditions while it plays on.
    void SendTrackConditions();
    // ... and the tracks' volume percentages (master delta, boost).
    void SendTrackVolumeChanges();
    void SelectTrack(int trackNr) override;
    void SelectTrackInViews(int trackNr);
    void MarkArrangementArea(int trackNr, int32_t tick, int kind, int barCount) override;
    void DeselectPart(int trackNr, TPart* part);
    void SetCurrentTrackPart(int trackNr, TPart* part);
    void OpenPartInKeyEditor(int trackNr, TPart* part);
    void NotifyPartChanged(TPart* part, int trackNr, int changeKind);
    void ShowNoteInKeyEditor(int32_t tick, int key);
    void ClearEventListSelection();
    void SelectEventsInEventList(const void* marked);
    int GetFirstVisibleBar() const;
    void ScrollGlobalCtrlToBar(int bar);
    void ScrollScoreTo(int32_t position);
    void UpdateScoreLayout();
    void GetBandBarSelection(int& firstBar, int& barCount) const;
    // The part shown in the key editor, none without one.
    TPart* CurrentPart() const;
    int CurrentTrack() const;

    // ---- edits with undo (the step goes to the song window)
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override;
    // A step of another song than the shown one (the style maker's).
    void AddUndoToSong(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step);
    void UndoRedo(bool undo);
    void Undo() override { UndoRedo(true); }
    // The beat menus follow the score panel's bar selection in the song window.
    void EnableBeatMenus(bool) override {}
    void SetUndoSong(TTapeSong* song);
    void UpdateEditMenu() override;
    void SetStepInput(bool on) override;
    // mode 1 sets the list's (tick, value) pairs after deleting the range.
    struct TTickValue {
        int32_t Tick;
        int32_t Value;
    };
    void ReplaceGlobalCtrlRange(int mode, const std::vector<TTickValue>& list);
    // Each edit below is one undo step; with refresh the windows other than
    // the caller show it.  Kinds as the edit actions take them.
    void DoChordEdit(int kind, int caller, bool refresh, const TStrCounter& symbol, const TStrCounter& other);
    void DoTextEventEdit(int kind, int caller, bool refresh, const TStrCounter& syllable,
                         std::unique_ptr<TStrCounterColl> list, const TStrCounter& other);
    // With a part, the meta text of that part of the track.
    void DoMetaTextEdit(int kind, int caller, bool refresh, const TMetaStrCounter& meta, int32_t index,
                        const TMetaStrCounter& other, TPart* part = nullptr, int trackNr = -1);
    void DoKeySignatureEdit(int kind, int caller, bool refresh, const TTonartObj& entry, uint8_t newKey,
                            int32_t newTick, int32_t newBar);
    void ChangeKeySignature(int caller, int32_t bar, int32_t tick, uint8_t key);
    void DoGlobalCtrlEdit(int kind, int caller, bool refresh, int32_t tick, int32_t newTempo, int32_t newTick,
                          int32_t tempo);
    // Edits the song window makes into undo steps, forwarded unchanged
    // (the host's operations of the same names).
    void EditTrackEvents(int kind, TTapeSong* song, std::unique_ptr<TNoteEditList> notes, TPart* part, int trackNr,
                         int caller);
    void ReplaceTrackEvents(int caller, TTapeSong* song, std::unique_ptr<TNoteEditList> inserted,
                            std::unique_ptr<TNoteEditList> removed, TPart* part, int trackNr);
    void EditControllerList(int operation, int caller, TTapeSong* song, const std::vector<TCtrlMsg>& list,
                            bool matchNumber, TPart* part, int trackNr);
    void DoSysexEdit(int operation, int caller, int32_t index, const TSysexCounter& event, TPart* part, int trackNr);
    void SetTrackCtrlValue(TUndoBasisObject& step, int trackNr, int value, int controller);
    void SplitSelectedPartsAt(int32_t tick);
    // A part clip pasted into a track as one step (Edit > Paste's part
    // paste; song none: the tape view's).
    void PastePartClip(TTapeSong* song, TPartClip& clip, const TPartClipPaste& where);
    // The part the arrangement's palette copied, into the track at the bar.
    void PasteCopiedPart(int trackNr, int32_t bar);
    // The edit menu follows a clipboard the tape view's editors filled.
    void RefreshEditMenus();

    // ---- refreshes: caller is the active-editor code of the window asking
    void RefreshAfterChordEdit(int caller);
    void RefreshAfterTextEdit(int caller);
    void RefreshAfterMetaTextEdit(int caller);
    void RefreshAfterKeyEdit(int caller);
    void RefreshAfterGlobalCtrlEdit(int caller);
    void RefreshAfterGridEdit(int caller);
    void RefreshAfterListEdit(int caller);
    void RefreshPartViews() override;
    void RefreshArrangementAndEventList();
    void RefreshAll();
    void RefreshEditors();
    void ReloadKeyEditorPart();
    void RefreshMixer();
    void RedrawTrackRow(int trackNr);
    void RebindBandForm();
    void RefreshScoreTools();
    void RedrawChangedParts(int flag);

    // ---- meters
    void DecayMeters();
    void ClearMeters();
    void ShowInputActivity(int level);
    // Takes every pending entry of the song's activity list.
    void ShowTrackActivity();
    void RefreshTrackStrip(int trackNr);
    void MarkMixerValue(int trackNr, int controller);

    // ---- step input and recording
    void ClearStepNotes();
    void StepInputMessage(uint32_t packed, bool on);
    void StepMove(int32_t ticks, bool backwards);
    // The part a recording goes into, found or made with undo in the step;
    // false when every track from the chosen one has a part in the range.
    bool FindRecordTarget(TUndoBasisObject& step, TTapeSong& song, int32_t endBar, int32_t startBar, int32_t endTick,
                          int32_t startTick, int& trackNr, TPart*& part);
    void StoreKeyEditorPaneState();
    void RegenerateBand();

    // TTapeRefreshTarget.
    void RefreshArrangementAndKeyEditor() override;
    void RefreshPartSelection() override;
    void RebuildEventList() override;
    void RefreshGlobalPane() override;
    void RefreshTrackListAndKeyEditor() override;
    void RefreshAfterPartChange() override;
    void RefreshKeyEditorAndPartArea() override;
    void UpdateMixerAtPosition() override;
    void RefreshBandEditor() override;
    void RefreshScore() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The main window's tool bar panel takes the keys, so they reach the main window.
    void showEvent(QShowEvent* e) override;

private:
    void CreateEventList(bool activate);
    void ShowGlobalPane(bool changed);
    void ShowKeyEditor(bool changed, bool activate);
    void ShowScorePane(bool changed);
    void ShowBandForm(bool changed, bool activate);
    void FreeGlobalPane();
    void FreeKeyEditor();
    void FreeScorePanel();
    void FreeBandForm();
    void AfterTrackCommand(int trackNr, bool allStrips);
    void InstrumentCommand(int trackNr, bool refresh);
    void StoreSizes();
    TUndoBasisObject* NewStep();

    TTapeHost* FHost;
    TTapeSong* FSong = nullptr;
    THosted<TArrangementWindow> FArrangement;
    THosted<TEventListWindow> FEventList;
    THosted<TBandWindow> FBandForm;
    THosted<TKeyEditorWindow> FKeyEditor;
    THosted<TGlobalPaneWindow> FGlobalPane;
    THosted<TScorePanelWindow> FScorePanel;
    TTapePanelSizes FSizes;
    TTapeSplitter* FSplitterPanel = nullptr;
    TTapeSplitter* FSplitterEventList = nullptr;
    int FActiveEditor = edNone;
};
