/*
 * Keeps values sorted by tick and looks up the value in force at a tick. InsertSorted maintains
 * the order the lookup relies on, and CopyItemsShifted inserts through it. FCursor is the index a
 * lookup starts from; inserting resets it because positions may move.
 */
#include "song/TBandStructCollection.h"

#include "base/CheckedMath.h"
#include "song/TCounter.h"

#include <vector>

void TBandStructCollection::InsertSorted(int32_t tick, int32_t value)
{
    FCursor = 0;
    int pos = Count();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick > tick) {
            pos = i;
            break;
        }
    Insert(pos, std::make_unique<TBandStructItem>(TBandStructItem{tick, value}));
}

bool TBandStructCollection::CopyItemsShifted(int fromIndex, int toCount, int32_t tickOffset)
{
    if (fromIndex < 0 || fromIndex >= toCount || Count() < toCount)
        return false;
    // Take the stretch first: inserting may move items inside it.
    std::vector<TBandStructItem> stretch;
    for (int i = fromIndex; i < toCount; ++i)
        stretch.push_back(*Items(i));
    // Offsets count from the first copied item: ticks 480 and 960 with tickOffset 1920 land on
    // 1920 and 2400.
    const int32_t base = stretch.front().Tick;
    for (const TBandStructItem &item : stretch)
        InsertSorted(CheckedAdd(CheckedSub(item.Tick, base), tickOffset), item.Value);
    return true;
}

int32_t TBandStructCollection::ValueAtTick(int32_t tick)
{
    const int n = Count();
    int c = FCursor;
    if (c < n && c >= 0) {
        if (c == n - 1) {
            const TBandStructItem *last = Items(c);
            FCursor = 0;
            if (last->Tick <= tick)
                return last->Value;
            c = 0;
        } else if (Items(c + 1)->Tick > tick) {
            if (Items(c)->Tick >= tick)
                return Items(c)->Value;
            FCursor = 0;
            c = 0;
        }
    } else {
        FCursor = 0;
        c = 0;
    }
    // The item before the first later one answers: with ticks 0, 480 and 960, tick 500 stops at
    // 960 and yields the value of 480.
    for (int i = c; i < n; ++i) {
        if (Items(i)->Tick > tick) {
            if (i > 0)
                return Items(i - 1)->Value;
            return 1;
        }
    }
    if (n > 0)
        return Items(n - 1)->Value;
    return 1;
}

void TBandStructCollection::ScaleTicks(double factor)
{
    ScaleCounterTicks(*this, factor);
    FCursor = Count() > 0 ? Count() - 1 : 0;
}
