#pragma once
// Which voice slots of a laid-out staff hold a key: the notation lays each
// voice of a staff out in a slot of its own, and a note shown in a slot is
// drawn as that voice (its stem side, its rests).

#include "engraving/TLineVoices.h"

#include <cstdint>
#include <vector>

// The voice palette's buttons 2, 4 and 5 and the slot each voice's notes
// take beside voice 1's, which keeps the first.
struct TVoiceButtonSlot {
    int Button;
    int Slot;
};
inline constexpr TVoiceButtonSlot VoiceButtonSlots[] = {{2, 1}, {4, 2}, {5, 3}};

// The slots of the staff whose notes include the key, in slot order.
inline std::vector<int> SlotsHoldingKey(const TLineStaff &staff, uint8_t key)
{
    std::vector<int> holding;
    for (int slot = 0; slot < VoiceSlots; ++slot) {
        bool holds = false;
        for (const auto &bar : staff.Voices[std::size_t(slot)].Notes)
            for (const auto &item : *bar)
                // Key is the staff position; Key2 the played key.
                holds = holds || (item->IsNote() && item->Key2 == key);
        if (holds)
            holding.push_back(slot);
    }
    return holding;
}
