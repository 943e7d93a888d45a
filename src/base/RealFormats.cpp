/*
 * Takes the bits of a real apart and puts them together with another exponent bias and fraction
 * width. Widening a double to 80 bits loses nothing, while the way back may round. A number too
 * large for the target becomes infinity in ExtendedToDouble but an exception in DoubleToReal48.
 */
#include "base/RealFormats.h"

#include "base/QorErrors.h"

#include <cmath>
#include <cstring>

TExtended80 DoubleToExtended(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    int exp11 = int((bits >> 52) & 0x7FF);
    uint64_t frac = bits & ((uint64_t(1) << 52) - 1);

    uint16_t exp15 = 0;
    uint64_t mant = 0;
    if (exp11 == 0x7FF) {
        exp15 = 0x7FFF;
        mant = (uint64_t(1) << 63) | (frac << 11);
    } else if (exp11 != 0 || frac != 0) {
        if (exp11 == 0) {
            // Subnormal double: normalise, since the extended format can
            // hold it as a normal number.
            exp11 = 1;
            // The smallest double, with fraction 1, takes 52 shifts, so exp11 ends at -51 and the
            // stored exponent becomes 15309.
            while (!(frac & (uint64_t(1) << 52))) {
                frac <<= 1;
                --exp11;
            }
            frac &= (uint64_t(1) << 52) - 1;
        }
        // Unlike a double, this format stores the leading 1, as bit 63. 1.0 becomes exponent 16383
        // with only that bit set.
        exp15 = uint16_t(exp11 - 1023 + 16383);
        mant = (uint64_t(1) << 63) | (frac << 11);
    }
    if (negative)
        exp15 |= 0x8000;

    TExtended80 out{};
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(mant >> (8 * i));
    out[8] = uint8_t(exp15);
    out[9] = uint8_t(exp15 >> 8);
    return out;
}

double ExtendedToDouble(const TExtended80 &b)
{
    uint64_t mant = 0;
    for (int i = 0; i < 8; ++i)
        mant |= uint64_t(b[i]) << (8 * i);
    const uint16_t se = uint16_t(b[8] | (b[9] << 8));
    const bool negative = se & 0x8000;
    const int exp15 = se & 0x7FFF;

    double v;
    if (exp15 == 0x7FFF) {
        v = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    } else if (exp15 == 0) {
        v = std::ldexp(double(mant), 1 - 16383 - 63);
    } else {
        v = std::ldexp(double(mant), exp15 - 16383 - 63);
    }
    return negative ? -v : v;
}

double Real48ToDouble(const TReal48 &b)
{
    if (b[0] == 0)
        return 0.0;
    uint64_t frac = 0;
    for (int i = 1; i <= 5; ++i)
        frac |= uint64_t(b[i]) << (8 * (i - 1));
    const bool negative = frac & (uint64_t(1) << 39);
    frac &= (uint64_t(1) << 39) - 1;
    const double v = std::ldexp(1.0 + std::ldexp(double(frac), -39), int(b[0]) - 129);
    return negative ? -v : v;
}

TReal48 DoubleToReal48(double value)
{
    TReal48 out{};
    if (!std::isfinite(value))
        throw ERangeError("value cannot be stored as a 6-byte real");
    // Zero has no leading 1: frexp would return 0 and the fraction below would come out negative.
    if (value == 0.0)
        return out;
    const bool negative = value < 0;
    int x;
    const double m = std::frexp(std::fabs(value), &x); // m in [0.5, 1)
    // 3.0 gives m = 0.75 and x = 2, hence exponent 130 and a fraction of one half, stored as 2^38.
    int exponent = x + 128;
    auto frac = uint64_t(std::nearbyint(std::ldexp(2.0 * m - 1.0, 39)));
    // Rounding can carry the fraction to a full 1, which is the next power of two. This comes
    // before the range checks, since it can lift the exponent from 255 to 256.
    if (frac == (uint64_t(1) << 39)) {
        frac = 0;
        ++exponent;
    }
    if (exponent <= 0)
        return out;
    if (exponent > 255)
        throw ERangeError("value cannot be stored as a 6-byte real");
    out[0] = uint8_t(exponent);
    if (negative)
        frac |= uint64_t(1) << 39;
    for (int i = 1; i <= 5; ++i)
        out[i] = uint8_t(frac >> (8 * (i - 1)));
    return out;
}
