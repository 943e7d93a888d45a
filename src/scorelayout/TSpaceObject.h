#pragma once
// One spacing point of a bar (a tick at which something starts), or one text
// item of a bar (lyric, chord or other text kept apart from the notes).

#include "base/TQorList.h"
#include "song/TEventPool.h"

#include <cstdint>

// Pooled (a pool slot holds a pointer when free, hence the alignment):
// measuring a line makes one per tick of every bar.
class alignas(void *) TSpaceObject : public TPooledNew<TSpaceObject> {
public:
    TSpaceObject() = default;
    // The offset goes to PreSpace when negative, to PostSpace when positive;
    // Duration is durationMinusOne + 1; XPos starts as the base width.
    TSpaceObject(int32_t tick, int32_t offset, int32_t graceCount, int32_t graceClass, uint8_t shiftedHeads,
                 int32_t width, uint8_t valueIndex, int32_t durationMinusOne, int32_t baseWidth);

    int32_t Tick = 0;
    int32_t Duration = 0;
    int32_t XPos = 0;
    uint8_t ValueIndex = 0; // for a text item its kind '2', '3' or '5'
    uint8_t ShiftedHeads = 0;
    int32_t GraceClass = 0; // for a text item its left extent
    int32_t GraceCount = 0; // for a text item its right extent
    int32_t Width = 0;
    int32_t PreSpace = 0;
    int32_t PostSpace = 0;
};

// The points of a bar in ascending tick order.
class TSpaceList : public TQorList<TSpaceObject> {
public:
    // The last point whose tick is not after the tick, or nullptr.
    TSpaceObject *FindAtOrBefore(int32_t tick) const;
    // The first point whose tick is not before the tick, or nullptr.
    TSpaceObject *FindAtOrAfter(int32_t tick) const;
    // Index of the first point whose tick is not before the tick; Count()
    // when none.
    int IndexAtOrAfter(int32_t tick) const;
    // As IndexAtOrAfter, looking first at and just after the index found
    // last: the items of a voice arrive in tick order, so the answer mostly
    // lies there.
    int SeekAtOrAfter(int32_t tick);

private:
    TSpaceObject *At(int i) const { return FItems[std::size_t(i)].get(); }
    int IndexAtOrAfterIn(int32_t tick, int from, int to) const;

    int FLastFound = 0; // a guess only: checked against the list on each use
};

// Text item kinds.
constexpr uint8_t TextKindCentred = '2';
constexpr uint8_t TextKindFromTick = '3';
constexpr uint8_t TextKindHalfRight = '5';
