#pragma once
// Searches over a part's event list that the bar analysis shares: the
// note-on a note-off closes, the next note-on, the notes that sound across
// a tick, and the voice an event belongs to.  Ticks count from the part's
// start, as in the list.

#include "song/TMidiCounterColl.h"

#include <cstdint>
#include <vector>

class TPrintTrackObject;

constexpr uint8_t NoteOnKind = 0x90;
constexpr uint8_t NoteOffKind = 0x80;

// The note kind of a message as TMidiMsg::EventKind gives it (a note-on of
// velocity 0 is a note-off), 0 for any other message; inline, since the
// walks over a part ask it of every message.
inline uint8_t NoteKindOf(const TMidiMsg &m)
{
    switch (m.Status & 0xF0) {
    case NoteOnKind: return m.Data2 == 0 ? NoteOffKind : NoteOnKind;
    case NoteOffKind: return NoteOffKind;
    default: return 0;
    }
}

// Index of the first entry at or after the tick (Count() when none).
int FirstEntryAtOrAfter(const TMidiCounterColl &list, int32_t tick);

struct TFoundNote {
    TMidiMsg *Msg = nullptr;
    int32_t Tick = 0;
    explicit operator bool() const { return Msg != nullptr; }
};

// The last note-on of the key before the tick; a note-on at the tick itself
// only when none lies before it (a note of no length).
TFoundNote FindNoteOnBefore(const TMidiCounterColl &list, uint8_t key, int32_t tick);
// The first note-on (of any key, on any channel) at or after the tick.
TFoundNote FindNoteOnFrom(const TMidiCounterColl &list, int32_t tick);
// The first note-off of the key at or after the tick.
TFoundNote FindNoteOffFrom(const TMidiCounterColl &list, uint8_t key, int32_t tick);
// The same with first the index of the first entry at or after the tick,
// which a walk through the list holds already: no halving over the list.
TFoundNote FindNoteOffFromIndex(const TMidiCounterColl &list, uint8_t key, int first);
// The entries of a stretch of a part's list (a bar's) at hand: reaching an
// entry through the list halves over its blocks each time, and a bar's
// walks and searches reach each of its entries several times.  Entries
// outside the stretch come from the list.  Assign keeps the storage, so a
// window that serves bar after bar allocates nothing after the first.
class TEntryWindow {
public:
    void Assign(const TMidiCounterColl &list, int first, int last);
    const TMidiCounterColl &List() const { return *FList; }
    int Count() const { return FList->Count(); }
    // The index past the window's last entry.
    int Last() const { return FLast; }
    const TMidiCounter &operator[](int i) const
    {
        return i >= FFirst && i < FLast ? *FEntries[std::size_t(i - FFirst)] : *FList->Items(i);
    }

private:
    const TMidiCounterColl *FList = nullptr;
    int FFirst = 0, FLast = 0;
    std::vector<const TMidiCounter *> FEntries;
};

// The same two searches for the tick of the entry at index, which the walks
// over a bar hold already: no halving over the list to find the tick.
TFoundNote FindNoteOnBeforeEntry(const TEntryWindow &entries, uint8_t key, int index);
TFoundNote FindNoteOffFromEntry(const TEntryWindow &entries, uint8_t key, int index);

// The entry after index when it starts before limit - length (any entry when
// the limit is below 1); nullptr otherwise.
const TMidiCounter *NextNoteBefore(const TMidiCounterColl &list, int index, int32_t limit, int32_t length);

// A note that sounds across a bar line.
struct TCarriedNote {
    int32_t Start = 0; // tick of its note-on
    int32_t End = 0;   // tick of its note-off
    uint8_t Key = 0;
    TMidiMsg *On = nullptr;

    bool operator==(const TCarriedNote &) const = default;
};
using TCarriedNotes = std::vector<TCarriedNote>;

// The notes that started before the tick and end after it, in the order
// they began.  One pass over the list up to the tick.
TCarriedNotes NotesSoundingAcross(const TMidiCounterColl &list, int32_t tick);

// The voice of an event for a layout: a note-off takes the voice of the
// note-on it closes (its own when there is none).
int32_t EventVoice(const TMidiCounterColl &list, const TMidiMsg &msg, int32_t tick, int32_t layoutIndex);
