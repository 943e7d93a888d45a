#include "scorelayout/TSpaceObject.h"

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

TSpaceObject *TSpaceList::FindAtOrBefore(int32_t tick) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Tick <= tick)
            return Items(i);
    return nullptr;
}

int TSpaceList::IndexAtOrAfter(int32_t tick) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick >= tick)
            return i;
    return Count();
}

TSpaceObject *TSpaceList::FindAtOrAfter(int32_t tick) const
{
    const int i = IndexAtOrAfter(tick);
    return i < Count() ? Items(i) : nullptr;
}
