#pragma once
// Small additions to the base library's key readers for the maps' text forms
// and ini files.

#include "base/TextHelpers.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace maptext {

inline bool Has(std::string_view line, std::string_view key)
{
    return line.find(key) != std::string_view::npos;
}

inline int32_t KeyInt(std::string_view line, std::string_view key) { return GetKeyInt(line, key); }
inline std::string KeyQuoted(std::string_view line, std::string_view key) { return GetKeyQuotedText(line, key); }
inline bool KeyBool(std::string_view line, std::string_view key) { return GetKeyBool(line, key); }

// The number of a text filtered with FilterIntegerText.  It saturates far
// beyond 32 bits instead of failing, so that callers checking a range (a key
// 0..127, a byte) can treat a huge number as out of range.
inline int64_t IntegerTextValue(std::string_view text)
{
    const std::string f = FilterIntegerText(text);
    const bool negative = f.front() == '-';
    int64_t value = 0;
    for (char c : f)
        if (c >= '0' && c <= '9' && value < (int64_t(1) << 40))
            value = value * 10 + (c - '0');
    return negative ? -value : value;
}

} // namespace maptext
