#pragma once
// The repeat symbols of one symbol list, found by tick: a song laid out line
// by line asks for every bar of every staff, and a walk over the whole list
// for each bar would make the layout grow with the square of the song.  It
// answers as FindBarRepeatSymbol does on the list it was made from, also for
// a list that is not in tick order.  The list must not change while it is
// used.

#include <cstdint>
#include <vector>

class TGraficCharCounter;
class TGraficCollection;

class TRepeatSymbolIndex {
public:
    explicit TRepeatSymbolIndex(const TGraficCollection &list);
    // The symbol FindBarRepeatSymbol finds in the list for the bar; null
    // for none.
    const TGraficCharCounter *Find(int32_t barStart, int32_t barEnd) const;

private:
    struct TEntry {
        int64_t Tick;
        int Index; // place in the list: of two candidates the earlier wins
        const TGraficCharCounter *Symbol;
    };
    static const TEntry *FirstAt(const std::vector<TEntry> &entries, int64_t tick);

    std::vector<TEntry> FAtBarStart;   // every repeat code, found on a bar's start
    std::vector<TEntry> FBeforeBarEnd; // two-bar repeats, found on the tick before a bar's end
};
