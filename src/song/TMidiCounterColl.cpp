/*
 * Stores MIDI messages grouped by tick and offers insertion, merging, range copies and note
 * searches over them. Almost everything rests on ascending ticks: FindTick locates an entry, and
 * the insert and search methods act on its result code. InsertEvent and the merge methods join an
 * existing tick, whereas Add, Insert and AppendCopiesFrom place entries without looking at the
 * order. A loaded list may hold two entries of one tick, so several methods walk over all entries
 * of a tick. The searches report through output parameters, which are reset on failure.
 */
#include "song/TMidiCounterColl.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <malloc.h>

// ---------------------------------------------------------------- the list

TMidiCounter *TMidiCounterColl::Items(int index) { return &FItems[CheckedIndex(index, FItems.size())]; }

const TMidiCounter *TMidiCounterColl::Items(int index) const { return &FItems[CheckedIndex(index, FItems.size())]; }

TMidiCounter *TMidiCounterColl::Add(TMidiCounter entry) { return Add(MakePooled<TMidiCounter>(std::move(entry))); }

void TMidiCounterColl::ReserveNodes(std::size_t entries, std::size_t messages)
{
    // Three pools are involved: the entries, the blocks that index them and the messages.
    // Reserving changes no list.
    TEventPool<TMidiCounter>::Reserve(entries);
    TCounterBlocks::ReserveNodes(entries);
    TMidiList::ReserveNodes(messages);
}

void TMidiCounterColl::ReleaseFreeNodes()
{
    // The pools let go of their free memory first, so malloc_trim at the end finds as much as
    // possible to hand back to the system.
    TEventPool<TMidiCounter>::DiscardFreeChunks();
    TCounterBlocks::ReleaseFreeNodes();
    TMidiList::ReleaseFreeNodes();
    // The lists' own arrays and the song's other objects went to the heap.
    ::malloc_trim(0);
}

TMidiCounter *TMidiCounterColl::AppendEntry(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2)
{
    // An equal tick is refused as well as an earlier one, so this path cannot make a second entry
    // for the last tick.
    if (!FItems.empty() && FItems.back().Tick >= tick)
        throw ERangeError("entry appended before the end of its list");
    TMidiCounterNode entry = MakePooled<TMidiCounter>(tick);
    entry->Messages.Add(MakePooled<TMidiMsg>(status, data1, data2));
    return &FItems.push_back(std::move(entry));
}

TMidiCounter *TMidiCounterColl::Add(TMidiCounterNode entry) { return &FItems.push_back(std::move(entry)); }

TMidiCounter *TMidiCounterColl::Insert(int index, TMidiCounter entry)
{
    if (index < 0 || index > Count())
        throw ERangeError("entry insert index out of range");
    return Insert(index, MakePooled<TMidiCounter>(std::move(entry)));
}

TMidiCounter *TMidiCounterColl::Insert(int index, TMidiCounterNode entry)
{
    // Index Count appends. Only the range is tested, not the tick, so the caller must pass the
    // position that keeps the order.
    if (index < 0 || index > Count())
        throw ERangeError("entry insert index out of range");
    return &FItems.insert(std::size_t(index), std::move(entry));
}

// Moves the content out of its node, so the entry gets a new address. ExtractNode hands over the
// node itself.
TMidiCounter TMidiCounterColl::Extract(int index) { return std::move(*ExtractNode(index)); }

TMidiCounterNode TMidiCounterColl::ExtractNode(int index) { return FItems.erase(CheckedIndex(index, FItems.size())); }

void TMidiCounterColl::CopyFrom(const TMidiCounterColl &src)
{
    // The list is emptied before src is read, so src must be a different list.
    FItems.clear();
    FItems.reserve(src.FItems.size());
    for (const TMidiCounter &c : src.FItems)
        Add(TMidiCounter::CreateCopy(c));
}

void TMidiCounterColl::LoadFromReader(TReader &reader)
{
    FItems.clear();
    ReadHeader(reader);
    const std::size_t count = std::size_t(StreamCount);
    // A damaged count must not reserve more than the stream can hold.
    if (count * TMidiCounter::RecordHeadBytes > reader.Remaining())
        throw EReadError("event list of " + std::to_string(count) + " entries runs past the end of the stream");
    FItems.reserve(count);
    // Worked out once, since all message records of a stream share the layout of its format.
    const TMsgRecordTail tail = TMidiMsg::RecordTail(reader.Format());
    for (std::size_t i = 0; i < count; ++i) {
        TMidiCounterNode c = MakePooled<TMidiCounter>();
        c->ReadRecord(reader, tail);
        // An equal tick is appended as a separate entry and not merged, which is how a list can
        // come to hold two entries of one tick. Only an entry out of order pays for a sorted
        // insertion.
        if (FItems.empty() || FItems.back().Tick <= c->Tick)
            FItems.push_back(std::move(c));
        else
            InsertCounterSorted(*this, std::move(c));
    }
}

