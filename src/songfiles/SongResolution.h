#pragma once
// The change of a song's resolution (ticks per quarter note): every tick of
// the song is scaled, the meters are worked out again for the new note
// lengths, and the program-wide resolution follows.

#include <array>
#include <cstdint>

class TTapeSong;

// The resolutions a song may have.
constexpr std::array<int32_t, 8> SongResolutions = {96, 192, 384, 480, 768, 960, 1536, 1920};
bool IsSongResolution(int32_t ticksPerQuarter);

// Scales the whole song to the new resolution and returns the number of
// notes the scaling lost (too short at the new grid).  ERangeError, and the
// song unchanged, for a resolution the song model does not support or a
// song whose ticks would not fit 32 bits at the new resolution.
int SetResolution(TTapeSong &song, int32_t ticksPerQuarter);
