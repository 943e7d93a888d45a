#pragma once
// Time pulled out of a list (PullCounterTicksAfter: the entries after a tick
// move back by the time, never below tick 0) is not given back by moving the
// list on from that tick again (ShiftCounterTicksFrom): the entry on the tick
// would move on with the rest, and the entries that lay inside the time stay
// where the pull left them, on the tick or before it.  The pull changes ticks
// only and every entry keeps its index, so the ticks of the entries on and
// inside the time are kept by index and given back once the time is in again.

#include <cstddef>
#include <cstdint>
#include <vector>

class TUndoBasisObject;

class TPulledTicks {
public:
    // Before the pull of count ticks after the tick: the list's entries with
    // tick <= entry tick < tick + count.  The lists are counted in the order
    // they are saved in.
    template <class L>
    void Save(const L &list, int32_t tick, int32_t count)
    {
        std::vector<TTickAt> &saved = FLists.emplace_back();
        const int64_t end = int64_t(tick) + count;
        for (int i = 0; i < list.Count(); ++i)
            if (const int32_t t = list.Items(i)->Tick; t >= tick && t < end)
                saved.push_back({i, t});
    }

    // After the time is in again: the entries of the list saved n-th take
    // their ticks back.  Indexes the list no longer has are passed over.
    template <class L>
    void Restore(std::size_t n, L &list) const
    {
        if (n >= FLists.size())
            return;
        for (const TTickAt &e : FLists[n])
            if (e.Index < list.Count())
                list.Items(e.Index)->Tick = e.Tick;
    }

private:
    struct TTickAt {
        int Index;
        int32_t Tick;
    };
    std::vector<std::vector<TTickAt>> FLists;
};

// The ticks a record keeps among its items; nullptr when it keeps none.
const TPulledTicks *PulledTicksOf(const TUndoBasisObject &record);
