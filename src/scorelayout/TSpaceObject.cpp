#include "scorelayout/TSpaceObject.h"

#include <algorithm>

TSpaceObject::TSpaceObject(int32_t tick, int32_t offset, int32_t graceCount, int32_t graceClass,
                           uint8_t shiftedHeads, int32_t width, uint8_t valueIndex, int32_t durationMinusOne,
                           int32_t baseWidth)
    : Tick(tick)
    , Duration(CheckedAdd(durationMinusOne, 1))
    , XPos(baseWidth)
    , ValueIndex(valueIndex)
    , ShiftedHeads(shiftedHeads)
    , GraceClass(graceClass)
    , GraceCount(graceCount)
    , Width(width)
    , PreSpace(offset < 0 ? offset : 0)
    , PostSpace(offset > 0 ? offset : 0)
{
}

// The points stand in ascending ticks, one point per tick, so the first
// point at or after a tick is found by halving.
int TSpaceList::IndexAtOrAfter(int32_t tick) const
{
    const auto at = std::partition_point(FItems.begin(), FItems.end(),
                                         [tick](const TItemPtr &p) { return p->Tick < tick; });
    return int(at - FItems.begin());
}

TSpaceObject *TSpaceList::FindAtOrBefore(int32_t tick) const
{
    const int i = IndexAtOrAfter(tick);
    if (i < Count() && At(i)->Tick == tick)
        return At(i);
    return i > 0 ? At(i - 1) : nullptr;
}

TSpaceObject *TSpaceList::FindAtOrAfter(int32_t tick) const
{
    const int i = IndexAtOrAfter(tick);
    return i < Count() ? At(i) : nullptr;
}
