#pragma once
// The notes of one part's list that sound across a tick, for ticks asked in
// rising order: the walk over the list goes on from the tick asked before,
// so a song laid out line by line reads each part once instead of once per
// line.  An earlier tick or another list starts the walk again.

#include "engraving/NoteEvents.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TSoundingCursor {
public:
    // As NotesSoundingAcross gives them: started before the tick, ending
    // after it, in the order they began.
    const TCarriedNotes &At(const TMidiCounterColl &list, int32_t tick);

private:
    // The note-ons of one key not yet closed: several note-ons of a key
    // before their note-offs close first in, first out.
    struct TOpenKey {
        std::vector<TCarriedNote> Notes;
        std::size_t First = 0;  // Notes before it are closed
        int32_t OffAskedAt = 0; // the tick the note-off below was searched from
        int32_t OffTick = 0;    // the first note-off at or after it; INT32_MAX for none
        bool OffKnown = false;

        bool Open() const { return First < Notes.size(); }
        void Push(const TCarriedNote &note);
        void Close();
    };

    void Restart(const TMidiCounterColl &list);
    void WalkTo(int32_t tick);
    int32_t NoteOffFrom(TOpenKey &key, uint8_t number, int32_t tick) const;

    const TMidiCounterColl *FList = nullptr;
    int FWalked = 0; // entries before FTick, counted in
    int32_t FTick = 0;
    bool FHasResult = false;
    std::array<TOpenKey, 128> FKeys;
    TCarriedNotes FResult;
};
