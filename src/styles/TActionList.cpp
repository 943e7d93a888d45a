/*
 * Keeps the actions sorted by tick and rank; the first action's NextTick must be updated before
 * MoveFirst puts it back.
 */
#include "styles/TActionList.h"

#include <algorithm>

namespace {

bool Before(const TActionObject *a, const TActionObject *b)
{
    if (a->NextTick != b->NextTick)
        return a->NextTick < b->NextTick;
    return a->Rank() < b->Rank();
}

} // namespace

void TActionList::InsertByTick(TActionObject *action)
{
    // upper_bound inserts behind equal entries, so actions of the same tick and rank keep their
    // insertion order.
    const auto at = std::upper_bound(FItems.begin(), FItems.end(), action, Before);
    FItems.insert(at, action);
}

void TActionList::MoveFirst(bool hasEvent)
{
    TActionObject *first = FItems.front();
    // The list must not be empty here.
    FItems.erase(FItems.begin());
    if (hasEvent)
        InsertByTick(first);
    else
        FItems.push_back(first);
}
