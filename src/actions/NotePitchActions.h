#pragma once
// A single note moved to another key with undo: the note pitch record
// (kind 15) names the note-on and note-off by their places in the part's
// note list (tick entry and message within it) and keeps the keys they had,
// so undo and redo move exactly that pair.

#include "song/TUndoContainer.h"

#include <cstdint>

class TTapeSong;
class TPart;

constexpr uint32_t NotePitchRefresh = 0x4E;
constexpr uint32_t NotePitchNothing = 1;

class TUndoNotePitchObject : public TUndoBasisObject {
public:
    explicit TUndoNotePitchObject(int32_t descriptionId);
    int32_t Delta = 0;
    int32_t TrackNr = -1;
    int32_t PartIndex = -1;
    // Places of the pair in the part's note list.
    int32_t OnEntry = -1;
    int32_t OnPosition = -1;
    int32_t OffEntry = -1;
    int32_t OffPosition = -1;
    // The keys the pair has before the next application.
    uint8_t OnKey = 0;
    uint8_t OffKey = 0;
    // Where each message goes among the messages of its new key at its
    // tick: the note-off first, the note-on last, and on undo and redo the
    // rank it held before, so the tick's messages come back in order.
    int32_t OnRank = INT32_MAX;
    int32_t OffRank = 0;
};

// The note of the key starting at the part tick moves by delta semitones.
// False, and nothing recorded, when there is no such note, the new key lies
// outside 1..127, or a note of the new key sounds in its time.
bool DoNotePitchChange(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, int32_t tick, uint8_t key,
                       int32_t delta);

// Kind 15: 0x4E, or 1 for a record of another kind.
uint32_t UndoApplyNotePitch(TTapeSong &song, TUndoBasisObject &record, bool undo);
