#pragma once
// One spacing point of a bar (a tick at which something starts), or one text
// item of a bar (lyric, chord or other text kept apart from the notes).

#include "base/CheckedMath.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

class TSpaceObject {
public:
    TSpaceObject() = default;
    // The offset goes to PreSpace when negative, to PostSpace when positive;
    // Duration is durationMinusOne + 1; XPos starts as the base width.
    TSpaceObject(int32_t tick, int32_t offset, int32_t graceCount, int32_t graceClass, uint8_t shiftedHeads,
                 int32_t width, uint8_t valueIndex, int32_t durationMinusOne, int32_t baseWidth)
        : Tick(tick), Duration(CheckedAdd(durationMinusOne, 1)), XPos(baseWidth), ValueIndex(valueIndex),
          ShiftedHeads(shiftedHeads), GraceClass(graceClass), GraceCount(graceCount), Width(width),
          PreSpace(offset < 0 ? offset : 0), PostSpace(offset > 0 ? offset : 0)
    {}

    int32_t Tick = 0;
    int32_t Duration = 0;
    int32_t XPos = 0;
    uint8_t ValueIndex = 0; // for a text item its kind '2', '3' or '5'
    uint8_t ShiftedHeads = 0;
    // How far the heads and dots of the point's notes reach right of its x:
    // the next point's accidentals keep clear of them.  It fills the room
    // the two bytes above leave, so a point stays 36 bytes.
    int16_t HeadRoom = 0;
    int32_t GraceClass = 0; // for a text item its left extent
    int32_t GraceCount = 0; // for a text item its right extent
    int32_t Width = 0;
    int32_t PreSpace = 0;
    int32_t PostSpace = 0;
};

// Items move as bytes.
static_assert(std::is_trivially_copyable_v<TSpaceObject>);
static_assert(sizeof(TSpaceObject) == 36);

namespace SpaceItemsDetail {
[[noreturn]] void RaiseInsertIndex(int index, int count);
}

// The items of a bar, one after the other, the first InPlace of them inside
// the bar itself: measuring a line makes one per tick of every bar and lets
// them all go with the line, so a usual bar costs no allocation for them.
// Adding or inserting may move the items: keep indices, not references,
// across it.
template <int InPlace>
class TSpaceItems {
public:
    TSpaceItems() = default;
    // A copy holds its items in its own place.
    TSpaceItems(const TSpaceItems &other) { CopyFrom(other); }
    TSpaceItems &operator=(const TSpaceItems &other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }

    // ERangeError for an index outside the list.
    TSpaceObject &operator[](int index) { return FData[CheckedIndex(index, std::size_t(FCount))]; }
    const TSpaceObject &operator[](int index) const { return FData[CheckedIndex(index, std::size_t(FCount))]; }
    TSpaceObject &Last() { return (*this)[FCount - 1]; }
    const TSpaceObject &Last() const { return (*this)[FCount - 1]; }

    TSpaceObject &Add(const TSpaceObject &item)
    {
        if (FCount == FCapacity) [[unlikely]]
            Grow(CheckedMul(FCapacity, 2));
        return *std::construct_at(FData + FCount++, item);
    }
    // ERangeError for an index outside 0..Count().
    TSpaceObject &Insert(int index, const TSpaceObject &item)
    {
        if (index < 0 || index > FCount) [[unlikely]]
            SpaceItemsDetail::RaiseInsertIndex(index, FCount);
        if (FCount == FCapacity) [[unlikely]]
            Grow(CheckedMul(FCapacity, 2));
        std::memmove(FData + index + 1, FData + index, std::size_t(FCount - index) * sizeof(TSpaceObject));
        ++FCount;
        return *std::construct_at(FData + index, item);
    }
    void Delete(int index)
    {
        const std::size_t i = CheckedIndex(index, std::size_t(FCount));
        std::memmove(FData + i, FData + i + 1, (std::size_t(FCount) - i - 1) * sizeof(TSpaceObject));
        --FCount;
    }
    void Clear() { FCount = 0; }

    TSpaceObject *begin() { return FData; }
    TSpaceObject *end() { return FData + FCount; }
    const TSpaceObject *begin() const { return FData; }
    const TSpaceObject *end() const { return FData + FCount; }

protected:
    TSpaceObject *FData = reinterpret_cast<TSpaceObject *>(FInPlace);
    int FCount = 0;

private:
    void CopyFrom(const TSpaceItems &other)
    {
        if (other.FCount > FCapacity)
            Grow(other.FCount);
        std::memcpy(FData, other.FData, std::size_t(other.FCount) * sizeof(TSpaceObject));
        FCount = other.FCount;
    }
    void Grow(int capacity)
    {
        auto bigger = std::make_unique_for_overwrite<TSpaceObject[]>(std::size_t(capacity));
        std::memcpy(bigger.get(), FData, std::size_t(FCount) * sizeof(TSpaceObject));
        FHeap = std::move(bigger);
        FData = FHeap.get();
        FCapacity = capacity;
    }

    int FCapacity = InPlace;
    std::unique_ptr<TSpaceObject[]> FHeap; // once more than InPlace items
    alignas(TSpaceObject) std::byte FInPlace[InPlace * sizeof(TSpaceObject)];
};

// Points a bar holds in place: room for a busy bar, while the bar stays
// small enough for the allocator's quick path.
constexpr int PointsInPlace = 16;
// Text items likewise: a lyric, a chord and a text or two.
constexpr int TextItemsInPlace = 4;

// The points of a bar in ascending tick order.
class TSpaceList : public TSpaceItems<PointsInPlace> {
public:
    // The last point whose tick is not after the tick, or nullptr.
    TSpaceObject *FindAtOrBefore(int32_t tick);
    // The first point whose tick is not before the tick, or nullptr.
    TSpaceObject *FindAtOrAfter(int32_t tick);
    // Index of the first point whose tick is not before the tick; Count()
    // when none.
    int IndexAtOrAfter(int32_t tick) const
    {
        // Halving with no branch on the ticks: each voice of a bar lands
        // somewhere else among the points, so any guess at the answer is
        // wrong often enough to cost more than the few steps of halving.
        if (FCount == 0)
            return 0;
        const TSpaceObject *base = FData;
        int len = FCount;
        while (len > 1) {
            const int half = len / 2;
            base = base[half].Tick < tick ? base + half : base;
            len -= half;
        }
        return int(base - FData) + (base->Tick < tick ? 1 : 0);
    }
    // Index of the last point whose tick is not after the tick; -1 when
    // none.
    int IndexAtOrBefore(int32_t tick) const;
};

// The text items of a bar, in the order they came.
using TTextItems = TSpaceItems<TextItemsInPlace>;

// Text item kinds.
constexpr uint8_t TextKindCentred = '2';
constexpr uint8_t TextKindFromTick = '3';
constexpr uint8_t TextKindHalfRight = '5';
