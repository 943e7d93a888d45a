#pragma once
// Key readers for the line-block text forms of the maps (meter, key and note
// maps): a key counts when its text occurs anywhere in a line and the value
// follows it.  They follow the rules of the base library's key readers
// (integer after a key, 0 when none; booleans true only for "TRUE"; texts
// between quotes).

#include "base/QorErrors.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace maptext {

inline bool Has(std::string_view line, std::string_view key)
{
    return line.find(key) != std::string_view::npos;
}

// The text after the first occurrence of the key; empty when absent.
inline std::string_view After(std::string_view line, std::string_view key)
{
    const auto p = line.find(key);
    return p == std::string_view::npos ? std::string_view{} : line.substr(p + key.size());
}

// Digits with a leading minus; the first "," or "." ends the whole part and
// every other character is dropped.  0 when no digit is left; EConvertError
// for a number beyond 32 bits.
inline int32_t FilteredInt(std::string_view text)
{
    bool negative = !text.empty() && text.front() == '-';
    int64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (c == ',' || c == '.')
            break;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
            if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                throw EConvertError("number too large: " + std::string(text));
        }
    }
    if (!any)
        return 0;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        throw EConvertError("number too large: " + std::string(text));
    return int32_t(value);
}

inline int32_t KeyInt(std::string_view line, std::string_view key)
{
    if (!Has(line, key))
        return 0;
    return FilteredInt(After(line, key));
}

// The text after the key less its first and its last character.
inline std::string KeyQuoted(std::string_view line, std::string_view key)
{
    if (!Has(line, key))
        return {};
    std::string_view rest = After(line, key);
    if (rest.size() < 2)
        return {};
    return std::string(rest.substr(1, rest.size() - 2));
}

inline bool KeyBool(std::string_view line, std::string_view key)
{
    if (!Has(line, key))
        return false;
    std::string rest(After(line, key));
    for (char &c : rest)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return rest == "TRUE";
}

} // namespace maptext
