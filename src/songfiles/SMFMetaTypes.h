#pragma once
// Type bytes of the meta events a standard MIDI file carries that both the
// reader and the writer of such files know.

#include <cstdint>
#include <string_view>

namespace smf_meta {

constexpr uint8_t Lyric = 0x05;
constexpr uint8_t EndOfTrack = 0x2F;
constexpr uint8_t Tempo = 0x51;
constexpr uint8_t TimeSignature = 0x58;
constexpr uint8_t KeySignature = 0x59;

// A karaoke file's title text (and often its first track's name) starts
// with this tag.
constexpr std::string_view KaraokeTitleMark = "@T";

} // namespace smf_meta
