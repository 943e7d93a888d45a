#pragma once
// Tick ranges per key that the accordion tablature rows draw as lines: the
// note renderers add the range of every sounding note, and ranges of one key
// that overlap are merged into one.

#include "base/TQorList.h"

#include <cstdint>

class TTabItem {
public:
    TTabItem(int32_t key, int32_t endTick, int32_t startTick) : StartTick(startTick), EndTick(endTick), KeyNr(key) {}

    int32_t StartTick = 0;
    int32_t EndTick = 0;
    int32_t KeyNr = 0;
};

class TTABList : public TQorList<TTabItem> {
public:
    // Widens an overlapping range of the key, else inserts the range after
    // the key's last range that ends before it (or before the key's first
    // range that starts after it).
    void AddRange(int32_t key, int32_t startTick, int32_t endTick);

    // The running range of the row the engine is drawing.
    int32_t RowStart = 0;
    int32_t RowEnd = 0;
    int32_t RowKey = -1;
};
