/*
 * Splits a list's repeat symbols into two tables sorted by tick, so that a bar's symbol is found
 * by binary search. Find looks up the bar's start in one and the tick before its end in the other,
 * then settles a tie by the place in the original list. The entries point at the list's own
 * symbols.
 */
#include "engraving/TRepeatSymbolIndex.h"

#include "engraving/VoiceAnalysis.h"
#include "song/TGraficCollection.h"

#include <algorithm>

TRepeatSymbolIndex::TRepeatSymbolIndex(const TGraficCollection &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TGraficCharCounter *g = list[i];
        const uint8_t code = g->GetKind();
        if (IsRepeatCode(code))
            FAtBarStart.push_back({g->Tick, i, g});
        if (code == rsTwoBarRepeat)
            FBeforeBarEnd.push_back({g->Tick, i, g});
    }
    // Stable: of the symbols of one tick the first in the list stays first.
    const auto byTick = [](const TEntry &a, const TEntry &b) { return a.Tick < b.Tick; };
    std::stable_sort(FAtBarStart.begin(), FAtBarStart.end(), byTick);
    std::stable_sort(FBeforeBarEnd.begin(), FBeforeBarEnd.end(), byTick);
}

const TRepeatSymbolIndex::TEntry *TRepeatSymbolIndex::FirstAt(const std::vector<TEntry> &entries, int64_t tick)
{
    // Finds the first entry not before the tick; the stable sort makes that the earliest in the
    // list when several share it.
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), tick, [](const TEntry &e, int64_t t) { return e.Tick < t; });
    return it != entries.end() && it->Tick == tick ? &*it : nullptr;
}

const TGraficCharCounter *TRepeatSymbolIndex::Find(int32_t barStart, int32_t barEnd) const
{
    const TEntry *atStart = FirstAt(FAtBarStart, barStart);
    // A bar from 0 to 1920 is searched at 0 and 1919. The subtraction is done in 64 bits, so it
    // cannot overflow.
    const TEntry *beforeEnd = FirstAt(FBeforeBarEnd, int64_t(barEnd) - 1);
    if (atStart && beforeEnd)
        return atStart->Index < beforeEnd->Index ? atStart->Symbol : beforeEnd->Symbol;
    return atStart ? atStart->Symbol : beforeEnd ? beforeEnd->Symbol : nullptr;
}
