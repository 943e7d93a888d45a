#pragma once
// One message of a part's note list removed with undo: a note-on without
// its end or a note-off without its start, which the note records (kind 4)
// cannot name because they pair a note-on with its note-off.  The record
// (kind 16) keeps the message's bytes, its tick and its place among the
// messages of that tick, so undo puts exactly that message back and redo
// takes exactly it out again.

#include "song/TMidiMsg.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>

class TTapeSong;
class TPart;

// The record kind, after the kinds of TUndoKind.
constexpr uint8_t ukNoteMessage = 16;

class TUndoNoteMessageObject : public TUndoBasisObject {
public:
    explicit TUndoNoteMessageObject(int32_t descriptionId);
    int32_t TrackNr = -1;
    int32_t PartIndex = -1;
    int32_t Tick = 0;      // in the part
    int32_t Position = -1; // among the messages of the tick
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    uint16_t Flags = 0;
    bool InList = false; // the message's state after the last application
};

// The message (of the part's note list, at the part tick) taken out; none
// when it is not in the list.
std::unique_ptr<TUndoNoteMessageObject> DoNoteMessageDelete(TTapeSong &song, int trackNr, TPart &part, int32_t tick,
                                                            const TMidiMsg *msg);

// Kind 16: puts the message back on undo and takes it out on redo; 0x4E,
// or 1 for a record of another kind or a part that is gone.
uint32_t UndoApplyNoteMessage(TTapeSong &song, TUndoBasisObject &record, bool undo);
