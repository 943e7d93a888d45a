/*
 * Answers searches for one key of a note list by visiting just the entries that hold a message
 * with that data byte 1. TKeyTicks::Of builds a vector in tick order for each key; a search finds
 * its place there by bisection and then reads the messages from the list's own entries.
 * InsertEvent and DeleteMsgsAtTick change the list first and then have Refresh read the touched
 * entry again. With FPlain set, or for a key outside 0..255, the searches go to the list itself.
 */
#include "song/TNoteKeyIndex.h"

#include "base/Ticks.h"
#include "song/TMidiList.h"

#include <algorithm>
#include <array>

namespace {

constexpr int KeyCount = 256;

int NotFound(int32_t &tick, TMidiMsg **msg)
{
    tick = NoTick;
    if (msg)
        *msg = nullptr;
    return -1;
}

int Found(int32_t at, TMidiMsg &m, int32_t &tick, TMidiMsg **msg)
{
    tick = at;
    if (msg)
        *msg = &m;
    return 1;
}

auto TickBelow = [](const auto &e, int32_t t) { return e.Tick < t; };

TMidiCounter *EntryAt(TMidiCounterColl &list, int32_t tick)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    return list.FindTick(tick, &entry, index) == 1 ? entry : nullptr;
}

constexpr uint8_t NoteOffKind = 0x80;

} // namespace

int8_t KeySoundingAfter(int8_t before, const TMidiMsg &m)
{
    // A note-on with velocity 0 counts as a note-off here. Once a note-on has given 1, later
    // messages of the tick cannot take it back: off then on and on then off both end at 1, while
    // an off alone gives -1.
    const uint8_t kind = m.EventKind();
    if (kind != 0x90 && kind != 0x80)
        return before;
    if (kind == 0x90 && m.Data2 > 0)
        return 1;
    return before == 1 ? before : -1;
}

// ---------------------------------------------------------------- the snapshot

TNoteKeyIndex::TKeyTicks TNoteKeyIndex::TKeyTicks::Of(TMidiCounterColl &list)
{
    TKeyTicks ticks;
    // Counted first so that each vector is reserved once. The count is an upper bound, since
    // several messages of a key in one entry share one element.
    std::array<std::size_t, KeyCount> messages{};
    for (const TMidiCounter &entry : list)
        for (const TMidiMsg &m : entry.Messages)
            ++messages[m.Data1];
    for (int key = 0; key < KeyCount; ++key)
        ticks.FKeys[std::size_t(key)].reserve(messages[std::size_t(key)]);
    for (TMidiCounter &entry : list)
        for (const TMidiMsg &m : entry.Messages) {
            TEntries &entries = ticks.FKeys[m.Data1];
            // The entries are read in turn, so a message of the current entry can only belong to
            // the key's last element. FirstKind is fixed when the element is made, while Sounding
            // is folded on by each further message of the key.
            if (entries.empty() || entries.back().Entry != &entry)
                entries.push_back({entry.Tick, 0, m.EventKind(), &entry});
            entries.back().Sounding = KeySoundingAfter(entries.back().Sounding, m);
        }
    return ticks;
}

bool TNoteKeyIndex::TKeyTicks::IsNoteRangeFree(const TNoteMsg &note) const
{
    const TEntries &entries = FKeys[note.Key];
    // In 64 bits, because start plus length may pass the 32-bit range.
    const int64_t end = int64_t(note.Start) + note.Length;
    const auto first = std::lower_bound(entries.begin(), entries.end(), note.Start, TickBelow);
    // The last note event of the key before the start tells whether a note
    // still sounds into the range.
    for (auto e = first; e != entries.begin();) {
        --e;
        if (e->Sounding == 1)
            return false;
        // An element of 0, such as one with key pressure alone, says nothing about a note, so the
        // walk goes on past it.
        if (e->Sounding == -1)
            break;
    }
    // Both ends belong to the range: with start 480 and length 240, a message of the key at 720
    // makes it taken and one at 721 leaves it free. The first element is enough to look at, as the
    // others lie later.
    return first == entries.end() || first->Tick > end;
}

