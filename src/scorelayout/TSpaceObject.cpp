#include "scorelayout/TSpaceObject.h"

#include "base/QorErrors.h"

#include <algorithm>
#include <string>

void SpaceItemsDetail::RaiseInsertIndex(int index, int count)
{
    throw ERangeError("space item insert index " + std::to_string(index) + " outside 0.." + std::to_string(count));
}

// The points stand in ascending ticks, one point per tick, so the first
// point at or after a tick is found by halving.
int TSpaceList::IndexAtOrAfterIn(int32_t tick, int from, int to) const
{
    const auto at =
        std::partition_point(FData + from, FData + to, [tick](const TSpaceObject &p) { return p.Tick < tick; });
    return int(at - FData);
}

int TSpaceList::IndexAtOrAfter(int32_t tick) const { return IndexAtOrAfterIn(tick, 0, FCount); }

int TSpaceList::IndexAtOrBefore(int32_t tick) const
{
    const int i = IndexAtOrAfter(tick);
    if (i < FCount && FData[i].Tick == tick)
        return i;
    return i - 1;
}

TSpaceObject *TSpaceList::FindAtOrBefore(int32_t tick)
{
    const int i = IndexAtOrBefore(tick);
    return i >= 0 ? FData + i : nullptr;
}

TSpaceObject *TSpaceList::FindAtOrAfter(int32_t tick)
{
    const int i = IndexAtOrAfter(tick);
    return i < FCount ? FData + i : nullptr;
}
