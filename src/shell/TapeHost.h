#pragma once
// What the tape view asks of the song window that holds it: the menus it
// keeps in line, the undo list, the transport and the engine.  The song
// window implements it; tests give the tape view a recording host.

#include <cstdint>
#include <memory>

class TMidiEngine;
class TTapeSong;
class TUndoBasisObject;
struct ResolvedInstrument;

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
};
