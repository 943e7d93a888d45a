/*
 * Translates colours to and from text with one table of names that both directions search first.
 * Numbers are the fallback: ColorToText writes them in one fixed form, while TextToColor reads
 * several through ParseWhole, which checks syntax and range.
 */
#include "base/ColorText.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

struct TColorName {
    std::string_view Name;
    uint32_t Color;
};

// The named colours: the sixteen basic ones, four softer ones and the two
// markers for "no colour" and "the default colour".
constexpr std::array<TColorName, 22> ColorNames{{
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},    {"clGreen", 0x008000},  {"clOlive", 0x008080},
    {"clNavy", 0x800000},      {"clPurple", 0x800080},    {"clTeal", 0x808000},   {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},   {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},    {"clDefault", 0x20000000},
}};

// Only A to Z are folded, so the comparison does not depend on the locale.
bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A whole-text number in the given base, within the 32-bit range of either
// sign; false for anything else.
bool ParseWhole(std::string_view text, int base, int64_t &value)
{
    if (text.empty())
        return false;
    // Parsing into 64 bits lets both signs be checked against 32 bits afterwards. The end must be
    // the end of the text, so "12x" fails although its start is a number.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && value >= INT32_MIN && value <= int64_t(UINT32_MAX);
}

} // namespace

std::string ColorToText(uint32_t color)
{
    for (const TColorName &n : ColorNames)
        if (n.Color == color)
            return std::string(n.Name);
    // Ten characters are needed: the "$", eight digits and the closing zero.
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "$%08X", unsigned(color));
    return buffer;
}

uint32_t TextToColor(std::string_view text)
{
    for (const TColorName &n : ColorNames)
        if (SameLetters(n.Name, text))
            return n.Color;
    int64_t value = 0;
    bool ok = false;
    // from_chars takes a minus sign in base 16 too, so "$-1" is refused by hand. The sign is
    // looked at only after ParseWhole succeeded, which means that a character follows the prefix;
    // a lone "$" fails before that.
    if (text.starts_with('$'))
        ok = ParseWhole(text.substr(1), 16, value) && text[1] != '-';
    else if (text.starts_with("0x") || text.starts_with("0X"))
        ok = ParseWhole(text.substr(2), 16, value) && text[2] != '-';
    else
        ok = ParseWhole(text, 10, value);
    // The cast keeps the low 32 bits, so "-1" becomes 0xFFFFFFFF. Text that cannot be read gives
    // 0, the same value as clBlack.
    return ok ? uint32_t(value) : 0;
}
