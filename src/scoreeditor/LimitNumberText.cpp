#include "scoreeditor/LimitNumberText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Digits and a leading minus; other characters are dropped, an empty text
// reads as 0, and a number too long for 32 bits reads as its bound.
int64_t ReadNumber(std::string_view text)
{
    std::string digits;
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '-' && digits.empty())
            negative = true;
        else if (c == '.' || c == ',')
            break;
    }
    if (digits.empty())
        return 0;
    if (digits.size() > 10)
        return negative ? INT32_MIN : INT32_MAX;
    const int64_t value = std::strtoll(digits.c_str(), nullptr, 10);
    return negative ? -value : value;
}

} // namespace

int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum)
{
    return int32_t(std::clamp<int64_t>(ReadNumber(text), minimum, maximum));
}
