#include "engraving/TSoundingCursor.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uint8_t HighestKey = 127;

} // namespace

void TSoundingCursor::TOpenKey::Push(const TCarriedNote &note)
{
    // Closed notes are dropped once they are the larger part, so a key held
    // open for a whole song keeps a short list.
    if (First > 0 && First * 2 >= Notes.size()) {
        Notes.erase(Notes.begin(), Notes.begin() + std::ptrdiff_t(First));
        First = 0;
    }
    Notes.push_back(note);
}

void TSoundingCursor::TOpenKey::Close()
{
    if (Open())
        ++First;
}

void TSoundingCursor::Restart(const TMidiCounterColl &list)
{
    FList = &list;
    FWalked = 0;
    FTick = INT32_MIN;
    FHasResult = false;
    for (TOpenKey &k : FKeys)
        k = TOpenKey{};
}

void TSoundingCursor::WalkTo(int32_t tick)
{
    FList->VisitFrom(FWalked, [&](const TMidiCounter &e) {
        if (e.Tick >= tick)
            return true;
        for (const TMidiMsg &m : e.Messages) {
            if (m.Data1 > HighestKey)
                continue;
            const uint8_t kind = NoteKindOf(m);
            if (kind == NoteOnKind)
                FKeys[m.Data1].Push({e.Tick, 0, m.Data1, const_cast<TMidiMsg *>(&m)});
            else if (kind == NoteOffKind)
                FKeys[m.Data1].Close();
        }
        ++FWalked;
        return false;
    });
    FTick = tick;
}

int32_t TSoundingCursor::NoteOffFrom(TOpenKey &key, uint8_t number, int32_t tick) const
{
    // The first note-off at or after an earlier tick is still the first one
    // at or after this tick when it does not lie before it.
    if (!key.OffKnown || key.OffAskedAt > tick || (key.OffTick != INT32_MAX && key.OffTick < tick)) {
        // The walk has passed the entries before the tick.
        const TFoundNote off = FindNoteOffFromIndex(*FList, number, FWalked);
        key.OffAskedAt = tick;
        key.OffTick = off ? off.Tick : INT32_MAX;
        key.OffKnown = true;
    }
    return key.OffTick;
}

const TCarriedNotes &TSoundingCursor::At(const TMidiCounterColl &list, int32_t tick)
{
    if (FList != &list || tick < FTick)
        Restart(list);
    if (FHasResult && tick == FTick)
        return FResult;
    WalkTo(tick);
    FResult.clear();
    for (std::size_t number = 0; number < FKeys.size(); ++number) {
        TOpenKey &key = FKeys[number];
        if (!key.Open())
            continue;
        // A note without note-off is left to the part's end.
        const int32_t end = NoteOffFrom(key, uint8_t(number), tick);
        if (end <= tick)
            continue;
        for (std::size_t i = key.First; i < key.Notes.size(); ++i) {
            TCarriedNote n = key.Notes[i];
            n.End = end;
            FResult.push_back(n);
        }
    }
    std::stable_sort(FResult.begin(), FResult.end(),
                     [](const TCarriedNote &a, const TCarriedNote &b) { return a.Start < b.Start; });
    FHasResult = true;
    return FResult;
}
