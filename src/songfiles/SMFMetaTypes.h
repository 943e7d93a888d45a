#pragma once
// Type bytes of the meta events a standard MIDI file carries that both the
// reader and the writer of such files know.

#include <cstdint>

namespace smf_meta {

constexpr uint8_t Lyric = 0x05;
constexpr uint8_t EndOfTrack = 0x2F;
constexpr uint8_t Tempo = 0x51;
constexpr uint8_t TimeSignature = 0x58;
constexpr uint8_t KeySignature = 0x59;

} // namespace smf_meta
