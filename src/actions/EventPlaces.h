#pragma once
// The place of an event among the events of its tick in a tick-ordered
// list (Count(), Items(i)->Tick): removing an event and putting it back
// leaves the list as it was.

#include <cstdint>
#include <memory>

// How many events of the same tick stand before the one at the index.
template <class L>
int32_t RankAtTick(const L &list, int index)
{
    const int32_t tick = list.Items(index)->Tick;
    int32_t rank = 0;
    for (int i = index - 1; i >= 0 && list.Items(i)->Tick == tick; --i)
        ++rank;
    return rank;
}

// Inserts after the events of lower ticks and after `rank` events of its
// own tick (all of them for a negative rank).
template <class L, class T>
T *InsertAtRank(L &list, std::unique_ptr<T> event, int32_t rank)
{
    const int32_t tick = event->Tick;
    int i = 0;
    while (i < list.Count() && list.Items(i)->Tick < tick)
        ++i;
    for (int32_t n = 0; i < list.Count() && list.Items(i)->Tick == tick && (rank < 0 || n < rank); ++n)
        ++i;
    return list.Insert(i, std::move(event));
}

// The index of the first event the predicate accepts, -1 when none.
template <class L, class P>
int FindEventIndex(const L &list, P accept)
{
    for (int i = 0; i < list.Count(); ++i)
        if (accept(*list.Items(i)))
            return i;
    return -1;
}
