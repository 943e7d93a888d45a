#pragma once
// The base of every timed event and the tick search that every
// tick-sorted list of timed events shares.

#include "base/CheckedMath.h"
#include "base/Ticks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>


class TCounter {
public:
    TCounter() = default;
    explicit TCounter(int32_t tick) : Tick(tick) {}
    // In a part's lists the tick counts from the part's start; in the
    // song-wide lists from the start of the song.
    int32_t Tick = 0;
};

// The tick search on a list sorted by ascending tick (any list with Count()
// and Items(i)->Tick): 1 an item at exactly the tick, 2 the first later item
// (the insert position), -1 every item is earlier (index 0x7FFFFFFF, or 0
// after the halving).
template <typename L, typename I>
int FindCounterByTick(L &list, int32_t t, I **item, int &index)
{
    const int count = list.Count();
    *item = nullptr;
    if (count <= 4) {
        for (int i = 0; i < count; ++i) {
            if (list.Items(i)->Tick >= t) {
                *item = list.Items(i);
                index = i;
                return (*item)->Tick == t ? 1 : 2;
            }
        }
        index = 0x7FFFFFFF;
        return -1;
    }
    int step = (count + 1) / 2;
    int i = step - 1;
    while (step > 4) {
        const int32_t tick = list.Items(i)->Tick;
        if (tick == t) {
            *item = list.Items(i);
            index = i;
            return 1;
        }
        step = step / 2;
        i = tick > t ? i - step : i + step;
        if (i < 0)
            i = 0;
        if (i >= count)
            i = count - 1;
    }
    const int32_t tick = list.Items(i)->Tick;
    if (tick == t) {
        *item = list.Items(i);
        index = i;
        return 1;
    }
    if (tick > t) {
        while (i >= 0 && list.Items(i)->Tick >= t)
            --i;
        ++i;
    } else {
        while (i < count && list.Items(i)->Tick < t)
            ++i;
        if (i == count) {
            index = 0;
            return -1;
        }
    }
    *item = list.Items(i);
    index = i;
    return (*item)->Tick == t ? 1 : 2;
}

// The first item with tick >= the given one, by a linear walk: 1 with its
// index, else -1 with index -1.
template <typename L, typename I>
int FindFirstCounterFrom(L &list, int32_t t, I **item, int &index)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Tick >= t) {
            *item = list.Items(i);
            index = i;
            return 1;
        }
    }
    *item = nullptr;
    index = -1;
    return -1;
}

// Inserts before the item the search finds; appends when all are earlier.
template <typename L, typename P>
void InsertCounterSorted(L &list, P item)
{
    decltype(list.Items(0)) found = nullptr;
    int index = 0;
    int32_t tick;
    if constexpr (requires { item->Tick; })
        tick = item->Tick;
    else
        tick = item.Tick;
    const int r = FindCounterByTick(list, tick, &found, index);
    if (r == -1)
        list.Add(std::move(item));
    else
        list.Insert(index, std::move(item));
}

// The tick moves every list of timed events shares (any list with Count()
// and Items(i)->Tick).  Each checks every new tick before it changes one, so
// an out-of-range result leaves the list as it was.

// Every tick times the factor, rounded half to even.
template <typename L>
void ScaleCounterTicks(L &list, double factor)
{
    std::vector<int32_t> ticks;
    ticks.reserve(std::size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        ticks.push_back(RoundHalfEven(factor * list.Items(i)->Tick));
    for (int i = 0; i < list.Count(); ++i)
        list.Items(i)->Tick = ticks[std::size_t(i)];
}

// Every tick at or after from moves by delta.
template <typename L>
void ShiftCounterTicksFrom(L &list, int32_t from, int32_t delta)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Tick >= from)
            CheckedAdd(list.Items(i)->Tick, delta);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Tick >= from)
            list.Items(i)->Tick += delta;
}

// Every tick after after moves back by delta, but not before tick 0.
template <typename L>
void PullCounterTicksAfter(L &list, int32_t after, int32_t delta)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Tick > after)
            CheckedSub(list.Items(i)->Tick, delta);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Tick > after)
            list.Items(i)->Tick = std::max(list.Items(i)->Tick - delta, 0);
}

// Pastes count copies of the source into the list, copy i moved by start +
// i * step; add(item, offset) puts one source item in.  For owning lists
// with a static CreateCopy.  A list pasted into itself repeats what it held
// before the paste.
template <typename L, typename F>
void PasteCounterRepeats(L &list, int32_t start, int32_t step, const L &source, uint16_t count, F add)
{
    std::unique_ptr<L> own;
    const L *src = &source;
    if (src == &list) {
        own = L::CreateCopy(source);
        src = own.get();
    }
    for (int i = 0; i < count; ++i) {
        const int32_t offset = CheckedAdd(start, CheckedMul(int32_t(i), step));
        for (const auto &e : *src)
            add(*e, offset);
    }
}
