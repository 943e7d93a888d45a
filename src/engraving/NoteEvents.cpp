#include "engraving/NoteEvents.h"

#include <algorithm>
#include <array>

namespace {

const TMidiCounter &Entry(const TMidiCounterColl &list, int i) { return *list.Items(i); }

bool IsNoteOnOf(const TMidiMsg &m, uint8_t key) { return NoteKindOf(m) == NoteOnKind && m.Data1 == key; }

} // namespace

int FirstEntryAtOrAfter(const TMidiCounterColl &list, int32_t tick) { return list.FirstAtOrAfter(tick); }

void TEntryWindow::Assign(const TMidiCounterColl &list, int first, int last)
{
    FList = &list;
    FFirst = std::max(first, 0);
    FLast = std::min(std::max(last, FFirst), list.Count());
    FEntries.clear();
    const std::size_t count = std::size_t(FLast - FFirst);
    list.VisitFrom(FFirst, [&](const TMidiCounter &entry) {
        if (FEntries.size() == count)
            return true;
        FEntries.push_back(&entry);
        return false;
    });
}

namespace {

// Reaches the entries of a list directly or through a window.
struct TListEntries {
    const TMidiCounterColl &List;
    int Count() const { return List.Count(); }
    const TMidiCounter &operator[](int i) const { return *List.Items(i); }
};

// The index a search for the tick of the entry at index starts from: the
// entry itself, unless an entry before it holds the same tick.
int FirstIndexOfTick(const TEntryWindow &entries, int index)
{
    const int32_t tick = entries[index].Tick;
    return index > 0 && entries[index - 1].Tick >= tick ? FirstEntryAtOrAfter(entries.List(), tick) : index;
}

// Asked for every entry a search passes: kept inline in each search.
[[gnu::always_inline]] inline TFoundNote NoteOnIn(const TMidiCounter &entry, uint8_t key)
{
    for (const TMidiMsg &m : entry.Messages)
        if (IsNoteOnOf(m, key))
            return {const_cast<TMidiMsg *>(&m), entry.Tick};
    return {};
}

// FindNoteOnBefore with first the index of the first entry at or after the tick.
template <class Entries>
TFoundNote NoteOnBefore(const Entries &entries, uint8_t key, int32_t tick, int first)
{
    for (int i = first - 1; i >= 0; --i)
        if (const TFoundNote on = NoteOnIn(entries[i], key))
            return on;
    if (first < entries.Count() && entries[first].Tick == tick)
        return NoteOnIn(entries[first], key);
    return {};
}

// Asked for every entry a search passes: kept inline in each search.
[[gnu::always_inline]] inline TFoundNote NoteOffIn(const TMidiCounter &entry, uint8_t key)
{
    for (const TMidiMsg &m : entry.Messages)
        if (NoteKindOf(m) == NoteOffKind && m.Data1 == key)
            return {const_cast<TMidiMsg *>(&m), entry.Tick};
    return {};
}

// The note-off of the key in the entries from first up to end.
TFoundNote NoteOffInRange(const TEntryWindow &entries, uint8_t key, int first, int end)
{
    for (int i = first; i < end; ++i)
        if (const TFoundNote off = NoteOffIn(entries[i], key))
            return off;
    return {};
}

// The first entry from index first on that holds a match, walked block by
// block through the list.
template <class Match>
TFoundNote FindFrom(const TMidiCounterColl &list, int first, Match &&match)
{
    TFoundNote found;
    list.VisitFrom(first, [&](const TMidiCounter &entry) {
        found = match(entry);
        return bool(found);
    });
    return found;
}

TFoundNote FirstNoteOnIn(const TMidiCounter &entry)
{
    for (const TMidiMsg &m : entry.Messages)
        if (NoteKindOf(m) == NoteOnKind)
            return {const_cast<TMidiMsg *>(&m), entry.Tick};
    return {};
}

} // namespace

TFoundNote FindNoteOnBefore(const TMidiCounterColl &list, uint8_t key, int32_t tick)
{
    return NoteOnBefore(TListEntries{list}, key, tick, FirstEntryAtOrAfter(list, tick));
}

TFoundNote FindNoteOnBeforeEntry(const TEntryWindow &entries, uint8_t key, int index)
{
    return NoteOnBefore(entries, key, entries[index].Tick, FirstIndexOfTick(entries, index));
}

