#pragma once
// The MIDI event list of a part (notes, controllers) or of the song (tempo):
// one entry per tick in ascending tick order, held as pooled nodes in blocks
// (TCounterBlocks) so that a tick search is a halving, appending in tick
// order is amortised constant and an insertion moves at most one block of
// pointers.  An entry and each of its messages keep their address for as
// long as they are in the list, whatever else is inserted or deleted; a
// TEventRef to one of them tells when it has gone (TEventPool.h).

#include "base/QorStream.h"
#include "base/TQorList.h"
#include "song/TCounterBlocks.h"
#include "song/TMidiCounter.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class TMidiCounterColl : public TQorListHeader {
public:
    TMidiCounterColl() = default;
    virtual ~TMidiCounterColl() = default;
    TMidiCounterColl(TMidiCounterColl &&) noexcept = default;
    TMidiCounterColl &operator=(TMidiCounterColl &&) noexcept = default;

    // ---- the list
    int Count() const { return int(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    TMidiCounter *Items(int index);
    const TMidiCounter *Items(int index) const;
    TMidiCounter *operator[](int index) { return Items(index); }
    // The entry of the latest tick, nullptr when there is none; without the
    // halving of Items.
    TMidiCounter *Last() { return FItems.empty() ? nullptr : &FItems.back(); }
    // A value goes into a new node; a node is taken over as it is.
    TMidiCounter *Add(TMidiCounter entry);
    TMidiCounter *Add(TMidiCounterNode entry);
    // A new entry of one message at the end: the tick lies after every
    // entry's (a file read in order).
    TMidiCounter *AppendEntry(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2);
    TMidiCounter *Insert(int index, TMidiCounter entry);
    TMidiCounter *Insert(int index, TMidiCounterNode entry);
    // Takes the entry out: as a value (its node is freed; its messages move
    // along and keep their addresses) or as its node.
    TMidiCounter Extract(int index);
    TMidiCounterNode ExtractNode(int index);
    void Delete(int index) { ExtractNode(index); }
    void FreeItems() { FItems.clear(); }
    void Reserve(std::size_t n) { FItems.reserve(n); }
    std::size_t Capacity() const { return FItems.capacity(); }
    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Room in the event pools for a song about to be read whole: about
    // that many entries and messages (see TEventPool::Reserve).
    static void ReserveNodes(std::size_t entries, std::size_t messages);
    // Gives the memory of the nodes of songs that are gone back to the
    // system: after a large read was cancelled, for one.
    static void ReleaseFreeNodes();

    // ---- copies, records
    void CopyFrom(const TMidiCounterColl &src);
    // The entries of a list record; EReadError on a damaged one.  Entries out
    // of tick order are put in place, so the searches stay sound.
    void LoadFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Text form: "<Msg=" lines and "<Msg>" blocks after the cursor up to the
    // line holding endTag; the cursor ends after that line.
    void ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag);
    // Packed 8-byte records from the engine (status, data1, data2, unused,
    // 32-bit tick); with a filter only statuses $80 and up whose bit (status
    // - $80) is set.  A block of a length that is no multiple of 8 is
    // refused with EReadError.
    void AddFromBuffer(const uint8_t *block, std::size_t bytes, const std::bitset<128> *filter, std::size_t count);

    int32_t FirstTick() const;
    int32_t LastTick() const;
    int FindTick(int32_t tick, TMidiCounter **entry, int &index);
    // The index of the first entry at or after the tick, Count() when none.
    int FirstAtOrAfter(int32_t tick) const { return int(FItems.LowerBound(tick)); }
    // Hands the entries from index first on to visit, in order, until it
    // returns true: block by block, without Items' halving per entry.
    template <class Visit>
    void VisitFrom(int first, Visit &&visit) const
    {
        if (first >= 0)
            FItems.FindForward(std::size_t(first), [&](const TMidiCounter &entry) { return visit(entry); });
    }
    int MsgsAtTick(int32_t tick, TMidiList **messages);

    // The entry of the tick that holds the message (or its equal) after it.
    TMidiCounter *InsertEvent(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags = 0,
                              const TAttributeList *attributes = nullptr);
    void MergeCounter(TMidiCounter entry);
    // MergeCounter with a copy of every entry of the source, in tick order.
    void MergeCopiesFrom(const TMidiCounterColl &source);
    // An event for InsertEvents: InsertEvent's arguments.
    struct TNewEvent {
        int32_t Tick;
        uint8_t Status, Data1, Data2;
        uint16_t Flags = 0;
        const TAttributeList *Attributes = nullptr;
    };
    // InsertEvent for each event in the order given, the list left as those
    // calls leave it, but in one walk over the list instead of a search and
    // an insertion per event.
    void InsertEvents(std::vector<TNewEvent> events);
    void DeleteTick(int32_t tick);
    // The matching messages (a system exclusive never) of every entry of
    // the tick; an entry left empty goes.
    void DeleteMsgsAtTick(int32_t tick, int status, int data1, int data2);
    void DeleteMatchingAtTick(int32_t tick, int status, int data1, int data2);
    void RemoveEmptyTicks();
    void CopyRangeByStatusTo(int32_t from, int32_t to, const std::array<uint8_t, 256> &statusTable,
                             TMidiCounterColl &dest) const;
    void ShiftTicksFrom(int32_t from, int32_t delta);
    void PullTicksAfter(int32_t after, int32_t delta);
    void PasteRepeated(int32_t start, int32_t step, const TMidiCounterColl &source, uint16_t count);
    void AppendCopiesFrom(const TMidiCounterColl &source);
    void ScaleAllTicks(double factor);

    int CountNoteChannels() const;
    int CountChannels() const;
    bool HasVelocitySignature() const;
    void NormalizeNoteStatus();

    // ---- searches; 1 found, -1 not (tick NoTick, message none)
    int FindMsgForward(int status, int data1, int data2, int32_t t, int32_t &tick, TMidiMsg **msg);
    int FindMsgBackward(int status, int data1, int data2, int32_t t, int32_t &tick, TMidiMsg **msg);
    int FindMsgFrom(int kind, int key, int32_t t, int32_t &tick, TMidiMsg **msg);
    int FindMsgBackFrom(int status, int key, int32_t t, int32_t &tick, TMidiMsg **msg);
    // As FindMsgFrom, but only up to the tick last: -1 when the first match
    // lies beyond it.
    int FindMsgFromUpTo(int kind, int key, int32_t t, int32_t last, int32_t &tick, TMidiMsg **msg);
    // For every note-on (kind 0x90) of the list in list order, the note-off
    // FindMsgFrom(0x80, key, tick + 1) finds for it (Msg nullptr when none),
    // in one pass over the list instead of a search per note.
    struct TNoteOffLink {
        int32_t Tick = 0;
        TMidiMsg *Msg = nullptr;
    };
    std::vector<TNoteOffLink> NoteOffsOfNoteOns();
    int FindFlaggedNoteOffAfter(int32_t t, int32_t &tick, TMidiMsg **msg);
    int FindMsgTickAndNoteOff(const TMidiMsg *msg, int32_t &onTick, int32_t &offTick);
    int FindNoteAtTick(int32_t t, int key, int32_t &onTick, TMidiMsg **on, int32_t &offTick, TMidiMsg **off);
    int FindNoteStartingAt(int32_t t, int key, int32_t &onTick, TMidiMsg **on, int32_t &offTick, TMidiMsg **off);
    int FindNextNote(int32_t t, int key, int32_t &onTick, TMidiMsg **on, int32_t &offTick, TMidiMsg **off);
    int CountNoteOnsInRange(int32_t after, int32_t upTo, int key);
    bool HasEventFromBefore(int32_t t, int32_t limit);
    int FindControllerBefore(int controller, int32_t t, int32_t &tick, TMidiMsg **msg);

protected:
    TCounterBlocks FItems;

private:
    // The last entry with tick <= t, or -1.
    int LastIndexAtOrBefore(int32_t t);
};

