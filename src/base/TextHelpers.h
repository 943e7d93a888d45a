#pragma once
// Shared helpers of the line-based text files (key, "=", value), the filters
// that turn typed or stored text into numbers, a few formats, and the bit
// helpers of the 16-bit flag words.  Positions are 1-based where a position
// is asked for.  Integer conversions of filtered text take the whole part of
// a decimal text and raise EConvertError for a value beyond 32 bits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The decimal separator of the user's regional settings ('.' until the
// program sets it at start).
char LocaleDecimalSeparator();
void SetLocaleDecimalSeparator(char separator);

// Called where a number field refuses a typed character (a beep).
void SetBeepHandler(std::function<void()> beep);
// The beep of a refused character (nothing until a handler is set).
void BeepRefusedInput();

// Key readers: the key includes its "=" and may stand anywhere in the line.
int32_t GetKeyInt(std::string_view line, std::string_view key);
std::string GetKeyQuotedText(std::string_view line, std::string_view key);
double GetKeyFloat(std::string_view line, std::string_view key);
bool GetKeyBool(std::string_view line, std::string_view key);
int32_t GetKeyIntInRange(std::string_view line, std::string_view key, int32_t min, int32_t max, int32_t def);
std::string BoolToText(bool flag);
std::string QuoteText(std::string_view text);
std::string StripFirstAndLastChar(std::string_view text);

// Value readers for a line of key, "=" and value; 0, false or empty when the
// line holds no "=".
std::string ReadKeyValueText(std::string &line); // also cuts the line to the value
uint8_t ReadKeyValueByte(std::string_view line);   // ERangeError beyond 0..255
int32_t ReadKeyValueTimes(std::string_view line, int32_t factor);
double ReadKeyValueFloat(std::string_view line);
bool ReadKeyValueBool(std::string_view line);
int32_t ReadKeyValueMm(std::string_view line);
uint8_t ReadKeyValueFontStyle(std::string_view line);
// Bold 1, italic 2, underline 4 from the letters "F", "K", "U" anywhere in the text.
uint8_t FontStyleOfLetters(std::string_view letters);

// Tokenisers; the text is shortened in place.
std::string CutToken(std::string &text, std::string_view delimiter);
std::string SplitAtText(std::string &text, std::string_view delimiter);
std::string CutTokenAtChar(std::string &text, char delimiter);
std::string SplitAtChar(std::string &text, char delimiter);

// "xxx" marks where a language text takes a name or number.
std::string TextBeforeXxxMarker(std::string_view text);
std::string TextAfterXxxMarker(std::string_view text);
std::string JoinAroundXxxMarker(std::string_view text, std::string_view value);

std::string TextAfterFirst(std::string_view text, std::string_view sub);
std::string DeleteAllOccurrences(std::string_view text, std::string_view sub);
std::string DeleteLeadingRepeats(std::string_view text, std::string_view sub);
std::string DeleteFirstOccurrence(std::string_view text, std::string_view sub);
bool HasTabOrLineBreak(std::string_view text);
bool EndsWithBlank(std::string_view text);
std::string RemoveBlanks(std::string_view text);
std::string KeepDigitsOnly(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
// Copies count characters from position from (1-based) into a zero-ended
// buffer; never writes more than bufferSize bytes.
void CopyToCharArray(std::string_view text, int from, int count, char *buffer, std::size_t bufferSize);
std::string FontStyleLetters(bool bold, bool italic, bool underline, bool fourth);
uint8_t FontStyleFromFlags(bool bold, bool italic, bool underline, bool fourth);
// 0-15 for a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);
// "F0 43 10 " -> three bytes; a last pair without a blank is not taken.
std::string HexPairsToText(std::string_view text);
std::string TextToHexPairs(std::string_view bytes);
// The German name of the primary language of the user's locale, or current
// when the language is not one of the known ones.
std::string SystemLanguageName(std::string_view current);

// Number filters and formats.
std::string FilterIntegerText(std::string_view text);
std::string FilterDecimalText(std::string_view text);
std::string CleanDecimalText(std::string_view text);
std::string NormalizeDecimalSeparator(std::string_view text);
std::string DecimalTextToIntText(std::string_view text);
int32_t ParseByteOrDefault(std::string_view text, int32_t def);
std::string FormatDecimalText(std::string_view text, int decimals, bool asNumber);
std::string FormatThousands(int64_t count);
std::string MillisecondsToClockText(int64_t ms);
double TanDegrees(double angle);
int32_t LimitTypedNumber(std::string &text, int32_t minimum, int32_t maximum, int cursorPos, int32_t offset);
// An integer field's text while it is typed into: reduced to digits (a
// leading minus kept, empty gives "0"); a value outside the range keeps as
// many leading characters as the maximum has digits, or one fewer when that
// is still too large, and is then limited ("600" in 0..500 gives "60").
std::string ClampIntegerText(std::string_view text, int32_t minimum, int32_t maximum);

// Converts filtered text: a decimal text gives its whole part; EConvertError
// for no digits or a value beyond 32 bits.
int32_t FilteredTextToInt(std::string_view filtered);
// Converts filtered text with the locale separator to a real.
double FilteredTextToFloat(std::string_view filtered);

// Bit helpers; a bit number outside the word raises ERangeError.
bool TestBit(uint32_t value, int n);
void SetBit(uint32_t &value, int n, bool on);
uint32_t SetBitInPlace(uint32_t &value, int n, bool on);
bool BitEquals(uint32_t value, int n, bool expected);
bool WordBitEquals(uint16_t value, int n, bool expected);
void SetWordBit(uint16_t &value, int n, bool on);
uint16_t GetWordBits(uint16_t value, int lo, int hi);
void SetWordBits(uint16_t &value, int lo, int hi, uint16_t bits);
inline void SetWordBits2(uint16_t &value, int lo, int hi, uint16_t bits) { SetWordBits(value, lo, hi, bits); }
void SetAllFlags256(std::array<bool, 256> &flags);
void SwapIntegers(int32_t &a, int32_t &b);
