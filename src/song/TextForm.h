#pragma once
// Helpers of the read-only text forms: line blocks of key=value lines.  A
// key counts when its text occurs anywhere in a line; integers are the
// number after the key (0 when none), booleans true only for "TRUE" in any
// case, texts the quoted text after the key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TTextLines = std::vector<std::string>;

bool LineHas(std::string_view line, std::string_view key);
// The number after the key: an optional minus and digits; 0 when there is
// none or it does not fit 32 bits.
int32_t KeyInt(std::string_view line, std::string_view key);
// KeyInt, but 0 when the value lies outside lo..hi.
int32_t KeyRanged(std::string_view line, std::string_view key, int32_t lo, int32_t hi);
bool KeyBool(std::string_view line, std::string_view key);
// The text after the key without its enclosing quotes: from the first quote
// after the key to the last quote of the line.
std::string KeyText(std::string_view line, std::string_view key);
// The raw rest of the line after the key.
std::string_view KeyRest(std::string_view line, std::string_view key);
