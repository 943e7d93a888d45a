#pragma once
// Maps song ticks to the chord-sheet position of the accompaniment that is
// played from that tick on.  Not stored in song files.

#include "base/TQorList.h"

#include <cstdint>

struct TBandStructItem {
    int32_t Tick = 0;
    int32_t Value = 0;
};

class TBandStructCollection : public TQorList<TBandStructItem> {
public:
    // Inserts after the items with the same tick; resets the lookup cursor.
    void InsertSorted(int32_t tick, int32_t value);
    // Repeats items fromIndex..toCount-1 from tickOffset on; false when the
    // range is empty or the list holds fewer than toCount items.
    bool CopyItemsShifted(int fromIndex, int toCount, int32_t tickOffset);
    // The value at a tick; 1 when no item answers.
    int32_t ValueAtTick(int32_t tick);
    void ScaleTicks(double factor);

    int32_t Cursor() const { return FCursor; }

private:
    int32_t FCursor = 0;
};