void TMidiCounterColl::WriteToStream(TWriter &writer) const
{
    const_cast<TMidiCounterColl *>(this)->WriteHeaderFor(writer, FItems.size());
    for (const TMidiCounter &c : FItems)
        c.WriteToStream(writer);
}

void TMidiCounterColl::ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag)
{
    for (++cursor; cursor < lines.size();) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endTag)) {
            ++cursor;
            return;
        }
        if (LineHas(l, "<Msg=") || LineHas(l, "<Msg>")) {
            TMidiMsg m(144, 60, 0, 0);
            // The message reader must leave the cursor behind its block, because the loop goes on
            // without a step of its own.
            const int32_t tick = m.ReadText(lines, cursor);
            InsertEvent(tick, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes.get());
            continue;
        }
        ++cursor;
    }
}

void TMidiCounterColl::AddFromBuffer(const uint8_t *block, std::size_t bytes, const std::bitset<128> *filter,
                                     std::size_t count)
{
    // Dividing the size avoids the overflow that multiplying a large count by 8 could cause.
    if (count > bytes / 8)
        throw EReadError("recorded block holds " + std::to_string(bytes) + " bytes, too few for " +
                         std::to_string(count) + " events");
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t *r = block + 8 * i;
        int32_t tick;
        // Each record has eight bytes: status, two data bytes, one that is not read, and the tick
        // in the machine's byte order. Copied with memcpy because the block need not be aligned
        // for an int32_t.
        std::memcpy(&tick, r + 4, 4);
        // The filter has one bit per status from 0x80 up, so 0x93 asks bit 19. Bytes below 0x80
        // are dropped first, as the subtraction would go negative. Without a filter every record
        // goes in.
        if (filter && (r[0] < 0x80 || !filter->test(r[0] - 0x80)))
            continue;
        InsertEvent(tick, r[0], r[1], r[2]);
    }
}

int32_t TMidiCounterColl::FirstTick() const { return FItems.empty() ? NoTick : FItems.front().Tick; }

// An empty list gives 0 here but NoTick in FirstTick, so test for empty before using the two as a
// range.
int32_t TMidiCounterColl::LastTick() const { return FItems.empty() ? 0 : FItems.back().Tick; }

int TMidiCounterColl::FindTick(int32_t tick, TMidiCounter **entry, int &index)
{
    // The answers of the tick search (first entry at or after the tick),
    // found over the blocks of the storage.
    const std::size_t i = FItems.LowerBound(tick, entry);
    if (i >= FItems.size()) {
        // With -1 the index is no position: it is 0x7FFFFFFF for up to four entries and 0 for
        // more. Callers have to look at the result first.
        index = FItems.size() <= 4 ? 0x7FFFFFFF : 0;
        return -1;
    }
    // With ticks 0, 96 and 192, asking for 96 gives 1 and index 1, asking for 100 gives 2 and
    // index 2, and asking for 200 gives -1.
    index = int(i);
    return (*entry)->Tick == tick ? 1 : 2;
}

int TMidiCounterColl::MsgsAtTick(int32_t tick, TMidiList **messages)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    // The list is handed out for an exact hit only; with result 2 the entry found belongs to a
    // later tick.
    const int r = FindTick(tick, &e, index);
    *messages = r == 1 ? &e->Messages : nullptr;
    return r;
}

TMidiCounter *TMidiCounterColl::InsertEvent(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags,
                                            const TAttributeList *attributes)
{
    // Appending in tick order is the common case: no search.
    if (FItems.empty() || FItems.back().Tick < tick)
        return Add(TMidiCounter::CreateWithMsg(tick, status, data1, data2, flags, attributes));
    // So is a chord at the end.
    if (FItems.back().Tick == tick) {
        FItems.back().Messages.AddUnique(status, data1, data2, flags, attributes);
        return &FItems.back();
    }
    // From here the tick lies before the last entry, so the search decides between joining an
    // entry and inserting ahead of the next one. With entries at 0 and 96, an event at 48 gives
    // result 2 and goes in at index 1.
    TMidiCounter *e = nullptr;
    int index = 0;
    const int r = FindTick(tick, &e, index);
    if (r == -1)
        return Add(TMidiCounter::CreateWithMsg(tick, status, data1, data2, flags, attributes));
    if (r == 2)
        return Insert(index, TMidiCounter::CreateWithMsg(tick, status, data1, data2, flags, attributes));
    e->Messages.AddUnique(status, data1, data2, flags, attributes);
    return e;
}