bool TNoteKeyIndex::TKeyTicks::InsertLeavesNeighbours(const TNoteMsg &note) const
{
    const TEntries &entries = FKeys[note.Key];
    const int64_t end = int64_t(note.Start) + note.Length;
    const auto first = std::lower_bound(entries.begin(), entries.end(), note.Start, TickBelow);
    // Having no element before the note is fine. The kind is compared without the velocity, so a
    // note-on with velocity 0 does not pass for a note-off here, unlike in KeySoundingAfter.
    if (first != entries.begin() && std::prev(first)->FirstKind != NoteOffKind)
        return false;
    const auto after = std::find_if(first, entries.end(), [&](const TKeyEntry &e) { return e.Tick > end; });
    return after == entries.end() || after->FirstKind != NoteOffKind;
}

// ---------------------------------------------------------------- the index

TNoteKeyIndex::TNoteKeyIndex(TMidiCounterColl &list) : FList(&list), FTicks(TKeyTicks::Of(list))
{
    const TMidiCounter *previous = nullptr;
    for (const TMidiCounter &entry : list) {
        // Comparing neighbours is enough in a list ordered by tick. One shared tick rules the
        // index out, because ElementAt and Refresh reach a single element per key and tick and
        // would miss the second entry.
        if (previous && previous->Tick == entry.Tick) {
            FPlain = true;
            break;
        }
        previous = &entry;
    }
}

// InsertEvent does not update FTicks while FPlain is set, so the snapshot is then read afresh from
// the list.
TNoteKeyIndex::TKeyTicks TNoteKeyIndex::Snapshot() const { return FPlain ? TKeyTicks::Of(*FList) : FTicks; }

bool TNoteKeyIndex::Indexed(int key) const { return !FPlain && key >= 0 && key < KeyCount; }

TNoteKeyIndex::TKeyTicks::TEntries::iterator TNoteKeyIndex::ElementAt(uint8_t key, int32_t tick)
{
    TKeyTicks::TEntries &entries = FTicks.FKeys[key];
    const auto at = std::lower_bound(entries.begin(), entries.end(), tick, TickBelow);
    return at != entries.end() && at->Tick == tick ? at : entries.end();
}

template <class Match>
int TNoteKeyIndex::FindForwardFrom(int key, int32_t t, Match &&match, int32_t &tick, TMidiMsg **msg)
{
    const TKeyTicks::TEntries &entries = FTicks.FKeys[std::size_t(key)];
    // The entry may hold messages of other keys as well, so match has to test the key itself.
    for (auto e = std::lower_bound(entries.begin(), entries.end(), t, TickBelow); e != entries.end(); ++e)
        for (TMidiMsg &m : e->Entry->Messages)
            if (match(m))
                return Found(e->Tick, m, tick, msg);
    return NotFound(tick, msg);
}

int TNoteKeyIndex::FindMsgFrom(int kind, int key, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    if (!Indexed(key))
        return FList->FindMsgFrom(kind, key, t, tick, msg);
    return FindForwardFrom(
        key, t, [&](const TMidiMsg &m) { return m.Data1 == key && (kind == 0 || m.EventKind() == kind); }, tick, msg);
}

int TNoteKeyIndex::FindMsgForward(int status, int data1, int data2, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    if (!Indexed(data1))
        return FList->FindMsgForward(status, data1, data2, t, tick, msg);
    return FindForwardFrom(
        data1, t, [&](const TMidiMsg &m) { return MsgMatches(m, status, data1, data2); }, tick, msg);
}

