#pragma once
// Keeps a typed number inside its range while the user types: the score
// options' number edits and the program options' twin share this rule.

#include <cstdint>
#include <string>
#include <string_view>

// The text reduced to a number; when it lies outside min..max the first
// digits are kept as long as they fit (as many as max has, then one
// fewer), else the nearer bound is taken.
int32_t ClampNumberText(std::string_view text, int32_t minimum, int32_t maximum);
// The plain rule of a range-limited number edit: the nearer bound.
int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum);
