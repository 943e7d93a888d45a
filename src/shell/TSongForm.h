#pragma once
// The song window: the one child window of the main window that shows the
// current song.  It does not own the song (the open-song list does); it
// owns one view of it, the tape view (kind 2) or the score view (kind 3).
// It prepares the song for the engine and starts and stops it, adds and
// applies undo steps, routes keys and step input to the view, and offers
// the small services the main window and the editors call.
//
// The engine plays a schedule built from the song at each start; an edit
// during playback is reported with TrackChanged so that the schedule is
// rebuilt, since no engine thread reads the song itself.

#include "shell/TBarCommands.h"
#include "shell/TTransport.h"
#include "shell/TSongFingerprint.h"
#include "shell/TapeHost.h"
#include "song/TSongSchedule.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class TBandWindow;
class TMV;
class TQOR_Canvas;
struct TPrintPageSetup;
class TMidiEngine;
class TPart;
class TRecordedTake;
class TPartClip;
struct TEditMenuFacts;
struct TMenuItemChange;
class TScoreForm;
class TTapeForm;
class TTapeSong;
class TUndoBasisObject;

// View kinds a song stores.
enum : int { vkNone = 1, vkTape = 2, vkScore = 3, vkPrint = 4 };

class TSongForm : public QWidget, public TSongTransport, public TTapeHost {
    Q_OBJECT
public:
    TSongForm(TMV& main, QWidget* parent);
    ~TSongForm() override;

    // ---- the window
    void SetSong(const std::string& name, const std::string& path, bool band, TTapeSong* song);
    void SetView(int kind, bool force);
    void StoreViewState();
    void LeaveSong(bool stop);
    void StopAll();
    void LayoutViews();
    void ApplyLanguage();
    void RefreshAfterOptions();
    void RefreshChordNames();
    void ReadSongPlaybackOptions();
    void FormActivate();
    // The main window takes the song away before it leaves the list.
    void ReleaseSong();
    TTapeSong* Song() const { return FSong; }
    TTapeForm* TapeView() const { return FTapeView; }
    TScoreForm* ScoreView() const { return FScoreView; }
    bool HasScoreView() const { return FScoreView != nullptr; }
    const std::string& GetSongName() const { return SongName; }
    const std::string& GetFileName() const { return FileName; }
    // Writes the chord sheet to the name (with the band-song extension),
    // or to FileName when the name is empty; the window takes that name.
    bool SaveAsBandSong(const std::string& name);
    void UpdateTrackVolumesAt(int32_t tick) override;
    // The tempo in force at the tick, set as an undo step; the engine hears it first.
    void SetTempoAt(int32_t tick, int32_t tempo);
    // Engine notification 131: track << 16 | controller << 8 | value.
    void EngineControllerChange(int32_t packed);
    void SetRoutedUndoSong(TTapeSong* song) override { RoutedUndoSong = song; }

    int32_t StopPosition = 0;
    bool StepDotted = false;
    bool StepTriplet = false;
    int BottomMargin = 4;
    bool Playing = false;
    bool Stopping = false;
    int RecordState = 0;
    bool StepInput = false;
    int RecordStartTrack = -1;
    TTapeSong* RoutedUndoSong = nullptr;
    std::string FilePath;
    std::string SongName;
    std::string FileName;
    bool SkipNextResize = true;

    // ---- transport
    // The play request of a range (end -1: the song end) with the view's
    // loop; a held tempo above 0 plays on from the start in place of the
    // song's tempo there.
    void SetPlayRange(int32_t start, int32_t end, double heldTempo = 0);
    void StartPlaybackAt(int32_t tick);
    void StartRecordingAt(int32_t tick, bool on);
    // Parts of the record track go into the recording's undo step.
    void ClearRecordTrack();
    void SetMetronome(bool on);
    void SetStepInput(bool on) override;
    void StepInputMessage(uint32_t packed);
    void SetPlayCursor(int32_t tick);
    void ShowInputActivity(int level);
    void ClearMeters();
    void ShowTempoAndPosition() override;
    void ContinueClick();
    // An edit during playback: the engine's schedule takes the track anew
    // (every track for a number outside 1..64).
    void TrackChanged(int trackNr);
    // The step the recording start made (the cleared record track); the
    // taking of the recording completes it.
    TUndoBasisObject* PendingRecordStep() const { return FRecordStep.get(); }
    // Engine notification 110: the recorded events go into a part of the
    // song as one undo step together with the cleared record track.  Runs
    // once per recording; a second call finds nothing to take.
    void TakeRecording();
    bool RecordingToTake() const { return FTakePending; }

