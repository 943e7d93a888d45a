/*
 * Keeps the per-key tick ranges merged as notes arrive, searching from the end of the list and
 * leaving other keys' entries where they are.
 */
#include "song/TTABList.h"

#include <algorithm>

void TTABList::AddRange(int32_t key, int32_t startTick, int32_t endTick)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TTabItem &item = *Items(i);
        // Both comparisons are strict, so 0 to 96 and 96 to 192 of one key stay two ranges.
        if (item.KeyNr == key && item.StartTick < endTick && startTick < item.EndTick) {
            item.StartTick = std::min(item.StartTick, startTick);
            item.EndTick = std::max(item.EndTick, endTick);
            return;
        }
    }
    int before = -1;
    for (int i = Count() - 1; i >= 0; --i) {
        const TTabItem &item = *Items(i);
        if (item.KeyNr != key)
            continue;
        if (item.EndTick < startTick) {
            // The constructor takes the end tick before the start tick.
            Insert(i + 1, std::make_unique<TTabItem>(key, endTick, startTick));
            return;
        }
        if (item.StartTick > endTick)
            before = i;
    }
    if (before >= 0)
        Insert(before, std::make_unique<TTabItem>(key, endTick, startTick));
    else
        Add(std::make_unique<TTabItem>(key, endTick, startTick));
}
