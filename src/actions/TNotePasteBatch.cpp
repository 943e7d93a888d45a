#include "actions/TNotePasteBatch.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;

auto TickBelow = [](const auto &e, int32_t t) { return e.Tick < t; };

} // namespace

TNotePasteBatch::TNotePasteBatch(const TMidiCounterColl &notes, const TNoteKeyIndex::TKeyTicks &keys) : FKept(keys)
{
    FUsable = std::adjacent_find(notes.begin(), notes.end(), [](const TMidiCounter &a, const TMidiCounter &b) {
                  return a.Tick == b.Tick;
              }) == notes.end();
}

void TNotePasteBatch::Reserve(const std::array<std::size_t, 256> &notesOfKey)
{
    std::size_t notes = 0;
    for (std::size_t key = 0; key < notesOfKey.size(); ++key) {
        FTaken[key].reserve(2 * notesOfKey[key]);
        notes += notesOfKey[key];
    }
    FOns.reserve(notes);
    FOffs.reserve(notes);
}

TNotePasteBatch::TNeighbours TNotePasteBatch::Around(uint8_t key, int32_t tick) const
{
    TNeighbours n;
    const auto &kept = FKept.EntriesOf(key);
    const auto keptAt = std::lower_bound(kept.begin(), kept.end(), tick, TickBelow);
    if (keptAt != kept.end())
        n.Ahead = {true, keptAt->Tick, keptAt->FirstKind};
    if (keptAt != kept.begin())
        n.Before = {true, std::prev(keptAt)->Tick, std::prev(keptAt)->FirstKind};
    // Notes mostly come in tick order: the taken ones lie before the tick.
    const auto &taken = FTaken[key];
    const auto takenAt = !taken.empty() && taken.back().Tick < tick
                             ? taken.end()
                             : std::lower_bound(taken.begin(), taken.end(), tick, TickBelow);
    if (takenAt != taken.end() && (!n.Ahead.Found || takenAt->Tick < n.Ahead.Tick))
        n.Ahead = {true, takenAt->Tick, takenAt->Kind};
    if (takenAt != taken.begin() && (!n.Before.Found || std::prev(takenAt)->Tick > n.Before.Tick))
        n.Before = {true, std::prev(takenAt)->Tick, std::prev(takenAt)->Kind};
    n.TakenAt = std::size_t(takenAt - taken.begin());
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
    const TNeighbours n = Around(key, start);
    if (n.Ahead.Found && (n.Ahead.Tick <= end || n.Ahead.Kind == NoteOffStatus))
        return false;
    if (n.Before.Found && n.Before.Kind != NoteOffStatus)
        return false;
    std::vector<TMark> &taken = FTaken[key];
    if (n.TakenAt == taken.size()) {
        taken.push_back({start, NoteOnStatus});
        taken.push_back({end, NoteOffStatus});
    } else {
        const TMark placed[] = {{start, NoteOnStatus}, {end, NoteOffStatus}};
        taken.insert(taken.begin() + std::ptrdiff_t(n.TakenAt), std::begin(placed), std::end(placed));
    }
    FOns.push_back({start, NoteOnStatus, key, velocity, 0, attributes});
    FOffs.push_back({end, NoteOffStatus, key, offVelocity, 0, nullptr});
    return true;
}

void TNotePasteBatch::PutInto(TMidiCounterColl &notes)
{
    if (FOns.empty())
        return;
    // The n-th note's note-on was taken before its note-off and both before
    // the next note's: at one tick, a note-on goes first when its note is
    // not the later one.  The note-ons and the note-offs mostly come in
    // tick order each, and then one merge of the two gives the order of
    // taking within each tick; else InsertEvents sorts them.
    auto byTick = [](const TMidiCounterColl::TNewEvent &a, const TMidiCounterColl::TNewEvent &b) {
        return a.Tick < b.Tick;
    };
    std::vector<TMidiCounterColl::TNewEvent> events;
    events.reserve(FOns.size() + FOffs.size());
    if (std::is_sorted(FOns.begin(), FOns.end(), byTick) && std::is_sorted(FOffs.begin(), FOffs.end(), byTick)) {
        std::size_t on = 0, off = 0;
        while (on < FOns.size() || off < FOffs.size())
            if (off == FOffs.size() || (on < FOns.size() && (FOns[on].Tick < FOffs[off].Tick ||
                                                             (FOns[on].Tick == FOffs[off].Tick && on <= off))))
                events.push_back(FOns[on++]);
            else
                events.push_back(FOffs[off++]);
    } else {
        for (std::size_t n = 0; n < FOns.size(); ++n) {
            events.push_back(FOns[n]);
            events.push_back(FOffs[n]);
        }
    }
    FOns = {};
    FOffs = {};
    notes.InsertEvents(std::move(events));
}