    // TSongTransport.
    bool HasSong() const override { return FSong != nullptr; }
    bool IsPlaying() const override { return Playing; }
    bool IsRecording() const override { return RecordState != 0; }
    bool StopPending() const override { return Stopping; }
    void SetStopPending(bool on) override { Stopping = on; }
    void StopPlayback() override;
    void StartPlayback(bool atEnginePosition) override;
    bool CheckRecordStart() override;
    void StartRecording() override;
    void StartDelayed() override;
    void ShowPosition(int32_t tick) override;
    void DecayMeters() override;
    void RefreshAfterStop() override;

    // ---- undo
    void AddUndo(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step) override;
    void UpdateUndoMenus();
    bool GetUndoCaption(std::string& text) const;
    bool GetRedoCaption(std::string& text) const;
    TUndoBasisObject* PopUndo();
    TUndoBasisObject* PopRedo();
    void UndoRedo(bool undo) override;

    // ---- keys
    // True when the key was used.
    bool KeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
    // Notes a key pressed with Ctrl or Alt, also when a menu shortcut took
    // its press: its release then carries no command.
    void NoteMenuModifierKey(int qtKey, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int qtKey, Qt::KeyboardModifiers modifiers);
    void PrepareStepFunktions(int commandIndex);
    // The note-value code the last note-value command chose.
    int LastStepCode = 0;
    // Keys pressed with Ctrl or Alt held: their release is a menu
    // shortcut's (Ctrl+Z undoes), never the single-key command of the key.
    std::vector<int> KeysWithMenuModifier;

    // ---- services of the main window
    void ZoomIn();
    void ZoomOut();
    void MouseWheel(int delta, QPoint globalPos);
    void SetTapeLoopFromSong(bool withRepeat) override;
    bool CanPrint() const;
    void UpdatePrintButton() override;
    void UpdateMenusForEditor(int editorKind) override;
    void UpdateEditMenu() override;
    void UpdateToolMenus() override;
    void ShowArrangementTools(bool on);
    void RefreshTrackList();

    // ---- services of the tape view's editors
    // The track takes the instrument (device, family, member) as one undo step.
    void SetTrackInstrument(int trackNr, const ResolvedInstrument& instrument) override;
    void RecordTrackForUndo(TUndoBasisObject& step, int trackNr) override;
    // Edits of the editors with undo.
    void EditTrackEvents(int editorKind, int kind, TTapeSong* song, TPart* part, int trackNr,
                         std::unique_ptr<TNoteEditList> notes) override;
    void ReplaceTrackEvents(int editorKind, TTapeSong* song, TPart* part, int trackNr,
                            std::unique_ptr<TNoteEditList> removed, std::unique_ptr<TNoteEditList> inserted) override;
    void EditControllerList(int editorKind, int operation, TTapeSong* song, TPart* part, int trackNr,
                            const std::vector<TCtrlMsg>& list, bool matchNumber) override;
    void DoSysexEdit(int operation, int editorKind, int32_t index, const TSysexCounter& event, TPart* part,
                     int trackNr) override;
    void SetTrackCtrlValue(TUndoBasisObject& step, int trackNr, int value, int controller) override;
    void SplitSelectedPartsAt(int32_t tick) override;
    bool StepInputOn() const override { return StepInput; }
    void ContinuePlay() override { ContinueClick(); }
    TMidiEngine* Engine() const override;
    // Score layouts and page output go through the score view; without a
    // score view these answer -1, "", 1, 0, 1 and false.
    int GetLayoutIndex() const;
    std::string GetLayoutName() const;
    int GetLayoutStaffCount() const;
    void ShowLayout(int index);
    // The new layout's register index; NothingCopied without a score view
    // or a layout.
    int CopyLayout(const std::string& name);
    // The shown layout split into one layout per staff: the first new
    // layout's register index, NothingSplit without a score view or when
    // the layout has one staff.
    int SplitLayout();
    // A new layout from a layout set (-1: the standard one); true when one
    // was added.
    bool NewLayout(int layoutSet);
    // Asks, then deletes the shown layout as one undo step; the layout
    // before it is shown.  Register 0 is never deleted.
    void DeleteLayout();
    // False while the score view cannot change its layout (it prints or
    // takes text).
    bool CanChangeLayout() const;
    void RefreshLayoutMenu();
    void UpdateLayoutMenus(int voiceCount, bool deletable);
    void OpenArrangeMenu(QPoint globalPos);
    bool OpenScoreOptions(int page);
    void ShowScoreToolPanel(bool on);
    void ShowScoreLeftPanel(bool on);
    void RefreshScoreDisplay();
    int GetPrintPageCount() const;
    int GetPrintFlag() const;
    bool IsPrinting() const;
    void BeginPrinting(const TPrintPageSetup& printerSetup);
    void PrintPage(TQOR_Canvas& canvas, int pageIndex);
    void EndPrinting();
    // The shown layout into a PDF file; throws the writer's file error.
    void ExportPdf(const QString& fileName);
    // The page's orientation of the shown layout (portrait without one).
    bool LayoutIsPortrait() const;
    bool IsBandSongView() const;
    bool IsBandFormActive() const;
    static constexpr int NothingCopied = 0;
    static constexpr int NothingSplit = -1;

