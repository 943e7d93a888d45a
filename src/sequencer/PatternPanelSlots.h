#pragma once
// The style maker's pattern panel beside the grid editor: one box for each
// style instrument other than the one being edited, each listing "..."
// (none) and that instrument's patterns.

#include <array>
#include <string>
#include <vector>

constexpr int StyleInstrumentSlots = 5;
constexpr int PatternBoxCount = 4;

struct TPatternSlot {
    bool Used = false;
    std::string Name;
    std::vector<std::string> Patterns;
};
using TPatternSlots = std::array<TPatternSlot, StyleInstrumentSlots>;

// The instrument slots (0..4) of the four boxes in order when slot index
// is being edited; an index outside 1..4 gives slots 1 to 4.
std::array<int, PatternBoxCount> OtherInstrumentSlots(int index);
