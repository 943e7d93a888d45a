#include "actions/TNotePasteBatch.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;

auto TickBelow = [](const auto &e, int32_t t) { return e.Tick < t; };

// The kind of the entry's first message of the key: the one the list's
// searches for the key meet there.
uint8_t FirstKindOf(const TMidiCounter &entry, uint8_t key)
{
    for (const TMidiMsg &m : entry.Messages)
        if (m.Data1 == key)
            return m.EventKind();
    return 0;
}

} // namespace

TNotePasteBatch::TNotePasteBatch(const TMidiCounterColl &notes, const TNoteKeyIndex::TKeyTicks &keys) : FKept(keys)
{
    FUsable = std::adjacent_find(notes.begin(), notes.end(), [](const TMidiCounter &a, const TMidiCounter &b) {
                  return a.Tick == b.Tick;
              }) == notes.end();
}

TNotePasteBatch::TNeighbour TNotePasteBatch::Before(uint8_t key, int32_t tick) const
{
    TNeighbour n;
    const auto &kept = FKept.EntriesOf(key);
    if (auto at = std::lower_bound(kept.begin(), kept.end(), tick, TickBelow); at != kept.begin()) {
        --at;
        n = {true, at->Tick, FirstKindOf(*at->Entry, key)};
    }
    const auto &taken = FTaken[key];
    if (auto at = std::lower_bound(taken.begin(), taken.end(), tick, TickBelow); at != taken.begin()) {
        --at;
        if (!n.Found || at->Tick > n.Tick)
            n = {true, at->Tick, at->Kind};
    }
    return n;
}

TNotePasteBatch::TNeighbour TNotePasteBatch::From(uint8_t key, int32_t tick) const
{
    TNeighbour n;
    const auto &kept = FKept.EntriesOf(key);
    if (auto at = std::lower_bound(kept.begin(), kept.end(), tick, TickBelow); at != kept.end())
        n = {true, at->Tick, FirstKindOf(*at->Entry, key)};
    const auto &taken = FTaken[key];
    if (auto at = std::lower_bound(taken.begin(), taken.end(), tick, TickBelow); at != taken.end())
        if (!n.Found || at->Tick < n.Tick)
            n = {true, at->Tick, at->Kind};
    return n;
}

bool TNotePasteBatch::Take(int32_t start, int32_t end, uint8_t key, uint8_t velocity, uint8_t offVelocity,
                           const TAttributeList *attributes)
{
    if (!FUsable || end <= start)
        return false;
    // The insert looks back from start + 1 and ahead from start + 1 for
    // messages of the key.  It changes nothing but its own two messages
    // when the key has none from start to end, the first one at the last
    // tick of the key before is a note-off (or there is none) and the first
    // one after the end is no note-off.
    const TNeighbour ahead = From(key, start);
    if (ahead.Found && (ahead.Tick <= end || ahead.Kind == NoteOffStatus))
        return false;
    const TNeighbour before = Before(key, start);
    if (before.Found && before.Kind != NoteOffStatus)
        return false;
    std::vector<TMark> &taken = FTaken[key];
    const TMark placed[] = {{start, NoteOnStatus}, {end, NoteOffStatus}};
    taken.insert(std::lower_bound(taken.begin(), taken.end(), start, TickBelow), std::begin(placed), std::end(placed));
    FEvents.push_back({start, NoteOnStatus, key, velocity, 0, attributes});
    FEvents.push_back({end, NoteOffStatus, key, offVelocity, 0, nullptr});
    return true;
}

void TNotePasteBatch::PutInto(TMidiCounterColl &notes)
{
    if (!FEvents.empty())
        notes.InsertEvents(std::exchange(FEvents, {}));
}