    // ---- services of the score view
    void FocusMainPanel();
    // The engine moves to the tick; the tempo and position shown follow.
    void RelocateTo(int32_t tick);
    void EnableBeatMenus(bool on);
    // Runs a main-menu command while its item is enabled.
    void RunMenuCommand(const char* item);

    // ---- bar commands of the edit menu (TSongFormBarCommands.cpp)
    // What the bar commands work on, from the active editor and its selection.
    TBarCommandContext GetBarCommandContext() const;
    void CopyBars();
    void CutBars();
    void PasteBars();
    void DeleteBars();
    void InsertEmptyBars();
    void ChangeBarStyle();
    void InsertBeats();
    void DeleteBeats();
    // A part clipboard pasted by the tape view into a song, one undo step.
    void PastePartClip(TTapeSong* song, TPartClip& clip, const TPartClipPaste& where) override;
    void UpdateBarStyleMenu();
    // The bars dialog; tests put their own in place of the modal one.
    using TBarsDialogRunner = std::function<bool(int kind, const TBarCommandContext&, TBarDialogResult&)>;
    TBarsDialogRunner BarsDialog;

    // ---- song commands and tools (TSongFormSongCommands.cpp)
    void SetSongKey();
    void InsertKeyChange();
    void DeleteKeyChange();
    void TransposeSong();
    void AnalyseSong();
    void ScanGuitarChords();
    void WriteNoteMapTexts();
    void OpenMIDIAnalyser();
    void OpenStylePlayer();
    void OpenCASMEditor();
    void ChangeResolution();
    // The song commands' dialogs; tests put their own in place of the
    // modal run (true stands for OK).
    std::function<bool(QDialog&)> SongDialogs;
    // The song key's dialog lives with the event list; the program installs
    // it at start.  It is shown through run (which the song commands' runs
    // go through too) and, on OK, leaves the chosen key code in key.
    using TSongKeyChooser =
        std::function<bool(QWidget* owner, TTapeSong& song, uint8_t& key, const std::function<bool(QDialog&)>& run)>;
    static TSongKeyChooser& SongKeyChooser();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The band window that prints: shown as the tape view's lower panel.
    TBandWindow* PrintingBandWindow() const;
    TMidiEngine& TheEngine() const;
    // Drum staves of the further layouts without a note map get a copy of
    // the program's first map.
    static void GiveDrumStavesANoteMap(TTapeSong& song);
    void SetViewMenus(int kind);
    void DropStepNotes();
    void FreeViews();
    void KeepScoreView();
    bool ResumeKeptScoreView();
    void DropKeptScoreView();
    // The schedule of the song's prepared play record.
    std::shared_ptr<const TPlaySchedule> BuildSchedule();
    TMetronomeSetup MetronomeSetup() const;
    // Mode sysex of the device library: 2 before playback or recording.
    void SendPlaybackStartSysex();
    // The facts the edit menu rules read, for the active editor.
    TEditMenuFacts EditMenuFacts(int editorKind) const;
    void ApplyMenuChanges(const std::vector<TMenuItemChange>& changes);
    int ActiveEditorKind() const;
    void RunBarCommand(void (TBarCommands::*command)(const TBarCommandContext&));
    bool RunSongDialog(QDialog& dialog);
    int32_t CommandPosition() const;
    void RefreshAfterKeyChange();

    TMV& FMain;
    TTapeSong* FSong = nullptr;
    TTapeForm* FTapeView = nullptr; // a child; freed with the window or a view switch
    TScoreForm* FScoreView = nullptr;
    // The score view put away while the sequencer shows, its layout kept for
    // the way back as long as the song stays as it was (FKeptScoreSong).
    TScoreForm* FKeptScoreView = nullptr;
    TSongFingerprint FKeptScoreSong;
    TSongScheduleBuilder FSchedule;
    std::unique_ptr<TUndoBasisObject> FRecordStep;
    // A recording ran and is not yet taken into the song.
    bool FTakePending = false;
    // The part a take goes into, made or found with undo in the step: the
    // views' finders first, then the emptied record track.
    TPart* FindTakeTarget(TUndoBasisObject& step, const TRecordedTake& take, int& trackNr);
    void RefreshAfterTake();
    // Adds an editor's step and refreshes: the tape view after a grid edit
    // (except the asking editor), the score view by the step's range.
    void FinishGridEdit(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step, int editorKind, int trackNr);
    // The position a track's controller value is set at.
    int32_t ControllerEditPosition();
};
