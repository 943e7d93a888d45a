#include "scorelayout/TSpaceObject.h"

#include <algorithm>

TSpaceObject::TSpaceObject(int32_t tick, int32_t offset, int32_t graceCount, int32_t graceClass, uint8_t shiftedHeads,
                           int32_t width, uint8_t valueIndex, int32_t durationMinusOne, int32_t baseWidth)
    : Tick(tick), Duration(CheckedAdd(durationMinusOne, 1)), XPos(baseWidth), ValueIndex(valueIndex),
      ShiftedHeads(shiftedHeads), GraceClass(graceClass), GraceCount(graceCount), Width(width),
      PreSpace(offset < 0 ? offset : 0), PostSpace(offset > 0 ? offset : 0)
{}

// The points stand in ascending ticks, one point per tick, so the first
// point at or after a tick is found by halving.
int TSpaceList::IndexAtOrAfterIn(int32_t tick, int from, int to) const
{
    const auto at = std::partition_point(FItems.begin() + from, FItems.begin() + to,
                                         [tick](const TItemPtr &p) { return p->Tick < tick; });
    return int(at - FItems.begin());
}

int TSpaceList::IndexAtOrAfter(int32_t tick) const { return IndexAtOrAfterIn(tick, 0, Count()); }

int TSpaceList::SeekAtOrAfter(int32_t tick)
{
    // Points passed one by one before the rest is halved: the next item of a
    // voice mostly lies a few points on, the first one of the next voice
    // near the start.
    constexpr int NearSteps = 8;
    const int count = Count();
    int i = std::clamp(FLastFound, 0, count);
    if (i > 0 && At(i - 1)->Tick >= tick)
        i = 0;
    const int near = std::min(count, i + NearSteps);
    while (i < near && At(i)->Tick < tick)
        ++i;
    if (i == near && i < count)
        i = IndexAtOrAfterIn(tick, i, count);
    FLastFound = i;
    return i;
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
