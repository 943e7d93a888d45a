/*
 * Lists the slots other than the edited one in ascending order; index 2, for example, gives 0, 1,
 * 3, 4.
 */
#include "sequencer/PatternPanelSlots.h"

std::array<int, PatternBoxCount> OtherInstrumentSlots(int index)
{
    if (index < 1 || index >= StyleInstrumentSlots)
        index = 0;
    std::array<int, PatternBoxCount> patternSlots{};
    int n = 0;
    for (int slot = 0; slot < StyleInstrumentSlots; ++slot)
        if (slot != index)
            patternSlots[std::size_t(n++)] = slot;
    return patternSlots;
}