namespace {

// The messages of from that into lacks (by their bytes) join it at its end.
void MergeMessages(TMidiCounter &into, TMidiCounter &from)
{
    // The index moves on only when a message stays behind, because extracting one brings the next
    // to the same place. Since into grows meanwhile, duplicates within from are dropped too. Flags
    // and attributes are not compared: the message already present keeps its own.
    for (int i = 0; i < from.Messages.Count();) {
        TMidiMsg *m = from.Messages.Items(i);
        bool present = false;
        for (const TMidiMsg &x : into.Messages)
            if (x.SameBytes(*m)) {
                present = true;
                break;
            }
        if (present)
            ++i;
        else
            into.Messages.Add(from.Messages.ExtractNode(i));
    }
}

// Deletes the messages of l that match; a system-exclusive message stays.
void DeleteMatchingMsgs(TMidiList &l, int status, int data1, int data2)
{
    // From the end, so that deleting does not move messages still to be tested.
    for (int i = l.Count() - 1; i >= 0; --i) {
        const TMidiMsg &m = *l.Items(i);
        if (m.Status != 0xF0 && MsgMatches(m, status, data1, data2))
            l.Delete(i);
    }
}

} // namespace

void TMidiCounterColl::MergeCounter(TMidiCounter entry)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    // The result picks the place: none later appends, a later one is pushed back, and an exact hit
    // takes over only the messages it lacks. The entry is used up in each case.
    const int r = FindTick(entry.Tick, &e, index);
    if (r == -1)
        Add(std::move(entry));
    else if (r == 2)
        Insert(index, std::move(entry));
    else
        MergeMessages(*e, entry);
}

void TMidiCounterColl::MergeCopiesFrom(const TMidiCounterColl &source)
{
    // A list merged into itself holds every message already.
    if (source.Empty() || &source == this)
        return;
    // Both lists run in tick order: one walk over both puts each copy where
    // MergeCounter would, without a search and an insertion per entry.
    auto next = source.begin();
    const auto end = source.end();
    auto put = [this](TMidiCounter copy) {
        if (!FItems.empty() && FItems.back().Tick == copy.Tick)
            MergeMessages(FItems.back(), copy);
        else
            FItems.push_back(MakePooled<TMidiCounter>(std::move(copy)));
    };
    // Drain passes out the present nodes one by one while the list is filled again behind them.
    // Entries 0 and 96 merged with source ticks 48 and 96: 0 goes back, then for node 96 the copy
    // of 48 goes in first, 96 follows, and the source's 96 is merged into it.
    FItems.Drain([&](TMidiCounterNode node) {
        while (next != end && next->Tick < node->Tick)
            put(TMidiCounter::CreateCopy(*next++));
        FItems.push_back(std::move(node));
        while (next != end && next->Tick == FItems.back().Tick) {
            TMidiCounter copy = TMidiCounter::CreateCopy(*next++);
            MergeMessages(FItems.back(), copy);
        }
    });
    // What is left lies after the last entry, or is the whole source if the list was empty.
    while (next != end)
        put(TMidiCounter::CreateCopy(*next++));
}

void TMidiCounterColl::InsertEvents(std::vector<TNewEvent> events)
{
    // Events of different ticks meet different entries, so only the order
    // within a tick counts.  A list with two entries of one tick (an old
    // file may hold them) leaves the choice of entry to InsertEvent.
    const bool twoOfOneTick = std::adjacent_find(begin(), end(), [](const TMidiCounter &a, const TMidiCounter &b) {
                                  return a.Tick == b.Tick;
                              }) != end();
    if (twoOfOneTick) {
        for (const TNewEvent &e : events)
            InsertEvent(e.Tick, e.Status, e.Data1, e.Data2, e.Flags, e.Attributes);
        return;
    }
    auto earlier = [](const TNewEvent &a, const TNewEvent &b) { return a.Tick < b.Tick; };
    // The sort must be stable: events of one tick are offered to AddUnique in the order in which
    // the caller gave them.
    if (!std::is_sorted(events.begin(), events.end(), earlier))
        std::stable_sort(events.begin(), events.end(), earlier);
    auto next = events.cbegin();
    const auto last = events.cend();
    // The events of the tick into the entry last put in the list, made
    // when the list has none of the tick.
    auto put = [&](int32_t tick) {
        // The tick is a copy on purpose, as callers pass next->Tick and next moves here. At least
        // one event is consumed by such a call, which lets the loops around it end.
        for (; next != last && next->Tick == tick; ++next) {
            if (FItems.empty() || FItems.back().Tick != tick)
                FItems.push_back(MakePooled<TMidiCounter>(TMidiCounter(tick)));
            FItems.back().Messages.AddUnique(next->Status, next->Data1, next->Data2, next->Flags, next->Attributes);
        }
    };
    // The entries before the first event stay where they are; those after
    // the last one only move back into the list.
    if (events.empty())
        return;
    // Starts at the first entry not before the first event. With entries 0, 96, 192 and events 96
    // and 120, entry 0 is untouched, 96 goes back and takes its event, and 120 gets a new entry
    // before 192 returns.
    FItems.DrainFrom(FItems.LowerBound(events.front().Tick), [&](TMidiCounterNode node) {
        if (next == last) {
            FItems.push_back(std::move(node));
            return;
        }
        while (next != last && next->Tick < node->Tick)
            put(next->Tick);
        FItems.push_back(std::move(node));
        put(FItems.back().Tick);
    });
    while (next != last)
        put(next->Tick);
}

