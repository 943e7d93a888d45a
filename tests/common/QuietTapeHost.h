/*
 * Gives code under test a host it can call freely: requests for action return at once, and the
 * queries give fixed answers. No call leaves a trace, so IsPlaying still reports false after
 * ContinuePlay, and StepInputOn after SetStepInput(true).
 */
#pragma once
// A tape host that answers every request with nothing: not playing, no
// engine, no step input.  Tests derive from it and override only what they
// watch.

#include "shell/TapeHost.h"

class TQuietTapeHost : public TTapeHost {
public:
    void UpdateMenusForEditor(int) override {}
    void UpdateEditMenu() override {}
    void UpdatePrintButton() override {}
    void UpdateToolMenus() override {}
    // The undo object comes in by value and is destroyed when the call returns; a test that wants
    // to look at it must override this and keep it.
    void AddUndo(TTapeSong*, std::unique_ptr<TUndoBasisObject>) override {}
    void UndoRedo(bool) override {}
    bool IsPlaying() const override { return false; }
    bool StepInputOn() const override { return false; }
    void SetStepInput(bool) override {}
    void ContinuePlay() override {}
    // Code run against this host must cope with a null engine.
    TMidiEngine* Engine() const override { return nullptr; }
    void UpdateTrackVolumesAt(int32_t) override {}
    void ShowTempoAndPosition() override {}
    void SetTapeLoopFromSong(bool) override {}
    void SetRoutedUndoSong(TTapeSong*) override {}
    void SetTrackInstrument(int, const ResolvedInstrument&) override {}
    void RecordTrackForUndo(TUndoBasisObject&, int) override {}
    void EditTrackEvents(int, int, TTapeSong*, TPart*, int, std::unique_ptr<TNoteEditList>) override {}
    void ReplaceTrackEvents(int, TTapeSong*, TPart*, int, std::unique_ptr<TNoteEditList>,
                            std::unique_ptr<TNoteEditList>) override
    {}
    void EditControllerList(int, int, TTapeSong*, TPart*, int, const std::vector<TCtrlMsg>&, bool) override {}
    void DoSysexEdit(int, int, int32_t, const TSysexCounter&, TPart*, int) override {}
    void SetTrackCtrlValue(TUndoBasisObject&, int, int, int) override {}
    void SplitSelectedPartsAt(int32_t) override {}
};
