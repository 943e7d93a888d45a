#pragma once
// The velocity compressor's arithmetic and remembered choices: compress the
// full velocity scale into a target range, stretch the notes' own range onto
// it, or shift every velocity by an amount.  Results stay within 1..127.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class TConfigFile;

enum class TCompressorMode : int32_t { Compress = 0, Expand = 1, Shift = 2 };

// Velocity zones named after playing techniques, highest first.
struct TVelocityZone {
    std::string_view Text;
    int32_t Maximum;
    int32_t Minimum;
};
extern const std::array<TVelocityZone, 8> VelocityZones;

// Highest and lowest velocity of a set of notes (0 and 127 for none).
struct TVelocitySpan {
    int32_t Highest = 0;
    int32_t Lowest = 127;
};
TVelocitySpan VelocitySpanOf(const std::vector<uint8_t> &velocities);

// The new velocity of one note.  In shift mode maximum is the amount.  An
// expansion of notes that all share one velocity gives the middle of the
// target range (the stretch has no range to stretch).
uint8_t CompressedVelocity(TCompressorMode mode, int32_t velocity, int32_t minimum, int32_t maximum,
                           TVelocitySpan span);

// What the dialog keeps between uses.
struct TCompressorChoice {
    bool WholePart = false;
    TCompressorMode Mode = TCompressorMode::Compress;
    int32_t Maximum = 127; // hand-set range
    int32_t Minimum = 1;
    int32_t Zone = 0; // 0..7, or -1 for the hand-set range
    int32_t Shift = 0;
};
TCompressorMode CompressorModeFromSetting(int32_t value);
TCompressorChoice LoadCompressorChoice(TConfigFile &store);