void TMidiCounterColl::DeleteTick(int32_t tick)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    // Removes the first entry of the tick with all its messages, system-exclusive ones included;
    // without an exact hit nothing happens.
    if (FindTick(tick, &e, index) == 1)
        Delete(index);
}

void TMidiCounterColl::DeleteMsgsAtTick(int32_t tick, int status, int data1, int data2)
{
    // Every entry of the tick: a list read from an old file may hold two,
    // and a caller that deletes until a search finds nothing more would
    // never end if a match in the second one stayed.
    for (int index = FirstAtOrAfter(tick); index < Count() && Items(index)->Tick == tick;) {
        TMidiList &l = Items(index)->Messages;
        DeleteMatchingMsgs(l, status, data1, data2);
        // After a deletion the next entry has moved to this index, so the index advances only past
        // an entry that stays.
        if (l.Empty())
            Delete(index);
        else
            ++index;
    }
}

void TMidiCounterColl::DeleteMatchingAtTick(int32_t tick, int status, int data1, int data2)
{
    // Looks at every entry and does not depend on the order.
    for (int k = Count() - 1; k >= 0; --k) {
        TMidiCounter &c = FItems[std::size_t(k)];
        if (c.Tick == tick)
            DeleteMatchingMsgs(c.Messages, status, data1, data2);
    }
    // Drops every empty entry of the list, not just those of this tick. DeleteMsgsAtTick touches
    // its own tick alone.
    RemoveEmptyTicks();
}

void TMidiCounterColl::RemoveEmptyTicks()
{
    FItems.erase_if([](const TMidiCounter &c) { return c.Messages.Empty(); });
}

void TMidiCounterColl::CopyRangeByStatusTo(int32_t from, int32_t to, const std::array<uint8_t, 256> &statusTable,
                                           TMidiCounterColl &dest) const
{
    for (const TMidiCounter &c : FItems) {
        // The end is exclusive, and the copies count from the start: with from 480, an entry at
        // 960 arrives at 480.
        if (c.Tick < from || c.Tick >= to)
            continue;
        TMidiCounter copy(CheckedSub(c.Tick, from));
        // The table is indexed by the whole status byte, channel included, so 0x90 and 0x91 are
        // chosen separately.
        for (const TMidiMsg &m : c.Messages)
            if (statusTable[m.Status])
                copy.Messages.Add(TMidiMsg::CreateCopy(m));
        // An entry whose messages were all filtered out is not passed on.
        if (!copy.Messages.Empty())
            dest.Add(std::move(copy));
    }
}

void TMidiCounterColl::ShiftTicksFrom(int32_t from, int32_t delta) { ShiftCounterTicksFrom(*this, from, delta); }

void TMidiCounterColl::PullTicksAfter(int32_t after, int32_t delta) { PullCounterTicksAfter(*this, after, delta); }

void TMidiCounterColl::PasteRepeated(int32_t start, int32_t step, const TMidiCounterColl &source, uint16_t count)
{
    // Pasting a list into itself needs a snapshot, since MergeCounter changes the entries while
    // they are walked.
    TMidiCounterColl own;
    const TMidiCounterColl *src = &source;
    if (src == this) {
        own.CopyFrom(source);
        src = &own;
    }
    for (int i = 0; i < count; ++i) {
        // The offset is added to the source's own ticks. Start 1920 and step 480 with three
        // repeats give offsets 1920, 2400 and 2880.
        const int32_t offset = CheckedAdd(start, CheckedMul(int32_t(i), step));
        for (const TMidiCounter &c : src->FItems) {
            TMidiCounter copy = TMidiCounter::CreateCopy(c);
            copy.Tick = CheckedAdd(copy.Tick, offset);
            // Merging and not appending lets repeats overlap each other or existing entries
            // without doubling equal messages.
            MergeCounter(std::move(copy));
        }
    }
}

void TMidiCounterColl::AppendCopiesFrom(const TMidiCounterColl &source)
{
    // Appending to the list being walked would change it under the loop, so a copy serves as the
    // source.
    if (&source == this) {
        TMidiCounterColl own;
        own.CopyFrom(source);
        AppendCopiesFrom(own);
        return;
    }
    // Copies go to the end without sorting or merging, so the order holds only if the source does
    // not start before the last tick here.
    for (const TMidiCounter &c : source.FItems)
        Add(TMidiCounter::CreateCopy(c));
}

