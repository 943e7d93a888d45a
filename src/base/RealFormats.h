#pragma once
// Conversions between double and the two real layouts found in the files:
// the 10-byte 80-bit extended real of value-tagged streams and the 6-byte
// real (Real48) of old format versions.

#include <array>
#include <cstdint>

using TExtended80 = std::array<uint8_t, 10>;
using TReal48 = std::array<uint8_t, 6>;

TExtended80 DoubleToExtended(double value);
double ExtendedToDouble(const TExtended80 &bytes);

// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1..5
// hold a 39-bit fraction below an implicit leading 1; the top bit of byte 5
// is the sign.
double Real48ToDouble(const TReal48 &bytes);
// Throws ERangeError for values beyond the Real48 range; tiny values become 0.
TReal48 DoubleToReal48(double value);
