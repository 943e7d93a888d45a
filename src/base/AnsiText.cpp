/*
 * Converts between Windows-1252, UTF-8 and UTF-16 by way of single code points. NextCodePoint
 * reads one from UTF-8 and AppendUtf8 writes one, while kHighControls serves both directions for
 * the bytes where Windows-1252 differs from Latin-1. Broken input never stops a conversion: it
 * becomes U+FFFD, which turns into '?' on the way to Windows-1252.
 */
#include "base/AnsiText.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte carries the length mark and the top bits, each following byte six more bits. The
// euro sign 0x20AC takes the third branch and gives E2 82 AC.
void AppendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at i; returns U+FFFD for a broken sequence and
// always advances at least one byte.
char32_t NextCodePoint(std::string_view s, std::size_t &i)
{
    // The caller must make sure that i is inside the text, as this byte is read unchecked.
    const auto b0 = static_cast<uint8_t>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it starts the next character: C3 41
        // gives U+FFFD and then "A".
        if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    }
    return cp;
}

// Returns -1 when the code page has no byte for the character. 0x20AC stands first in the table
// and gives 0x80; U+0085 is not in it and gives -1.
int AnsiByteOf(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (std::size_t k = 0; k < kHighControls.size(); ++k)
        if (kHighControls[k] == cp)
            return int(0x80 + k);
    return -1;
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    // Bytes from 0xA0 up equal their code points, so only 0x80 to 0x9F need the table.
    for (char c : ansi) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const int b = AnsiByteOf(NextCodePoint(utf8, i));
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

// The single byte E9 is broken UTF-8, comes back as '?' and is therefore converted to C3 A9. The
// pair C3 A9 decodes to E9, encodes to the same pair again and is kept as it is.
std::string ForeignTextToUtf8(std::string_view bytes)
{
    // Broken UTF-8 and characters the code page lacks both come back from
    // the code page as '?', which differs from the bytes they were.
    if (HasNonAsciiChars(bytes) && AnsiToUtf8(Utf8ToAnsi(bytes)) == bytes)
        return std::string(bytes);
    return AnsiToUtf8(bytes);
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high and a low surrogate join into one character: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size()
            && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

bool HasNonAsciiChars(std::string_view text)
{
    for (char c : text)
        if (static_cast<uint8_t>(c) > 127)
            return true;
    return false;
}

std::size_t Utf8Length(std::string_view utf8)
{
    std::size_t n = 0;
    // Continuation bytes, 10xxxxxx, are passed over, so each character of valid text counts once,
    // at its first byte.
    for (char c : utf8)
        if ((static_cast<uint8_t>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The result points into the caller's text and must not outlive it. A text with fewer characters
// comes back whole.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t characters)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < characters && i < utf8.size(); ++n)
        NextCodePoint(utf8, i);
    return utf8.substr(0, i);
}
