#pragma once
// The value a number field holds, whatever was typed or pasted into it: the
// typed number, or the nearer bound when it lies outside the range.  (The
// rule that keeps the leading digits that fit while the user types is
// ClampIntegerText; the one that removes the digit just typed is
// LimitTypedNumber.)

#include <cstdint>
#include <string>
#include <string_view>

// The text reduced to a number (digits and a leading minus, up to a decimal
// separator; an empty text reads as 0), limited to min..max.
int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum);
// A length typed in millimetres ("12,5" or "12.5"; other characters are
// dropped, an empty text reads as 0) in print units of 1/600 inch, limited
// to min..max print units.  Any number of digits reads as the nearer bound.
int32_t LimitMmText(std::string_view text, int32_t minimum, int32_t maximum);
