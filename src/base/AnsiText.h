#pragma once
// Texts are UTF-8 in memory.  Files store "ANSI" texts as Windows-1252; these
// conversions run at the file boundary and nowhere else.

#include <string>
#include <string_view>

// Windows-1252 bytes to UTF-8.  The five bytes that code page leaves
// undefined map to the C1 control of the same value, so nothing is lost.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252.  Characters the code page cannot hold (and broken
// UTF-8 sequences) become '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// A text from a file another program wrote, which holds Windows-1252 or
// UTF-8 as the program chose.  UTF-8 when the bytes are valid UTF-8 of
// characters Windows-1252 holds (so that the text goes out again with the
// same characters), else Windows-1252.  Windows-1252 text that is valid
// UTF-8 as well takes two or more accented signs in a row, which no word
// does.
std::string ForeignTextToUtf8(std::string_view bytes);

// UTF-16 code units (little-endian pairs already decoded) to UTF-8.
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when the text holds any byte above 127, that is, when its ANSI and
// UTF-8 forms differ.
bool HasNonAsciiChars(std::string_view text);

// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

// The first `characters` characters of a UTF-8 text: what Utf8ToAnsi turns
// into that many bytes (a broken sequence counts as one character there).
std::string_view Utf8Prefix(std::string_view utf8, std::size_t characters);