TFoundNote FindNoteOnFrom(const TMidiCounterColl &list, int32_t tick)
{
    return FindFrom(list, FirstEntryAtOrAfter(list, tick), FirstNoteOnIn);
}

TFoundNote FindNoteOffFrom(const TMidiCounterColl &list, uint8_t key, int32_t tick)
{
    return FindNoteOffFromIndex(list, key, FirstEntryAtOrAfter(list, tick));
}

TFoundNote FindNoteOffFromIndex(const TMidiCounterColl &list, uint8_t key, int first)
{
    return FindFrom(list, first, [key](const TMidiCounter &entry) { return NoteOffIn(entry, key); });
}

TFoundNote FindNoteOffFromEntry(const TEntryWindow &entries, uint8_t key, int index)
{
    // The window's entries first; after them the list's.
    const int first = FirstIndexOfTick(entries, index);
    if (const TFoundNote off = NoteOffInRange(entries, key, first, entries.Last()))
        return off;
    return FindFrom(entries.List(), std::max(first, entries.Last()),
                    [key](const TMidiCounter &entry) { return NoteOffIn(entry, key); });
}

const TMidiCounter *NextNoteBefore(const TMidiCounterColl &list, int index, int32_t limit, int32_t length)
{
    const int next = index + 1;
    if (next < 0 || next >= list.Count())
        return nullptr;
    const TMidiCounter &e = Entry(list, next);
    if (limit < 1 || int64_t(e.Tick) < int64_t(limit) - length)
        return &e;
    return nullptr;
}

TCarriedNotes NotesSoundingAcross(const TMidiCounterColl &list, int32_t tick)
{
    // Several note-ons of one key before their note-offs close first in,
    // first out, so the notes still open at the tick are the last ones of
    // their key, as many as the count left open.  A line's first bar walks
    // its part from the start: the forward walk only counts, and a short
    // walk back from the tick picks the open notes up.
    std::array<int32_t, 128> open{};
    int stop = 0;
    for (const auto &e : list) {
        if (e.Tick >= tick)
            break;
        ++stop;
        for (const TMidiMsg &m : e.Messages) {
            if (m.Data1 > 127)
                continue;
            const uint8_t kind = NoteKindOf(m);
            if (kind == NoteOnKind)
                ++open[m.Data1];
            else if (kind == NoteOffKind && open[m.Data1] > 0)
                --open[m.Data1];
        }
    }
    int32_t missing = 0;
    for (int32_t n : open)
        missing += n;
    std::array<TCarriedNotes, 128> byKey;
    for (int i = stop - 1; i >= 0 && missing > 0; --i) {
        const TMidiCounter &e = Entry(list, i);
        for (int k = e.Messages.Count() - 1; k >= 0 && missing > 0; --k) {
            const TMidiMsg &m = *e.Messages.Items(k);
            if (m.Data1 > 127 || open[m.Data1] == 0 || NoteKindOf(m) != NoteOnKind)
                continue;
            --open[m.Data1];
            --missing;
            byKey[m.Data1].push_back({e.Tick, 0, m.Data1, const_cast<TMidiMsg *>(&m)});
        }
    }
    TCarriedNotes result;
    for (TCarriedNotes &notes : byKey)
        for (auto n = notes.rbegin(); n != notes.rend(); ++n) {
            const TFoundNote off = FindNoteOffFromIndex(list, n->Key, stop);
            // A note without note-off is left to the part's end.
            n->End = off ? off.Tick : INT32_MAX;
            if (n->End > tick)
                result.push_back(*n);
        }
    std::stable_sort(result.begin(), result.end(),
                     [](const TCarriedNote &a, const TCarriedNote &b) { return a.Start < b.Start; });
    return result;
}

int32_t EventVoice(const TMidiCounterColl &list, const TMidiMsg &msg, int32_t tick, int32_t layoutIndex)
{
    if (NoteKindOf(msg) == NoteOffKind) {
        const TFoundNote on = FindNoteOnBefore(list, msg.Data1, tick);
        if (on)
            return on.Msg->GetVoice(layoutIndex);
    }
    return msg.GetVoice(layoutIndex);
}
