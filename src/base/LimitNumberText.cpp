#include "base/LimitNumberText.h"

#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// The millimetres of a typed text; too many digits give an infinite value.
// (from_chars: the C library's readers follow the process's locale.)
double ReadMillimetres(std::string_view text)
{
    std::string number = FilterDecimalText(text);
    std::replace(number.begin(), number.end(), ',', '.');
    if (number == "-" || number == "." || number == "-.")
        return 0.0;
    double mm = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), mm);
    if (error == std::errc::result_out_of_range)
        return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return error == std::errc() ? mm : 0.0;
}

} // namespace

int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum)
{
    return int32_t(std::clamp<int64_t>(ReadNumber(text), minimum, maximum));
}

int32_t LimitMmText(std::string_view text, int32_t minimum, int32_t maximum)
{
    const double units = ReadMillimetres(text) * PrintUnitsPerMm;
    if (std::isnan(units))
        return std::clamp(0, minimum, maximum);
    return RoundHalfEven(std::clamp(units, double(minimum), double(maximum)));
}
