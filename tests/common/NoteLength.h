#pragma once
// How long the note of a key that starts at a song tick sounds on a track:
// what a test reads back after placing, stretching or step-writing a note.

#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTrackHeader.h"

#include <cstdint>

// 0 when no note of the key starts exactly there.
inline int32_t NoteLengthAt(const TTrackHeader &track, int32_t tick, uint8_t key)
{
    TPart *part = nullptr;
    int index = 0;
    if (!track.PartAtTick(tick, &part, index) || !part->Notes)
        return 0;
    int32_t on = 0, off = 0;
    if (part->Notes->FindNoteStartingAt(tick - part->PartStart, key, on, nullptr, off, nullptr) != 1 ||
        on != tick - part->PartStart)
        return 0;
    return off - on;
}