int TNoteKeyIndex::FindMsgBackFrom(int status, int key, int32_t t, int32_t &tick, TMidiMsg **msg)
{
    if (!Indexed(key))
        return FList->FindMsgBackFrom(status, key, t, tick, msg);
    const TKeyTicks::TEntries &entries = FTicks.FKeys[std::size_t(key)];
    // The first element after t, so that an entry at t itself is still searched.
    const auto after =
        std::upper_bound(entries.begin(), entries.end(), t, [](int32_t v, const TKeyEntry &e) { return v < e.Tick; });
    // Each entry from its first message, as the list's backward walk reads.
    for (auto e = after; e != entries.begin();) {
        --e;
        for (TMidiMsg &m : e->Entry->Messages)
            if (m.Data1 == key && (status == 0 || m.Status == status))
                return Found(e->Tick, m, tick, msg);
    }
    return NotFound(tick, msg);
}

void TNoteKeyIndex::InsertEvent(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags,
                                const TAttributeList *attributes)
{
    TMidiCounter *entry = FList->InsertEvent(tick, status, data1, data2, flags, attributes);
    if (!FPlain)
        Refresh(data1, tick, entry);
}

void TNoteKeyIndex::DeleteMsgsAtTick(int32_t tick, int status, int data1, int data2)
{
    auto deleted = [&](const TMidiMsg &m) { return m.Status != 0xF0 && MsgMatches(m, status, data1, data2); };
    if (Indexed(data1)) {
        const auto at = ElementAt(uint8_t(data1), tick);
        if (at == FTicks.FKeys[std::size_t(data1)].end()) {
            FList->DeleteMsgsAtTick(tick, status, data1, data2);
            return;
        }
        // Only the key's messages go, so only an entry of nothing else
        // goes with them.
        TMidiCounter *entry = at->Entry;
        // Worked out before the deletion, because the entry's pointer must not be read once the
        // list has removed the entry.
        const bool emptied = std::all_of(entry->Messages.begin(), entry->Messages.end(), deleted);
        FList->DeleteMsgsAtTick(tick, status, data1, data2);
        Refresh(uint8_t(data1), tick, emptied ? nullptr : entry);
        return;
    }
    // The keys that lose a message, read from every entry of the tick as
    // the list deletes from each (an indexed list has one).
    std::vector<uint8_t> keys;
    for (int i = FPlain ? FList->Count() : FList->FirstAtOrAfter(tick);
         i < FList->Count() && FList->Items(i)->Tick == tick; ++i)
        for (const TMidiMsg &m : FList->Items(i)->Messages)
            if (deleted(m) && std::find(keys.begin(), keys.end(), m.Data1) == keys.end())
                keys.push_back(m.Data1);
    FList->DeleteMsgsAtTick(tick, status, data1, data2);
    if (keys.empty())
        return;
    // Looked up after the deletion, which may have removed the entry; with none left, Refresh
    // drops the elements of these keys.
    TMidiCounter *entry = EntryAt(*FList, tick);
    for (const uint8_t key : keys)
        Refresh(key, tick, entry);
}

// Folds the key's state anew from 0, since a deleted message cannot be taken back out of the old
// value. The element is then replaced, inserted at its sorted place or erased; a key neither
// present nor listed changes nothing.
void TNoteKeyIndex::Refresh(uint8_t key, int32_t tick, TMidiCounter *entry)
{
    bool present = false;
    int8_t sounding = 0;
    uint8_t firstKind = 0;
    if (entry)
        for (const TMidiMsg &m : entry->Messages)
            if (m.Data1 == key) {
                if (!present)
                    firstKind = m.EventKind();
                present = true;
                sounding = KeySoundingAfter(sounding, m);
            }
    TKeyTicks::TEntries &entries = FTicks.FKeys[key];
    const auto at = std::lower_bound(entries.begin(), entries.end(), tick, TickBelow);
    const bool listed = at != entries.end() && at->Tick == tick;
    if (present && listed)
        *at = {tick, sounding, firstKind, entry};
    else if (present)
        entries.insert(at, {tick, sounding, firstKind, entry});
    else if (listed)
        entries.erase(at);
}
