#pragma once
// What the tape view asks of the song window that holds it: the menus it
// keeps in line, the undo list, the transport and the engine.  The song
// window implements it; tests give the tape view a recording host.

#include <cstdint>
#include <memory>
#include <vector>

class TCtrlMsg;
class TMidiEngine;
class TNoteMsg;
class TPart;
class TPartClip;
class TSysexCounter;
class TTapeSong;
class TUndoBasisObject;
struct ResolvedInstrument;
struct TPartClipPaste;

using TNoteEditList = std::vector<std::unique_ptr<TNoteMsg>>;

class TTapeHost {
public:
    virtual ~TTapeHost() = default;
    virtual void UpdateMenusForEditor(int editorKind) = 0;
    virtual void UpdateEditMenu() = 0;
    virtual void UpdatePrintButton() = 0;
    virtual void UpdateToolMenus() = 0;
    virtual void AddUndo(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step) = 0;
    virtual void UndoRedo(bool undo) = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool StepInputOn() const = 0;
    virtual void SetStepInput(bool on) = 0;
    virtual void ContinuePlay() = 0;
    // None when no engine runs.
    virtual TMidiEngine* Engine() const = 0;
    virtual void UpdateTrackVolumesAt(int32_t tick) = 0;
    virtual void ShowTempoAndPosition() = 0;
    virtual void SetTapeLoopFromSong(bool withRepeat) = 0;
    virtual void SetRoutedUndoSong(TTapeSong* song) = 0;
    virtual void SetTrackInstrument(int trackNr, const ResolvedInstrument& instrument) = 0;
    virtual void RecordTrackForUndo(TUndoBasisObject& step, int trackNr) = 0;

    // Edits of the hosted editors, each one undo step of the song given
    // (none: the window's song); editorKind is the asking editor's code,
    // whose window is not refreshed again.  Notes with part ticks; kind 1
    // insert, 2 delete, 3 change.
    virtual void EditTrackEvents(int editorKind, int kind, TTapeSong* song, TPart* part, int trackNr,
                                 std::unique_ptr<TNoteEditList> notes) = 0;
    virtual void ReplaceTrackEvents(int editorKind, TTapeSong* song, TPart* part, int trackNr,
                                    std::unique_ptr<TNoteEditList> removed,
                                    std::unique_ptr<TNoteEditList> inserted) = 0;
    // Operations 1-4 of the controller list edit; matchNumber compares the
    // controller number too.
    virtual void EditControllerList(int editorKind, int operation, TTapeSong* song, TPart* part, int trackNr,
                                    const std::vector<TCtrlMsg>& list, bool matchNumber) = 0;
    // Operations 1 insert, 2 delete, 3 change, 4 replace of the sysex event
    // at the index of the part's list (the song's without a part).
    virtual void DoSysexEdit(int operation, int editorKind, int32_t index, const TSysexCounter& event, TPart* part,
                             int trackNr) = 0;
    // The controller's value of the track at the play position, recorded
    // into the caller's step.
    virtual void SetTrackCtrlValue(TUndoBasisObject& step, int trackNr, int value, int controller) = 0;
    virtual void SplitSelectedPartsAt(int32_t tick) = 0;
    // A part clip pasted into a track of the song (none: the window's) as
    // one step; hosts without bar commands ignore it.
    virtual void PastePartClip(TTapeSong* /*song*/, TPartClip& /*clip*/, const TPartClipPaste& /*where*/) {}
};
