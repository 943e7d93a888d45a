#pragma once
// A MIDI volume changed by a percentage of itself: the master volume delta
// and the boost of the mixer act on every volume a track sends this way,
// whether the fader, a play start or a volume event of the song sends it.

#include <cstdint>

// volume + (or - for a negative percent) volume / 100 x |percent|, rounded
// with halves to even and kept in lowest..127.
uint8_t ChangeVolumeByPercent(int32_t volume, int64_t percent, uint8_t lowest);
