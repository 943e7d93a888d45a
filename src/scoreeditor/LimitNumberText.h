#pragma once
// The plain rule of a range-limited number edit of the score options (the
// spacing fields): the typed number, or the nearer bound when it lies
// outside.  The rule that keeps the leading digits that fit is the base
// library's ClampIntegerText.

#include <cstdint>
#include <string>
#include <string_view>

// The text reduced to a number (digits and a leading minus, up to a decimal
// separator; an empty text reads as 0), limited to min..max.
int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum);
