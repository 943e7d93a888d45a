#pragma once
// What the event list asks of the window that hosts it.  The list changes
// the song only through these requests (the multiple deletion hands its
// finished undo step over); the host applies them through the edit
// actions, keeps the undo step and refreshes the views, the list included.
//
// Two hosts: the song window's tape view (TTapeEventListHost) and the style
// maker, which takes only note and channel-message requests: its other
// requests keep these empty bodies.

#include "actions/NoteActions.h"
#include "song/TCtrlMsg.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMetaStrCounter;
class TPart;
class TStrCounter;
class TSysexCounter;
class TTonartObj;
class TUndoBasisObject;

// Request operations.
enum TListEditOp : int { loInsert = 1, loDelete = 2, loChange = 3, loMove = 4 };

class TEventListHost {
public:
    virtual ~TEventListHost() = default;

    // The song window (true) or the style maker.
    virtual bool IsSongWindow() const { return true; }
    virtual bool IsPlaying() const { return false; }
    // The play position, where a new event goes without a current row.
    virtual int32_t SongPosition() const { return 0; }
    // The list became the active editor.
    virtual void ReportActive() {}
    virtual void ShowNoteInKeyEditor(int32_t /*tick*/, int /*key*/) {}
    // A short preview of the key on the track's port and channel.
    virtual void AuditionNote(int /*track*/, int /*key*/, int /*velocity*/) {}

    // Channel messages of a part (TCtrlMsg records, kinds 1 insert, 2 delete, 3 change).
    virtual void DoNoteListEdit(int operation, const std::vector<TCtrlMsg>& changes, bool controllers, TPart* part,
                                int track) = 0;
    // Notes (ticks in the part).
    virtual void EditTrackEvents(int operation, std::unique_ptr<TNoteRecords> notes, TPart* part, int track) = 0;
    virtual void ReplaceTrackEvents(std::unique_ptr<TNoteRecords> insert, std::unique_ptr<TNoteRecords> remove,
                                    TPart* part, int track) = 0;

    // Song-window requests.
    virtual void DoSysexEdit(int /*operation*/, int32_t /*index*/, const TSysexCounter& /*event*/, TPart* /*part*/,
                             int /*track*/)
    {}
    virtual void DoChordEdit(int /*operation*/, const TStrCounter& /*event*/, const TStrCounter& /*other*/) {}
    virtual void DoTextEventEdit(int /*operation*/, const TStrCounter& /*event*/, const TStrCounter& /*other*/) {}
    // event is the one in the song; other the new one.
    virtual void DoMetaTextEdit(int /*operation*/, int32_t /*index*/, TPart* /*part*/, int /*track*/,
                                const TMetaStrCounter& /*event*/, const TMetaStrCounter& /*other*/)
    {}
    virtual void DoKeySignatureEdit(int /*operation*/, uint8_t /*key*/, int32_t /*tick*/, int32_t /*bar*/,
                                    const TTonartObj& /*entry*/)
    {}
    virtual void ChangeKeySignature(uint8_t /*key*/, const TTonartObj& /*entry*/) {}
    virtual void DoGlobalCtrlEdit(int /*operation*/, int32_t /*newTempo*/, int32_t /*newTick*/, int32_t /*tempo*/,
                                  int32_t /*tick*/)
    {}
    // A step the list made itself (the multiple deletion).
    virtual void AddUndo(std::unique_ptr<TUndoBasisObject> /*step*/) {}
    virtual void RefreshAfterPartChange() {}
};
