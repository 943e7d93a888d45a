#pragma once
// Per key (data byte 1), the entries of a note list that hold a message of
// that key.  A paste of many notes searches the list for one key per note,
// forwards and backwards; walking the list passes every note of the other
// keys on the way, so the searches here visit only the entries of the key
// and give the same answers as the list's own (TMidiCounterColl).
//
// The index stays true only while every change of the list goes through
// its own InsertEvent and DeleteMsgsAtTick; it is made for one batch of
// edits and dropped after it.  A list with two entries of one tick (an old
// file may have them) is searched and edited as the list itself.

#include "song/TMidiCounterColl.h"
#include "song/TNoteMsg.h"

#include <array>
#include <cstdint>
#include <vector>

// Whether a key sounds on after a tick (1), stops there (-1) or has no
// note event there (0), folded message by message over the tick's messages
// of the key from 0.  A note-on pairs with a note-off of a later tick, so a
// note-on makes the key sound on after its tick, whether the note-off that
// ends the note before stands in front of it or behind it.
int8_t KeySoundingAfter(int8_t before, const TMidiMsg &m);

class TNoteKeyIndex {
public:
    // The entries of each key in tick order with, per entry, whether a note
    // of the key sounds on after it (KeySoundingAfter).  A copy keeps the
    // list as it stood when it was taken.
    class TKeyTicks {
    public:
        // As TNoteCounterColl::IsNoteRangeFree on the list these ticks were
        // taken from: no note of the key sounds into the note's range and
        // no message of the key lies from its start to its end.
        bool IsNoteRangeFree(const TNoteMsg &note) const;
        // For a note whose range is free: whether the overlap-resolving
        // insert (TNoteCounterColl::InsertNoteResolvingOverlap) would add it
        // alone.  The insert takes the key's message it meets last before
        // the note for the start of a note it lies in unless it is a
        // note-off (key pressure too), and the first one after the note for
        // the end of a note it cut when it is a note-off (one that ends
        // nothing too): then it cuts or ends a note that is no neighbour.
        bool InsertLeavesNeighbours(const TNoteMsg &note) const;
        static TKeyTicks Of(TMidiCounterColl &list);

        struct TKeyEntry {
            int32_t Tick;
            int8_t Sounding;
            // The kind of the entry's first message of the key: the one a
            // search for the key meets there.
            uint8_t FirstKind;
            TMidiCounter *Entry; // valid while the index is
        };
        using TEntries = std::vector<TKeyEntry>;
        // The entries holding a message of the key, in tick order.
        const TEntries &EntriesOf(uint8_t key) const { return FKeys[key]; }

    private:
        friend class TNoteKeyIndex;
        std::array<TEntries, 256> FKeys;
    };

    explicit TNoteKeyIndex(TMidiCounterColl &list);

    TMidiCounterColl &List() { return *FList; }
    // The keys' entries as the list stands now.
    TKeyTicks Snapshot() const;

    // The list's searches of the same name; a search for any key (-1) is
    // the list's own.
    int FindMsgFrom(int kind, int key, int32_t t, int32_t &tick, TMidiMsg **msg);
    int FindMsgBackFrom(int status, int key, int32_t t, int32_t &tick, TMidiMsg **msg);
    int FindMsgForward(int status, int data1, int data2, int32_t t, int32_t &tick, TMidiMsg **msg);

    // The list's edits of the same name, the index kept along.
    void InsertEvent(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags = 0,
                     const TAttributeList *attributes = nullptr);
    void DeleteMsgsAtTick(int32_t tick, int status, int data1, int data2);

private:
    using TKeyEntry = TKeyTicks::TKeyEntry;
    bool Indexed(int key) const;
    // The key's element of the tick, none (end) when the key has no message
    // there.
    TKeyTicks::TEntries::iterator ElementAt(uint8_t key, int32_t tick);
    // Reads the key's messages in the entry of the tick again (entry none
    // when the tick has no entry any more).
    void Refresh(uint8_t key, int32_t tick, TMidiCounter *entry);
    template <class Match>
    int FindForwardFrom(int key, int32_t t, Match &&match, int32_t &tick, TMidiMsg **msg);

    TMidiCounterColl *FList;
    TKeyTicks FTicks;
    bool FPlain = false; // two entries share a tick: no index
};
