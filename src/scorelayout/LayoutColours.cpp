/*
 * Converts layout colours between text and number, with red in the lowest byte. ColourFromText
 * tries the 16 names, then hexadecimal after "$", then decimal; ColourToText prefers a name and
 * otherwise writes a form that ColourFromText reads back.
 */
#include "scorelayout/LayoutColours.h"

#include "base/TextHelpers.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

struct TNamedColour {
    std::string_view Name;
    TLayoutColour Value;
};

constexpr std::array<TNamedColour, 16> NamedColours = {{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
}};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives no value for an empty text, a character that is no digit or a number above 32 bits. Ten
// characters are enough for 4294967295, and ten hexadecimal digits fill only 40 bits, so the
// 64-bit sum cannot overflow before the range test.
std::optional<TLayoutColour> Number(std::string_view digits, int base)
{
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : digits) {
        const int d = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0)
            return std::nullopt;
        v = v * uint64_t(base) + uint64_t(d);
    }
    if (v > 0xFFFFFFFFu)
        return std::nullopt;
    return TLayoutColour(v);
}

} // namespace

std::optional<TLayoutColour> ColourFromText(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    for (const TNamedColour &c : NamedColours)
        if (SameLetters(text, c.Name))
            return c.Value;
    if (!text.empty() && text.front() == '$')
        return Number(text.substr(1), 16);
    // An empty or blank text ends here and gives no value.
    return Number(text, 10);
}

std::string ColourToText(TLayoutColour colour)
{
    for (const TNamedColour &c : NamedColours)
        if (c.Value == colour)
            return std::string(c.Name);
    char buf[16];
    // Padded to eight digits: 0x123456 becomes "$00123456".
    std::snprintf(buf, sizeof buf, "$%08X", unsigned(colour));
    return buf;
}
