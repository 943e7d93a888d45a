#pragma once
// The tick sentinel shared by the song model and the MIDI engine.

#include <cstdint>

// No tick at all, and the end of a song.
constexpr int32_t NoTick = 1658880000;
