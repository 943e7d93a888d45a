/*
 * Calculates new note velocities by scaling or shifting them, and reads the remembered choices
 * from the settings. Expanding depends on the span of the whole set of notes, so VelocitySpanOf
 * has to run over them first; the other two modes ignore the span.
 */
#include "actions/VelocityCompressor.h"

#include "base/CheckedMath.h"
#include "base/SettingIds.h"

#include <algorithm>

namespace {
constexpr int32_t LowestVelocity = 1;
constexpr int32_t HighestVelocity = 127;
} // namespace

const std::array<TVelocityZone, 8> VelocityZones = {{
    {"121..127 Harmonika", 127, 121},
    {"106..120 Slide", 120, 106},
    {"091..105 Hammer", 105, 91},
    {"076..090 Mute", 90, 76},
    {"061..075 Dead", 75, 61},
    {"041..060 Open Hand", 60, 41},
    {"021..040 Open Medium", 40, 21},
    {"001..020 Open Soft", 20, 1},
}};

TVelocitySpan VelocitySpanOf(const std::vector<uint8_t> &velocities)
{
    TVelocitySpan span;
    for (uint8_t v : velocities) {
        span.Highest = std::max<int32_t>(span.Highest, v);
        span.Lowest = std::min<int32_t>(span.Lowest, v);
    }
    return span;
}

uint8_t CompressedVelocity(TCompressorMode mode, int32_t velocity, int32_t minimum, int32_t maximum, TVelocitySpan span)
{
    const double range = double(maximum) - double(minimum);
    int32_t v = 0;
    switch (mode) {
    case TCompressorMode::Compress:
        // For a target of 20 to 100, velocity 64 gives 64 / 127 * 80 + 20 = 60.3, so 60. Velocity
        // 1 gives 21, not 20, since the scale starts at 0.
        v = RoundHalfEven(double(velocity) / double(HighestVelocity) * range + minimum);
        break;
    case TCompressorMode::Expand:
        // Equal ends would make the divisor below zero. Otherwise, a span of 40 to 80 stretched
        // onto 20 to 100 turns 50 into 10 / 40 * 80 + 20 = 40.
        if (span.Highest == span.Lowest)
            v = RoundHalfEven(range / 2 + minimum);
        else
            v = RoundHalfEven(double(velocity - span.Lowest) / double(span.Highest - span.Lowest) * range + minimum);
        break;
    case TCompressorMode::Shift: v = velocity + maximum; break;
    }
    // The clamp must come before the narrowing: 100 shifted by -120 is -20, which would wrap to
    // 236 instead of becoming 1.
    return uint8_t(std::clamp(v, LowestVelocity, HighestVelocity));
}

TCompressorMode CompressorModeFromSetting(int32_t value)
{
    // Any stored value other than 0 and 1, negative ones included, selects Shift.
    return value == 0 ? TCompressorMode::Compress : value == 1 ? TCompressorMode::Expand : TCompressorMode::Shift;
}

TCompressorChoice LoadCompressorChoice(TConfigFile &store)
{
    TCompressorChoice c;
    c.WholePart = GetSetting(store, Setting::CompressorScope) != 0;
    c.Mode = CompressorModeFromSetting(GetSetting(store, Setting::CompressorMode));
    c.Maximum = GetSetting(store, Setting::CompressorMaximum);
    c.Minimum = GetSetting(store, Setting::CompressorMinimum);
    c.Zone = GetSetting(store, Setting::CompressorZone);
    c.Shift = GetSetting(store, Setting::CompressorShift);
    return c;
}
