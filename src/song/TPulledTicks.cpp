/*
 * Looks through an undo record's items in order and returns the first saved TPulledTicks.
 */
#include "song/TPulledTicks.h"

#include "song/TUndoContainer.h"

const TPulledTicks *PulledTicksOf(const TUndoBasisObject &record)
{
    for (const TUndoItem &item : record.Items)
        if (const TPulledTicks *pulled = item.SavedAs<TPulledTicks>())
            return pulled;
    // Also reached when the record has no items.
    return nullptr;
}