void TMidiCounterColl::ScaleAllTicks(double factor) { ScaleCounterTicks(*this, factor); }

int TMidiCounterColl::CountNoteChannels() const
{
    // One bit per channel, taken from the low half of the status: 0x93 sets bit 3. Note-offs
    // count, but a note-on with velocity 0 does not.
    std::bitset<16> seen;
    for (const TMidiCounter &c : FItems)
        for (const TMidiMsg &m : c.Messages)
            if ((m.Status >= 0x80 && m.Status <= 0x8F) || (m.Status >= 0x90 && m.Status <= 0x9F && m.Data2 > 0))
                seen.set(m.Status & 0x0F);
    return int(seen.count());
}

int TMidiCounterColl::CountChannels() const
{
    std::bitset<16> seen;
    for (const TMidiCounter &c : FItems)
        for (const TMidiMsg &m : c.Messages) {
            const int ch = m.GetChannel();
            // The range test keeps out messages without a channel number, for which bitset::set
            // would throw.
            if (ch >= 0 && ch <= 15)
                seen.set(std::size_t(ch));
        }
    return int(seen.count());
}

bool TMidiCounterColl::HasVelocitySignature() const
{
    // True only if all note-ons have a second data byte from 91 to 100, all other messages one
    // from 1 to 30, and both sorts occur. One value outside ends the test, and an empty list gives
    // false.
    bool anyOn = false, anyOther = false;
    for (const TMidiCounter &c : FItems)
        for (const TMidiMsg &m : c.Messages) {
            if (m.EventKind() == 0x90) {
                anyOn = true;
                if (m.Data2 < 91 || m.Data2 > 100)
                    return false;
            } else {
                anyOther = true;
                if (m.Data2 < 1 || m.Data2 > 30)
                    return false;
            }
        }
    return anyOn && anyOther;
}

void TMidiCounterColl::NormalizeNoteStatus()
{
    // Whatever is not a note-on becomes a note-off, controllers included, and the channel is lost.
    // This suits only lists that hold nothing but notes.
    for (TMidiCounter &c : FItems)
        for (TMidiMsg &m : c.Messages)
            m.Status = m.EventKind() == 0x90 ? 0x90 : 0x80;
}

// ---------------------------------------------------------------- searches

int TMidiCounterColl::LastIndexAtOrBefore(int32_t t)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    const int r = FindTick(t, &e, index);
    if (r == 1) {
        // The halving may hit any entry of the tick; walk to the last.
        while (index + 1 < Count() && FItems[std::size_t(index) + 1].Tick == t)
            ++index;
        return index;
    }
    // The hit is the first later entry, so the one before it is wanted. With ticks 0, 96 and 192,
    // asking for 100 finds index 2 and gives 1; a tick before the first entry gives -1.
    if (r == 2)
        return index - 1;
    // No entry at or after the tick means that the last one lies before it. An empty list gives -1
    // here as well, which callers take as nothing to search.
    return Count() - 1;
}

namespace {

int NotFound(int32_t &tick, TMidiMsg **msg)
{
    // Both outputs are reset, so no tick or pointer of an earlier search survives a miss. The
    // message output may be null.
    tick = NoTick;
    if (msg)
        *msg = nullptr;
    return -1;
}

int Found(const TMidiCounter &c, TMidiMsg *m, int32_t &tick, TMidiMsg **msg)
{
    tick = c.Tick;
    if (msg)
        *msg = m;
    return 1;
}

// Goes through CheckedAdd, because a plain t + 1 would overflow at INT32_MAX.
int32_t Next(int32_t t) { return CheckedAdd(t, int32_t(1)); }

} // namespace

int TMidiCounterColl::FindMsgForward(int status, int data1, int data2, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    // The start is inclusive: messages at t itself are searched, and without an exact hit the walk
    // begins at the next entry.
    if (FindTick(t, &e, index) == -1)
        return NotFound(tick, msg);
    for (std::size_t i = std::size_t(index); i < FItems.size(); ++i) {
        int k = 0;
        TMidiMsg *m = nullptr;
        if (FItems[i].Messages.FindMsg(status, data1, data2, k, &m) == 1)
            return Found(FItems[i], m, tick, msg);
    }
    return NotFound(tick, msg);
}

int TMidiCounterColl::FindMsgBackward(int status, int data1, int data2, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    // Entries are visited from late to early, but each one's messages are searched by the same
    // FindMsg call as in the forward search.
    for (int i = LastIndexAtOrBefore(t); i >= 0; --i) {
        int k = 0;
        TMidiMsg *m = nullptr;
        if (FItems[std::size_t(i)].Messages.FindMsg(status, data1, data2, k, &m) == 1)
            return Found(FItems[std::size_t(i)], m, tick, msg);
    }
    return NotFound(tick, msg);
}

