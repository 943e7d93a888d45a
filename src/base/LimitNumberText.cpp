/*
 * Turns typed or pasted text into a whole number within given bounds. KeepTypedNumber reduces the
 * text to the characters of one number, TypedNumberValue reads that as a double, and the two Limit
 * functions clamp the double before rounding. With that order an infinite value becomes a bound
 * and never reaches the conversion to int32_t.
 */
#include "base/LimitNumberText.h"

#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'e' || c == 'E'; }

double LimitedToRange(double value, int32_t minimum, int32_t maximum)
{
    // std::clamp would hand a NaN back unchanged, since comparisons with it are false.
    if (std::isnan(value))
        value = 0.0;
    return std::clamp(value, double(minimum), double(maximum));
}

} // namespace

std::string KeepTypedNumber(std::string_view text)
{
    std::string kept;
    bool separator = false, exponent = false, digit = false;
    for (char c : text) {
        // This is the last character kept, not the last typed, so "5ex-3" still gives "5e-3".
        const char last = kept.empty() ? '\0' : kept.back();
        if (IsDigitChar(c)) {
            kept += c;
            digit = true;
        } else if (c == '-' && kept.empty()) {
            kept += c;
        } else if ((c == '-' || c == '+') && IsExponentMark(last)) {
            kept += c;
        } else if ((c == ',' || c == '.') && !separator && !exponent) {
            kept += LocaleDecimalSeparator();
            separator = true;
        } else if (IsExponentMark(c) && digit && !exponent) {
            kept += 'e';
            exponent = true;
        }
    }
    return kept;
}

double TypedNumberValue(std::string_view text)
{
    std::string number = KeepTypedNumber(text);
    // KeepTypedNumber writes the locale's separator, but from_chars reads only a point.
    std::replace(number.begin(), number.end(), ',', '.');
    // from_chars reads no number that starts with its separator (".5"), so
    // the sign goes first and a zero takes its place.
    const bool negative = !number.empty() && number.front() == '-';
    if (negative)
        number.erase(0, 1);
    if (!number.empty() && number.front() == '.')
        number.insert(0, 1, '0');
    double value = 0.0;
    const std::errc error = std::from_chars(number.data(), number.data() + number.size(), value).ec;
    // Out of range: too large for any double, or so small it is none.
    if (error == std::errc::result_out_of_range)
        value = number.find("e-") == std::string::npos ? HUGE_VAL : 0.0;
    else if (error != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

int32_t LimitNumberText(std::string_view text, int32_t minimum, int32_t maximum)
{
    return RoundHalfEven(LimitedToRange(TypedNumberValue(text), minimum, maximum));
}

int32_t LimitMmText(std::string_view text, int32_t minimum, int32_t maximum)
{
    // The bounds are print units, so the conversion comes before the limiting: "25" gives 590.55,
    // rounded to 591.
    return RoundHalfEven(LimitedToRange(TypedNumberValue(text) * PrintUnitsPerMm, minimum, maximum));
}
