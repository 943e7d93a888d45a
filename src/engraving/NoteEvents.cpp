#include "engraving/NoteEvents.h"

#include <algorithm>
#include <array>

namespace {

const TMidiCounter &Entry(const TMidiCounterColl &list, int i)
{
    return *list.Items(i);
}

bool IsNoteOnOf(const TMidiMsg &m, uint8_t key)
{
    return m.EventKind() == NoteOnKind && m.Data1 == key;
}

} // namespace

int FirstEntryAtOrAfter(const TMidiCounterColl &list, int32_t tick)
{
    int lo = 0, hi = list.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Entry(list, mid).Tick < tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

TFoundNote FindNoteOnBefore(const TMidiCounterColl &list, uint8_t key, int32_t tick)
{
    const int first = FirstEntryAtOrAfter(list, tick);
    for (int i = first - 1; i >= 0; --i)
        for (const TMidiMsg &m : Entry(list, i).Messages)
            if (IsNoteOnOf(m, key))
                return {const_cast<TMidiMsg *>(&m), Entry(list, i).Tick};
    if (first < list.Count() && Entry(list, first).Tick == tick)
        for (const TMidiMsg &m : Entry(list, first).Messages)
            if (IsNoteOnOf(m, key))
                return {const_cast<TMidiMsg *>(&m), tick};
    return {};
}

TFoundNote FindNoteOnFrom(const TMidiCounterColl &list, int32_t tick)
{
    for (int i = FirstEntryAtOrAfter(list, tick); i < list.Count(); ++i)
        for (const TMidiMsg &m : Entry(list, i).Messages)
            if (m.EventKind() == NoteOnKind)
                return {const_cast<TMidiMsg *>(&m), Entry(list, i).Tick};
    return {};
}

TFoundNote FindNoteOffFrom(const TMidiCounterColl &list, uint8_t key, int32_t tick)
{
    for (int i = FirstEntryAtOrAfter(list, tick); i < list.Count(); ++i)
        for (const TMidiMsg &m : Entry(list, i).Messages)
            if (m.EventKind() == NoteOffKind && m.Data1 == key)
                return {const_cast<TMidiMsg *>(&m), Entry(list, i).Tick};
    return {};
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
    // The open note-on per key while walking up to the tick; several
    // note-ons of one key before their note-offs close first in, first out.
    std::array<std::vector<TCarriedNote>, 128> open;
    const int stop = FirstEntryAtOrAfter(list, tick);
    for (int i = 0; i < stop; ++i) {
        const TMidiCounter &e = Entry(list, i);
        for (const TMidiMsg &m : e.Messages) {
            if (m.Data1 > 127)
                continue;
            auto &slot = open[m.Data1];
            if (m.EventKind() == NoteOnKind)
                slot.push_back({e.Tick, 0, m.Data1, const_cast<TMidiMsg *>(&m)});
            else if (m.EventKind() == NoteOffKind && !slot.empty())
                slot.erase(slot.begin());
        }
    }
    TCarriedNotes result;
    for (auto &slot : open)
        for (TCarriedNote &n : slot) {
            const TFoundNote off = FindNoteOffFrom(list, n.Key, tick);
            // A note without note-off is left to the part's end.
            n.End = off ? off.Tick : INT32_MAX;
            if (n.End > tick)
                result.push_back(n);
        }
    std::stable_sort(result.begin(), result.end(),
                     [](const TCarriedNote &a, const TCarriedNote &b) { return a.Start < b.Start; });
    return result;
}

int32_t EventVoice(const TMidiCounterColl &list, const TMidiMsg &msg, int32_t tick, int32_t layoutIndex)
{
    if (msg.EventKind() == NoteOffKind) {
        const TFoundNote on = FindNoteOnBefore(list, msg.Data1, tick);
        if (on)
            return on.Msg->GetVoice(layoutIndex);
    }
    return msg.GetVoice(layoutIndex);
}