int TMidiCounterColl::FindMsgFrom(int kind, int key, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    if (FindTick(t, &e, index) == -1)
        return NotFound(tick, msg);
    // Counts the messages passed in the current entry and starts again with each entry. When the
    // search stops, it is the index of the match, through which the message is fetched again
    // without const.
    int hit = 0;
    const std::size_t i = FItems.FindForward(std::size_t(index), [&](const TMidiCounter &c) {
        hit = 0;
        for (const TMidiMsg &m : c.Messages) {
            // Key -1 and kind 0 leave that part open. The kind is compared with EventKind, unlike
            // the exact status in FindMsgBackFrom.
            if ((key == -1 || m.Data1 == key) && (kind == 0 || m.EventKind() == kind))
                return true;
            ++hit;
        }
        return false;
    });
    if (i == TCounterBlocks::NotFound)
        return NotFound(tick, msg);
    TMidiCounter &entry = FItems[i];
    return Found(entry, entry.Messages.Items(hit), tick, msg);
}

int TMidiCounterColl::FindMsgFromUpTo(int kind, int key, int32_t t, int32_t last, int32_t &tick, TMidiMsg **msg)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    if (FindTick(t, &e, index) == -1)
        return NotFound(tick, msg);
    int hit = -1;
    const std::size_t i = FItems.FindForward(std::size_t(index), [&](const TMidiCounter &c) {
        hit = -1;
        // Answering true beyond the last tick only stops the walk early. As hit is still -1, the
        // test below reports a miss. An entry exactly at last is still searched.
        if (c.Tick > last)
            return true;
        int k = 0;
        for (const TMidiMsg &m : c.Messages) {
            if ((key == -1 || m.Data1 == key) && (kind == 0 || m.EventKind() == kind)) {
                hit = k;
                return true;
            }
            ++k;
        }
        return false;
    });
    if (i == TCounterBlocks::NotFound || hit < 0)
        return NotFound(tick, msg);
    TMidiCounter &entry = FItems[i];
    return Found(entry, entry.Messages.Items(hit), tick, msg);
}

std::vector<TMidiCounterColl::TNoteOffLink> TMidiCounterColl::NoteOffsOfNoteOns()
{
    constexpr uint8_t NoteOnKind = 0x90;
    constexpr uint8_t NoteOffKind = 0x80;
    std::vector<TMidiCounter *> entries;
    entries.reserve(FItems.size());
    for (TMidiCounter &c : FItems)
        entries.push_back(&c);
    // Walked from the end: next holds, per key, the first note-off after the
    // ticks walked so far.  Entries of one tick answer their note-ons
    // before their own note-offs count, as a search from the next tick would.
    std::array<TNoteOffLink, 256> next{};
    // One link per note-on, gathered from the end and reversed below into list order. For one key
    // with on at 0, off and on at 96 and off at 192, the walk gathers 192 and then 96, and the
    // result is 96, 192.
    std::vector<TNoteOffLink> links;
    links.reserve(entries.size());
    std::size_t i = entries.size();
    while (i > 0) {
        const int32_t t = entries[i - 1]->Tick;
        std::size_t first = i - 1;
        // Takes in all entries of this tick, so that the two passes below treat them as one.
        while (first > 0 && entries[first - 1]->Tick == t)
            --first;
        for (std::size_t k = i; k-- > first;) {
            TMidiList &messages = entries[k]->Messages;
            for (int j = messages.Count(); j-- > 0;)
                if (messages.Items(j)->EventKind() == NoteOnKind)
                    links.push_back(t == INT32_MAX ? TNoteOffLink{} : next[messages.Items(j)->Data1]);
        }
        // Runs after the note-ons of the tick have been answered. Going backwards, the earliest
        // note-off of a key is written last and so is the one that stays.
        for (std::size_t k = i; k-- > first;) {
            TMidiList &messages = entries[k]->Messages;
            for (int j = messages.Count(); j-- > 0;)
                if (TMidiMsg *m = messages.Items(j); m->EventKind() == NoteOffKind)
                    next[m->Data1] = {t, m};
        }
        i = first;
    }
    std::reverse(links.begin(), links.end());
    return links;
}

int TMidiCounterColl::FindMsgBackFrom(int status, int key, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    // Starts at the last entry of the tick, so an entry doubled in an old file is not passed over.
    const int last = LastIndexAtOrBefore(t);
    if (last < 0)
        return NotFound(tick, msg);
    int hit = 0;
    const std::size_t i = FItems.FindBackward(std::size_t(last), [&](const TMidiCounter &c) {
        hit = 0;
        for (const TMidiMsg &m : c.Messages) {
            // Compares the whole status byte: 0x90 does not find 0x91. Within an entry the first
            // match from the front is reported.
            if ((key == -1 || m.Data1 == key) && (status == 0 || m.Status == status))
                return true;
            ++hit;
        }
        return false;
    });
    if (i == TCounterBlocks::NotFound)
        return NotFound(tick, msg);
    TMidiCounter &entry = FItems[i];
    return Found(entry, entry.Messages.Items(hit), tick, msg);
}

