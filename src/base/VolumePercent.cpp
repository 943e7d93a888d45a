#include "base/VolumePercent.h"

#include "base/CheckedMath.h"

#include <algorithm>
#include <cstdlib>

uint8_t ChangeVolumeByPercent(int32_t volume, int64_t percent, uint8_t lowest)
{
    constexpr int64_t HighestVolume = 127;
    // Any change beyond the whole range ends at a limit anyway; cutting it
    // there keeps the rounding inside 32 bits.
    constexpr double Beyond = 4.0 * HighestVolume;
    const double d = std::clamp(double(volume) / 100.0 * double(std::llabs(percent)), -Beyond, Beyond);
    const int64_t change = RoundHalfEven(d);
    const int64_t result = percent < 0 ? int64_t(volume) - change : int64_t(volume) + change;
    return uint8_t(std::clamp<int64_t>(result, lowest, HighestVolume));
}
