#pragma once
// Notes pasted into a part one after the other, each through the overlap-
// resolving insert (TNoteCounterColl::InsertNoteResolvingOverlap), mostly
// meet no message of their key: the insert then only adds the note-on and
// the note-off.  A batch tells those notes apart, following the notes taken
// before, and puts them all in with one walk over the list instead of a
// search and two insertions in the middle of the list per note.

#include "song/TMidiCounterColl.h"
#include "song/TNoteKeyIndex.h"

#include <array>
#include <cstdint>
#include <vector>

class TAttributeList;

class TNotePasteBatch {
public:
    // The list and its keys' ticks (TNoteKeyIndex::TKeyTicks::Of(notes)),
    // both kept unchanged until PutInto; a list with two entries of one
    // tick takes no note.
    TNotePasteBatch(const TMidiCounterColl &notes, const TNoteKeyIndex::TKeyTicks &keys);

    // Whether the insert of the note (note-on status $90, no note-off
    // attributes, no flags), placed after the notes taken so far, would
    // only add its two messages; if so, the note is taken.  A note refused
    // changes nothing.
    bool Take(int32_t start, int32_t end, uint8_t key, uint8_t velocity, uint8_t offVelocity,
              const TAttributeList *attributes);
    // The taken notes into the list that was read, as their inserts in turn
    // would leave it; the batch is empty afterwards.
    void PutInto(TMidiCounterColl &notes);
    bool Empty() const { return FOns.empty(); }
    // Room for the given number of notes of each key.
    void Reserve(const std::array<std::size_t, 256> &notesOfKey);

private:
    // A tick where a taken note puts a message of its key, and the message's
    // kind (the list has none of the key there).
    struct TMark {
        int32_t Tick;
        uint8_t Kind;
    };
    // A tick of the key and the kind of the first message of the key there.
    struct TNeighbour {
        bool Found = false;
        int32_t Tick = 0;
        uint8_t Kind = 0;
    };
    // The nearest ticks of the key before the tick and at or after it, and
    // where a mark of the tick goes among the taken ones.
    struct TNeighbours {
        TNeighbour Before;
        TNeighbour Ahead;
        std::size_t TakenAt = 0;
    };
    TNeighbours Around(uint8_t key, int32_t tick) const;
    const TNoteKeyIndex::TKeyTicks &FKept;
    std::array<std::vector<TMark>, 256> FTaken;
    // The taken notes' note-ons and note-offs, in the order taken.
    std::vector<TMidiCounterColl::TNewEvent> FOns;
    std::vector<TMidiCounterColl::TNewEvent> FOffs;
    bool FUsable = true;
};