int TMidiCounterColl::FindFlaggedNoteOffAfter(int32_t t, int32_t &tick, TMidiMsg **msg)
{
    // Only later ticks are searched, and INT32_MAX has none; t + 1 below would overflow.
    if (t == INT32_MAX)
        return NotFound(tick, msg);
    TMidiCounter *e = nullptr;
    int index = 0;
    if (FindTick(t + 1, &e, index) == -1)
        return NotFound(tick, msg);
    for (std::size_t i = std::size_t(index); i < FItems.size(); ++i)
        for (TMidiMsg &m : FItems[i].Messages)
            if (m.Status == 0x80 && m.HasFlag(12, true))
                return Found(FItems[i], &m, tick, msg);
    return NotFound(tick, msg);
}

int TMidiCounterColl::FindMsgTickAndNoteOff(const TMidiMsg *msg, int32_t &onTick, int32_t &offTick)
{
    onTick = offTick = NoTick;
    for (const TMidiCounter &c : FItems) {
        if (c.Messages.IndexOfMsg(msg) < 0)
            continue;
        onTick = c.Tick;
        TMidiMsg *off = nullptr;
        // The search includes the message's own tick, so a note-off of the key there counts. The
        // result is that of the note-off search: onTick stays set even when no note-off follows
        // and -1 is returned.
        return FindMsgForward(0x80, msg->Data1, -1, c.Tick, offTick, &off);
    }
    return -1;
}

int TMidiCounterColl::FindNoteAtTick(int32_t t, int key, int32_t &onTick, TMidiMsg **on, int32_t &offTick,
                                     TMidiMsg **off)
{
    offTick = NoTick;
    if (off)
        *off = nullptr;
    TMidiMsg *m = nullptr;
    int32_t mt = 0;
    // Status 0 takes the latest entry with any message of this key at or before t. What that
    // message is decides between a sounding note and one that has just ended.
    if (FindMsgBackFrom(0, key, t, mt, &m) != 1)
        return NotFound(onTick, on);
    if (m->EventKind() == 0x90) {
        TMidiMsg *n = nullptr;
        int32_t nt = 0;
        // The note counts only if the next message of the key after t is its note-off. With on at
        // 0 and off at 96, t = 48 gives 0 and 96.
        if (FindMsgFrom(0, key, Next(t), nt, &n) == 1 && n->EventKind() == 0x80) {
            onTick = mt;
            if (on)
                *on = m;
            offTick = nt;
            if (off)
                *off = n;
            return 1;
        }
        return NotFound(onTick, on);
    }
    // A note ending exactly at t is still found: with on at 0 and off at 96, t = 96 looks back
    // from 95 and gives both, while t = 100 finds nothing.
    if (mt == t) {
        // Nothing lies before the smallest tick, and t - 1 would overflow.
        if (t == INT32_MIN)
            return NotFound(onTick, on);
        const int r = FindMsgBackFrom(0x90, key, t - 1, onTick, on);
        if (r == 1) {
            offTick = mt;
            if (off)
                *off = m;
        }
        return r;
    }
    return NotFound(onTick, on);
}

int TMidiCounterColl::FindNoteStartingAt(int32_t t, int key, int32_t &onTick, TMidiMsg **on, int32_t &offTick,
                                         TMidiMsg **off)
{
    // The backward search may answer with an earlier note, hence the tick comparison. In that case
    // the outputs it filled are cleared again.
    if (FindMsgBackFrom(0x90, key, t, onTick, on) != 1 || onTick != t) {
        NotFound(offTick, off);
        return NotFound(onTick, on);
    }
    // A result of -1 here means that the note has no later note-off; onTick and on are still valid
    // then.
    return FindMsgFrom(0x80, key, Next(t), offTick, off);
}

int TMidiCounterColl::FindNextNote(int32_t t, int key, int32_t &onTick, TMidiMsg **on, int32_t &offTick, TMidiMsg **off)
{
    // Looks strictly after t, so passing the last onTick back in steps from note to note.
    if (FindMsgFrom(0x90, key, Next(t), onTick, on) != 1) {
        NotFound(offTick, off);
        return -1;
    }
    return FindMsgFrom(0x80, key, Next(onTick), offTick, off);
}

