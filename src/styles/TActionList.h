#pragma once
// The preview's actions ordered by their next tick (ties by rank); the first
// is the current one.  The list does not own them.

#include "styles/TActionObject.h"

#include <vector>

class TActionList {
public:
    void Clear() { FItems.clear(); }
    bool Empty() const { return FItems.empty(); }
    int Count() const { return int(FItems.size()); }
    TActionObject *First() const { return FItems.front(); }
    TActionObject *Items(int index) const { return FItems[std::size_t(index)]; }
    // After every action of an earlier tick or of the same tick and no
    // higher rank.
    void InsertByTick(TActionObject *action);
    // Takes the first action out and puts it back by its new tick, or at
    // the end when it has no further event.
    void MoveFirst(bool hasEvent);

private:
    std::vector<TActionObject *> FItems;
};
