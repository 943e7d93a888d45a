#pragma once
// The value a number field holds, whatever was typed or pasted into it: the
// typed number, or the nearer bound when it lies outside the range.  A typed
// number may carry a decimal separator ("," or ".", whichever the keyboard
// gives) and an exponent ("1e9"); an integer field holds the nearest whole
// number.  (The rule that keeps the leading digits that fit while the user
// types is ClampIntegerText; the one that removes the digit just typed is
// LimitTypedNumber.)

#include <cstdint>
#include <string>
#include <string_view>

// The characters of a number as it is being typed: digits, a minus at the
// start, one decimal separator (the first "," or "."; written as the
// locale's), one exponent mark after a digit, and a sign right after that
// mark.  Every other character is dropped, so no typed digit is lost or
// changed.
std::string KeepTypedNumber(std::string_view text);
// The number a typed text says, read as far as it forms one ("1e" reads as
// 1); 0 when it says none, an infinite value when it is too large for any.
double TypedNumberValue(std::string_view text);
// The text's number, rounded to the nearest whole number (half to even),
// limited to min..max.
int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum);
// A length typed in millimetres in print units of 1/600 inch, limited to
// min..max print units.  Any number of digits reads as the nearer bound.
int32_t LimitMmText(std::string_view text, int32_t minimum, int32_t maximum);