class TCtrlCounterColl : public TMidiCounterColl {
public:
    static std::unique_ptr<TCtrlCounterColl> CreateCopy(const TCtrlCounterColl &src);
    static std::unique_ptr<TCtrlCounterColl> CreateFromReader(TReader &reader);
};

// The first entry holding a message with tick >= the given one: 1 with its
// tick and index, else -1 with NoTick and index -1.
int FirstNonEmptyTickFrom(TMidiCounterColl &list, int32_t &tick, int &index);

// In entries at exactly the tick, the first message of the raw status that
// has the given data1 and data2, or any data1 (-1), or the data1 with any
// data2 (-1).
int FindMsgAtExactTick(TMidiCounterColl &list, int32_t tick, int status, int data1, int data2, TMidiMsg **msg);

struct TProgramScan {
    bool Program = false;
    bool Controller = false;
    bool Reset = false;
};
TProgramScan ScanProgramAndControllers(const TMidiCounterColl &list, int32_t tick, int controller);

struct TBankAndProgram {
    const TMidiMsg *Program = nullptr;
    const TMidiMsg *Msb = nullptr;
    const TMidiMsg *Lsb = nullptr;
    int32_t ProgramTick = -1;
    int32_t MsbTick = -1;
    int32_t LsbTick = -1;
};
TBankAndProgram FindBankAndProgramAt(const TMidiCounterColl &list, int32_t tick);

// The note list, with its maintenance and editing operations.
#include "song/TNoteCounterColl.h"
