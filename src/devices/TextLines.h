#pragma once
// Line lists of the program's readable text files (libraries, "Metas.ini").
// On disk the lines are ANSI (Windows-1252) with CR LF ends; in memory they
// are UTF-8 without line ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TLines = std::vector<std::string>;

// Splits at LF, CR LF or a lone CR; a last line without an end counts.
TLines SplitTextLines(std::string_view text);
// Reads an ANSI text file; EFileError when it cannot be read.
TLines LoadTextLines(const std::string &path);
// Writes the lines as ANSI with CR LF after each, safely (temporary file and
// rename); EFileError on failure.
void SaveTextLines(const std::string &path, const TLines &lines);
std::string JoinTextLines(const TLines &lines);

// Readers find a key anywhere in a line.
inline bool LineHasKey(std::string_view line, std::string_view key)
{
    return line.find(key) != std::string_view::npos;
}

// The number after the key: every character but digits is dropped, and a
// minus right after the key makes it negative; 0 without digits.  A number
// too large for 32 bits raises EReadError.
int32_t LineKeyInt(std::string_view line, std::string_view key);
// The quoted text after the key: from the character after the opening quote
// to the last character of the line, not included.  Empty when the line
// holds no quote after the key.
std::string LineKeyQuoted(std::string_view line, std::string_view key);
// True only for "TRUE" in any case after the key (blanks around ignored).
bool LineKeyBool(std::string_view line, std::string_view key);

// The text in single quotes, as the writers put it.
inline std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}
