#pragma once
// What the key editor frame (TEditorForm) reports to the window that holds
// it: the song window's tape view or the style maker.  Each host serves the
// operations it has; the others keep their empty bodies, so a report the
// host has no operation for is dropped (a track command in the style
// maker, a grid menu in the song window).

#include "sequencer/TGridHost.h"
#include "song/TCtrlMsg.h"

#include <cstdint>
#include <vector>

class TMarkedList;
class TPart;
class TTapeSong;

class TEditorHost {
public:
    virtual ~TEditorHost() = default;

    virtual bool IsStyleMaker() const { return false; }
    // The engine's play position, 0 without an engine.
    virtual int32_t EnginePosition() const { return 0; }

    // ---- the song window's operations
    virtual void SetSongPosition(int32_t) {}
    virtual void SetLoopRangeFromArrangement(int32_t, int32_t) {}
    virtual void SetActiveEditor(int) {}
    virtual void DeselectPart(int32_t, TPart *) {}
    virtual void SeekTo(int32_t) {}
    virtual void DoTrackCommand(int, int32_t, bool) {}
    virtual void SetStepInput(bool) {}
    virtual bool IsPlaying() const { return true; }
    virtual void ContinuePlay() {}
    virtual void SelectEventsInEventList(TMarkedList &) {}
    virtual void ClearEventListSelection() {}
    // Edits, each one undo step of the song; editorKind names the pane.
    virtual void EditTrackEvents(int, int, TTapeSong *, TNoteMsgList, TPart *, int32_t) {}
    virtual void ReplaceTrackEvents(int, TTapeSong *, TNoteMsgList, TNoteMsgList, TPart *, int32_t) {}
    virtual void DoNoteListEdit(int, int, TTapeSong *, const std::vector<TCtrlMsg> &, bool, TPart *, int32_t) {}

    // ---- the style maker's operations
    virtual void TakeGridSelection(TMarkedList &) {}
    virtual void ClearGridSelection() {}
    virtual void ApplyEventAction(int, int, TNoteMsgList, TPart *, int32_t) {}
    virtual bool ApplyEventReplace(int, int32_t, TNoteMsgList, TNoteMsgList, TPart *) { return false; }
    virtual void ApplyValueEdit(int, int, int32_t, const std::vector<TCtrlMsg> &, bool, TPart *, int32_t) {}
    virtual void ShowGridMenu(int32_t, int32_t) {}
};