int TMidiCounterColl::CountNoteOnsInRange(int32_t after, int32_t upTo, int key)
{
    int n = 0;
    int32_t from = Next(after);
    int32_t tick = 0;
    TMidiMsg *m = nullptr;
    // Counts ticks, not messages, because the search resumes one tick later: two matching note-ons
    // at one tick count once. After 0 up to 192, with note-ons at 0, 96 and 192, gives 2.
    while (FindMsgFrom(0x90, key, from, tick, &m) == 1 && tick <= upTo) {
        ++n;
        // The step below would overflow at the largest tick.
        if (tick == INT32_MAX)
            break;
        from = tick + 1;
    }
    return n;
}

bool TMidiCounterColl::HasEventFromBefore(int32_t t, int32_t limit)
{
    int32_t tick = 0;
    TMidiMsg *m = nullptr;
    if (FindMsgForward(-1, -1, -1, t, tick, &m) != 1)
        return false;
    // Only the first message from t on is judged. A note-on must lie before the limit, while any
    // other kind counts however late it comes.
    return m->EventKind() != 0x90 || tick < limit;
}

int TMidiCounterColl::FindControllerBefore(int controller, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    return FindMsgBackward(0xB0, controller, -1, t, tick, msg);
}

int FirstNonEmptyTickFrom(TMidiCounterColl &list, int32_t &tick, int &index)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TMidiCounter *c = list.Items(i);
        // The tick is both input and output: it gives the start and is replaced by the entry's
        // tick, or by NoTick if there is none.
        if (c->Tick >= tick && !c->Messages.Empty()) {
            tick = c->Tick;
            index = i;
            return 1;
        }
    }
    tick = NoTick;
    index = -1;
    return -1;
}

int FindMsgAtExactTick(TMidiCounterColl &list, int32_t tick, int status, int data1, int data2, TMidiMsg **msg)
{
    if (msg)
        *msg = nullptr;
    TMidiCounter *e = nullptr;
    int index = 0;
    if (list.FindTick(tick, &e, index) != 1)
        return -1;
    // The halving may land on any entry of the tick.
    while (index > 0 && list.Items(index - 1)->Tick == tick)
        --index;
    for (int i = index; i < list.Count() && list.Items(i)->Tick == tick; ++i)
        for (TMidiMsg &m : list.Items(i)->Messages) {
            if (m.Status != status)
                continue;
            // With data1 at -1 data2 is ignored too; with data2 at -1 only data1 has to agree.
            if ((m.Data1 == data1 && m.Data2 == data2) || data1 == -1 || (m.Data1 == data1 && data2 == -1)) {
                if (msg)
                    *msg = &m;
                return 1;
            }
        }
    return -1;
}

TProgramScan ScanProgramAndControllers(const TMidiCounterColl &list, int32_t tick, int controller)
{
    TProgramScan s;
    for (const TMidiCounter &c : list) {
        if (c.Tick > tick)
            break;
        for (const TMidiMsg &m : c.Messages) {
            if (m.Status == 0xC0)
                s.Program = true;
            else if (m.Status == 0xB0 && m.Data1 == controller)
                s.Controller = true;
            else if (m.Status == 0xB0 && m.Data1 == 121)
                s.Reset = true;
        }
    }
    return s;
}

TBankAndProgram FindBankAndProgramAt(const TMidiCounterColl &list, int32_t tick)
{
    TBankAndProgram r;
    bool haveProgram = false;
    // A bank selection belongs to the program change after it. The first bank or program message
    // after a program change therefore drops the old bank, while the second half of a new pair
    // keeps the first. The bank ticks are left as they were, so test the pointers first.
    auto forgetBank = [&] {
        if (haveProgram) {
            r.Msb = nullptr;
            r.Lsb = nullptr;
            haveProgram = false;
        }
    };
    for (const TMidiCounter &c : list) {
        if (c.Tick > tick)
            break;
        for (const TMidiMsg &m : c.Messages) {
            if (m.Status == 0xC0) {
                forgetBank();
                r.Program = &m;
                r.ProgramTick = c.Tick;
                haveProgram = true;
            } else if (m.Status == 0xB0 && (m.Data1 == 0 || m.Data1 == 32)) {
                // Bank 0 and 32 followed by a program keep all three. A later controller 0 alone
                // clears both halves and sets the new Msb, with the earlier program still
                // reported.
                forgetBank();
                if (m.Data1 == 0) {
                    r.Msb = &m;
                    r.MsbTick = c.Tick;
                } else {
                    r.Lsb = &m;
                    r.LsbTick = c.Tick;
                }
            }
        }
    }
    return r;
}

// ---------------------------------------------------------------- kinds

std::unique_ptr<TCtrlCounterColl> TCtrlCounterColl::CreateCopy(const TCtrlCounterColl &src)
{
    auto l = std::make_unique<TCtrlCounterColl>();
    // Copies entries and messages, so the new list shares no node with its source.
    l->CopyFrom(src);
    return l;
}

std::unique_ptr<TCtrlCounterColl> TCtrlCounterColl::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TCtrlCounterColl>();
    l->LoadFromReader(reader);
    return l;
}
