#pragma once
// The keys a part's notes sound and the staff steps they are written on:
// what a new layout chooses a staff's clef and distances by.

#include "song/TMidiCounterColl.h"
#include "song/TPart.h"

#include <cstdint>
#include <limits>

namespace part_note_keys {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t HighestKey = 127;

} // namespace part_note_keys

// Diatonic step of a key (seven to the octave), a black key on the step
// below.
inline int DiatonicStep(int key)
{
    constexpr int Degrees[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    return 7 * (key / 12) + Degrees[key % 12];
}

// Calls f with the tick (from the part's start) and the key of every
// sounding note of the part struck from one tick to another, both held.
template <typename F>
void ForEachNoteIn(const TPart &part, int32_t from, int32_t to, F f)
{
    using namespace part_note_keys;
    const TMidiCounterColl &notes = *part.Notes;
    notes.VisitFrom(notes.FirstAtOrAfter(from), [&](const TMidiCounter &entry) {
        if (entry.Tick > to)
            return true;
        for (const TMidiMsg &m : entry.Messages)
            if ((m.Status & 0xF0) == NoteOnStatus && m.Data2 > 0 && m.Data1 <= HighestKey)
                f(entry.Tick, int(m.Data1));
        return false;
    });
}

// Calls f with the tick (from the part's start) and the key of every
// sounding note of the part.
template <typename F>
void ForEachNote(const TPart &part, F f)
{
    ForEachNoteIn(part, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), f);
}

// Calls f with the key of every sounding note of the part.
template <typename F>
void ForEachNoteKey(const TPart &part, F f)
{
    ForEachNote(part, [&f](int32_t, int key) { f(key); });
}
