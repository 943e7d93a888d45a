/*
 * Reads and writes text files as lists of lines and picks single values out of a line. Loading
 * converts the whole text to UTF-8 before splitting it; saving joins the lines before converting
 * them back. The LineKey functions search for the first occurrence of a key and interpret what
 * follows it, giving 0, an empty string or false when the key is absent.
 */
#include "devices/TextLines.h"

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/QorErrors.h"

#include <cctype>
#include <limits>

TLines SplitTextLines(std::string_view text)
{
    TLines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A final line end adds no empty line: "a\n" gives one line, "a\n\n" two.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

TLines LoadTextLines(const std::string &path)
{
    const TBytes data = ReadWholeFile(path);
    return SplitTextLines(AnsiToUtf8(std::string(data.begin(), data.end())));
}

std::string JoinTextLines(const TLines &lines)
{
    std::string text;
    for (const auto &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void SaveTextLines(const std::string &path, const TLines &lines)
{
    const std::string ansi = Utf8ToAnsi(JoinTextLines(lines));
    WriteFileAtomically(path, TBytes(ansi.begin(), ansi.end()));
}

int32_t LineKeyInt(std::string_view line, std::string_view key)
{
    const auto pos = line.find(key);
    if (pos == std::string_view::npos)
        return 0;
    const std::string_view rest = line.substr(pos + key.size());
    // Only a minus directly after the key counts; with a blank between them, " -5" gives 5.
    const bool negative = !rest.empty() && rest.front() == '-';
    int64_t value = 0;
    bool any = false;
    for (char c : rest) {
        if (c < '0' || c > '9')
            continue;
        any = true;
        value = value * 10 + (c - '0');
        // One more than the 32-bit maximum is let through here, because -2147483648 is valid; the
        // positive 2147483648 is refused further down. Testing at each digit also keeps the 64-bit
        // value from overflowing.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            throw EReadError("number too large in line: " + std::string(line));
    }
    if (!any)
        return 0;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        throw EReadError("number too large in line: " + std::string(line));
    return int32_t(value);
}

std::string LineKeyQuoted(std::string_view line, std::string_view key)
{
    const auto pos = line.find(key);
    if (pos == std::string_view::npos)
        return {};
    const auto quote = line.find('\'', pos + key.size());
    if (quote == std::string_view::npos || line.size() < quote + 2)
        return {};
    // For Name='It's' the result is It's: inner quotes survive, and the last character is dropped
    // unseen, so nothing may follow the closing quote.
    return std::string(line.substr(quote + 1, line.size() - 1 - (quote + 1)));
}

bool LineKeyBool(std::string_view line, std::string_view key)
{
    const auto pos = line.find(key);
    if (pos == std::string_view::npos)
        return false;
    std::string value;
    for (char c : line.substr(pos + key.size()))
        if (c != ' ' && c != '\t')
            value += char(std::toupper(static_cast<unsigned char>(c)));
    return value == "TRUE";
}
