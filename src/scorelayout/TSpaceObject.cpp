/*
 * Finds space items by tick in a list sorted by tick, building each search on IndexAtOrAfter.
 */
#include "scorelayout/TSpaceObject.h"

#include "base/QorErrors.h"

#include <string>

void SpaceItemsDetail::RaiseInsertIndex(int index, int count)
{
    throw ERangeError("space item insert index " + std::to_string(index) + " outside 0.." + std::to_string(count));
}

// With ticks 0, 480 and 960, both 480 and 500 give 1; a tick before the first item gives -1.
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
