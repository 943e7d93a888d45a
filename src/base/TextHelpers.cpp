/*
 * Converts text to numbers and back, reads keyed values from lines, splits and edits strings, and
 * tests and sets bits. Numbers are mostly read in two stages: a filter such as FilterIntegerText,
 * FilterDecimalText or CleanDecimalText drops foreign characters, then FilteredTextToInt or
 * FilteredTextToFloat converts the rest and throws EConvertError if it cannot. The key and value
 * readers first find their part of the line and then take that route. The decimal separator and
 * the beep handler are file-wide state, changed through their setters.
 */
#include "base/TextHelpers.h"

#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "base/QorErrors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace {

// The filters write this character and the converters accept only comma and dot, so it has to be
// one of those two.
char GDecimalSeparator = '.';
std::function<void()> GBeep;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c)
{
    return c == ',' || c == '.';
}

// The text after the first occurrence of the key, or nothing when absent.
bool AfterKey(std::string_view line, std::string_view key, std::string_view &rest)
{
    const auto p = line.find(key);
    if (p == std::string_view::npos)
        return false;
    rest = line.substr(p + key.size());
    return true;
}

// The line with the first occurrence of the key taken out.
std::string WithoutKey(std::string_view line, std::string_view key)
{
    const auto p = line.find(key);
    std::string r(line);
    if (p != std::string_view::npos)
        r.erase(p, key.size());
    return r;
}

// Only the first '=' splits, so "a=b=c" gives "b=c"; an empty value still counts as found. The
// result points into line and must not outlive it.
bool ValueOf(std::string_view line, std::string_view &value)
{
    const auto p = line.find('=');
    if (p == std::string_view::npos)
        return false;
    value = line.substr(p + 1);
    return true;
}

// Changes ASCII letters only; all other bytes pass through as they are.
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return r;
}

} // namespace

char LocaleDecimalSeparator()
{
    return GDecimalSeparator;
}

void SetLocaleDecimalSeparator(char separator)
{
    GDecimalSeparator = separator;
}

void SetBeepHandler(std::function<void()> beep)
{
    GBeep = std::move(beep);
}

void BeepRefusedInput()
{
    // Without a handler the refusal is silent; calling an empty std::function would throw.
    if (GBeep)
        GBeep();
}

// ---------------------------------------------------------------------------
// Conversions

int32_t FilteredTextToInt(std::string_view filtered)
{
    std::string_view whole = filtered;
    // The fraction is cut off, not rounded: "12,9" gives 12. From "-,5" a lone "-" is left, which
    // counts as 0.
    const auto sep = whole.find_first_of(",.");
    if (sep != std::string_view::npos)
        whole = whole.substr(0, sep);
    if (whole.empty() || whole == "-")
        return 0;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), v);
    // Unread characters, such as a letter or a second minus, are refused, and so is a value
    // outside 32 bits such as "2147483648".
    if (ec != std::errc() || end != whole.data() + whole.size() || v < INT32_MIN || v > INT32_MAX)
        throw EConvertError("\"" + std::string(filtered) + "\" is not a valid integer");
    return int32_t(v);
}

double FilteredTextToFloat(std::string_view filtered)
{
    // from_chars accepts only a dot, whatever the locale, so both separators become one. A second
    // separator stays unread and throws below.
    std::string t(filtered);
    for (char &c : t)
        if (IsSeparator(c))
            c = '.';
    // A sign or separator without any digit counts as 0 instead of throwing.
    if (t.empty() || t == "-" || t == "." || t == "-.")
        return 0.0;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size())
        throw EConvertError("\"" + std::string(filtered) + "\" is not a valid number");
    return v;
}

// ---------------------------------------------------------------------------
// Key readers

int32_t GetKeyInt(std::string_view line, std::string_view key)
{
    std::string_view rest;
    if (!AfterKey(line, key, rest))
        return 0;
    // Only the text behind the key is filtered, and a minus counts only as its first character.
    // With the key "Width=", the line "Width=-12,7" gives -12.
    return FilteredTextToInt(FilterDecimalText(rest));
}

std::string GetKeyQuotedText(std::string_view line, std::string_view key)
{
    std::string_view rest;
    if (!AfterKey(line, key, rest) || rest.size() < 2)
        return {};
    // The outer two characters are dropped without being looked at, so the key must end right
    // before the opening quote and nothing may follow the closing one.
    return std::string(rest.substr(1, rest.size() - 2));
}

double GetKeyFloat(std::string_view line, std::string_view key)
{
    std::string_view rest;
    if (!AfterKey(line, key, rest))
        return 0.0;
    // The filter sees the whole line less the key, so digits in front of the key would join the
    // number. The last separator is the decimal one: "Size=1.234,5" with the key "Size=" gives
    // 1234.5.
    return FilteredTextToFloat(CleanDecimalText(WithoutKey(line, key)));
}

bool GetKeyBool(std::string_view line, std::string_view key)
{
    std::string_view rest;
    // The whole rest must be the word, in upper or lower case; a trailing blank makes the result
    // false.
    return AfterKey(line, key, rest) && Upper(rest) == "TRUE";
}

int32_t GetKeyIntInRange(std::string_view line, std::string_view key, int32_t min, int32_t max, int32_t def)
{
    std::string_view rest;
    if (!AfterKey(line, key, rest))
        return def;
    // A value without digits becomes 0 and is range-checked like any other: with 1 to 10 and a
    // default of 5, an empty value gives 5 because 0 is out of range.
    const int32_t v = FilteredTextToInt(FilterIntegerText(WithoutKey(line, key)));
    return (v >= min && v <= max) ? v : def;
}

std::string BoolToText(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

std::string QuoteText(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

std::string StripFirstAndLastChar(std::string_view text)
{
    // Two characters give an empty text; a single one comes back unchanged.
    if (text.size() > 1)
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// ---------------------------------------------------------------------------
// Value readers

std::string ReadKeyValueText(std::string &line)
{
    std::string_view value;
    if (!ValueOf(line, value))
        return {};
    // The caller's line is cut down to its value as well; without '=' it stays whole. The
    // temporary string is needed because value points into line.
    line = std::string(value);
    return line;
}

uint8_t ReadKeyValueByte(std::string_view line)
{
    std::string_view value;
    if (!ValueOf(line, value))
        return 0;
    return CheckedCast<uint8_t>(FilteredTextToInt(FilterIntegerText(value)));
}

int32_t ReadKeyValueTimes(std::string_view line, int32_t factor)
{
    std::string_view value;
    if (!ValueOf(line, value))
        return 0;
    return CheckedMul(FilteredTextToInt(FilterIntegerText(value)), factor);
}

double ReadKeyValueFloat(std::string_view line)
{
    std::string_view value;
    if (!ValueOf(line, value))
        return 0.0;
    return FilteredTextToFloat(FilterDecimalText(value));
}

bool ReadKeyValueBool(std::string_view line)
{
    std::string_view value;
    return ValueOf(line, value) && Upper(value) == "TRUE";
}

int32_t ReadKeyValueMm(std::string_view line)
{
    std::string_view value;
    if (!ValueOf(line, value))
        return 0;
    return MmTextToPrintUnits(value);
}

uint8_t FontStyleOfLetters(std::string_view letters)
{
    // The letters are the capitals that FontStyleLetters writes, and their order and the blanks
    // between them do not matter: "K U " gives 6.
    uint8_t style = 0;
    if (letters.find('F') != std::string_view::npos)
        style |= 1;
    if (letters.find('K') != std::string_view::npos)
        style |= 2;
    if (letters.find('U') != std::string_view::npos)
        style |= 4;
    return style;
}

uint8_t ReadKeyValueFontStyle(std::string_view line)
{
    std::string_view value;
    return ValueOf(line, value) ? FontStyleOfLetters(value) : 0;
}

// ---------------------------------------------------------------------------
// Tokenisers

std::string CutToken(std::string &text, std::string_view delimiter)
{
    // An empty delimiter would match at 0 and remove nothing, so a caller looping until the text
    // is empty would never finish. It is treated as not found.
    const auto p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    // The last token takes the whole rest and empties text: cutting "a,b" at "," gives "a", then
    // "b".
    if (p == std::string::npos)
        return std::exchange(text, {});
    std::string token = text.substr(0, p);
    text.erase(0, p + delimiter.size());
    return token;
}

std::string SplitAtText(std::string &text, std::string_view delimiter)
{
    const auto p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    // Unlike CutToken, a miss leaves text as it is. An empty result may also mean that text began
    // with the delimiter, which is then removed.
    if (p == std::string::npos)
        return {};
    std::string token = text.substr(0, p);
    text.erase(0, p + delimiter.size());
    return token;
}

std::string CutTokenAtChar(std::string &text, char delimiter)
{
    const auto p = text.find(delimiter);
    if (p == std::string::npos)
        return {};
    std::string token = text.substr(0, p);
    text.erase(0, p + 1);
    return token;
}

std::string SplitAtChar(std::string &text, char delimiter)
{
    return CutTokenAtChar(text, delimiter);
}

// ---------------------------------------------------------------------------
// Other text helpers

std::string TextBeforeXxxMarker(std::string_view text)
{
    const auto p = text.find("xxx");
    return p == std::string_view::npos ? std::string() : std::string(text.substr(0, p));
}

std::string TextAfterXxxMarker(std::string_view text)
{
    const auto p = text.find("xxx");
    return p == std::string_view::npos ? std::string() : std::string(text.substr(p + 3));
}

std::string JoinAroundXxxMarker(std::string_view text, std::string_view value)
{
    // The blanks come on top of those already around the marker. Without a marker both halves are
    // empty, and the result is the value between two blanks.
    return TextBeforeXxxMarker(text) + " " + std::string(value) + " " + TextAfterXxxMarker(text);
}

std::string TextAfterFirst(std::string_view text, std::string_view sub)
{
    const auto p = text.find(sub);
    // A miss returns the whole text, whereas TextAfterXxxMarker returns an empty one.
    if (sub.empty() || p == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(p + sub.size()));
}

std::string DeleteAllOccurrences(std::string_view text, std::string_view sub)
{
    std::string r(text);
    // An empty sub is found at every pass without shortening the text, so the loop below would not
    // end.
    if (sub.empty())
        return r;
    // Removing one occurrence may join a new one ("aabb" less "ab").
    for (auto p = r.find(sub); p != std::string::npos; p = r.find(sub))
        r.erase(p, sub.size());
    return r;
}

std::string DeleteLeadingRepeats(std::string_view text, std::string_view sub)
{
    // Every text starts with an empty one, so the loop would never stop. Only repeats at the front
    // go: "ababcab" less "ab" gives "cab".
    if (sub.empty())
        return std::string(text);
    while (text.starts_with(sub))
        text.remove_prefix(sub.size());
    return std::string(text);
}

std::string DeleteFirstOccurrence(std::string_view text, std::string_view sub)
{
    std::string r(text);
    const auto p = sub.empty() ? std::string::npos : r.find(sub);
    if (p != std::string::npos)
        r.erase(p, sub.size());
    return r;
}

bool HasTabOrLineBreak(std::string_view text)
{
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

bool EndsWithBlank(std::string_view text)
{
    return !text.empty() && text.back() == ' ';
}

std::string RemoveBlanks(std::string_view text)
{
    std::string r;
    for (char c : text)
        if (c != ' ')
            r += c;
    return r;
}

std::string KeepDigitsOnly(std::string_view text)
{
    std::string r;
    for (char c : text)
        if (IsDigit(c))
            r += c;
    return r;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText)
{
    if (oldText.empty())
        return std::string(text);
    // The search goes on in the source text behind each match, so inserted text is not searched
    // again: "a" replaced by "aa" turns "aba" into "aabaa".
    std::string r;
    std::size_t pos = 0;
    for (auto p = text.find(oldText); p != std::string_view::npos; p = text.find(oldText, pos)) {
        r.append(text.substr(pos, p - pos)).append(newText);
        pos = p + oldText.size();
    }
    r.append(text.substr(pos));
    return r;
}

void CopyToCharArray(std::string_view text, int from, int count, char *buffer, std::size_t bufferSize)
{
    // There is no room even for the terminating zero, so the buffer is not touched.
    if (bufferSize == 0)
        return;
    // from counts from 1, and smaller values mean the first character.
    std::size_t start = from < 1 ? 0 : std::size_t(from - 1);
    std::size_t n = count < 0 ? 0 : std::size_t(count);
    if (start > text.size())
        start = text.size();
    // One byte stays reserved for the terminating zero. From "abcdef", from 3 and count 10 with a
    // buffer of 4 bytes give "cde".
    n = std::min({n, text.size() - start, bufferSize - 1});
    text.copy(buffer, n, start);
    buffer[n] = '\0';
}

std::string FontStyleLetters(bool bold, bool italic, bool underline, bool fourth)
{
    std::string r;
    if (bold)
        r += "F ";
    if (italic)
        r += "K ";
    if (underline)
        r += "U ";
    if (fourth)
        r += "R ";
    return r;
}

uint8_t FontStyleFromFlags(bool bold, bool italic, bool underline, bool fourth)
{
    // The first three bits match those of FontStyleOfLetters: bold and underline give 5.
    return uint8_t((bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | (fourth ? 8 : 0));
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string HexPairsToText(std::string_view text)
{
    std::string rest(text), r;
    // A pair counts only with a blank behind it, as TextToHexPairs writes it; whatever follows the
    // last blank is not converted.
    while (rest.find(' ') != std::string::npos) {
        const std::string pair = CutTokenAtChar(rest, ' ');
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(pair.data(), pair.data() + pair.size(), v, 16);
        // Two blanks in a row give an empty pair and throw, as does "100", which exceeds a byte. A
        // single digit is accepted.
        if (pair.empty() || ec != std::errc() || end != pair.data() + pair.size() || v > 255)
            throw EConvertError("\"" + pair + "\" is not a hexadecimal byte");
        r += char(v);
    }
    return r;
}

std::string TextToHexPairs(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string r;
    // Taken as unsigned, because a byte above 127 could otherwise be negative and index outside
    // digits.
    for (unsigned char c : bytes) {
        r += digits[c >> 4];
        r += digits[c & 15];
        r += ' ';
    }
    return r;
}

std::string SystemLanguageName(std::string_view current)
{
    const char *vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string lang;
    // The first variable that is set and not empty decides, even if its language is not in the
    // table below.
    for (const char *v : vars) {
        const char *s = std::getenv(v);
        if (s && *s) {
            lang = s;
            break;
        }
    }
    // Only the language code is kept: "de_CH.UTF-8" becomes "de". A text without any of these
    // characters stays whole.
    lang = lang.substr(0, lang.find_first_of("_.@"));
    static const std::pair<const char *, const char *> names[] = {
        {"da", "Dänisch"},   {"de", "Deutsch"},      {"en", "Englisch"},   {"es", "Spanischh"},
        {"fi", "Finnisch"},  {"fr", "Französich"},   {"it", "Italienisch"}, {"ja", "Japanisch"},
        {"nl", "Flämisch"},  {"no", "Norwegisch"},   {"nb", "Norwegisch"}, {"nn", "Norwegisch"},
        {"pt", "Protugiesisch"}, {"sv", "Schwedisch"},
    };
    for (const auto &[code, name] : names)
        if (lang == code)
            return name;
    // Reached when no variable is set or the code is unknown, such as "C".
    return std::string(current);
}

// ---------------------------------------------------------------------------
// Number filters and formats

std::string FilterIntegerText(std::string_view text)
{
    // Separators are dropped rather than ending the number, so "1,5" becomes "15". A minus counts
    // only at the very start of the text.
    std::string r;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsDigit(text[i]) || (i == 0 && text[i] == '-'))
            r += text[i];
    if (r.empty() || r == "-")
        return "0";
    return r;
}

std::string FilterDecimalText(std::string_view text)
{
    // The first separator is kept and later ones are dropped, the reverse of CleanDecimalText:
    // with a dot as separator, "1.234,5" becomes "1.2345".
    std::string r;
    bool haveSeparator = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (!haveSeparator)
                r += GDecimalSeparator;
            haveSeparator = true;
        } else if (IsDigit(c) || (i == 0 && c == '-')) {
            r += c;
        }
    }
    // A lone "-" is not replaced here, unlike in FilterIntegerText; the converters read it as 0.
    if (r.empty())
        return "0";
    // "05" becomes "5", while "0.5" keeps its zero because no digit follows it.
    if (r.size() > 1 && r[0] == '0' && IsDigit(r[1]))
        r.erase(0, 1);
    return r;
}

std::string CleanDecimalText(std::string_view text)
{
    // Separators before the last one are taken as grouping and dropped. If there is none, last is
    // npos, which no index equals, and only digits and a leading minus remain.
    const auto last = text.find_last_of(",.");
    std::string r;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == last)
            r += GDecimalSeparator;
        else if (IsDigit(c) || (i == 0 && c == '-'))
            r += c;
    }
    if (r.empty())
        return "0";
    if (r.size() == 1 && r[0] == GDecimalSeparator)
        return std::string("0") + GDecimalSeparator;
    return r;
}

std::string NormalizeDecimalSeparator(std::string_view text)
{
    // Nothing is removed here, so a text with two separators still has two afterwards.
    std::string r(text);
    for (char &c : r)
        if (IsSeparator(c))
            c = GDecimalSeparator;
    return r;
}

std::string DecimalTextToIntText(std::string_view text)
{
    return std::to_string(FilteredTextToInt(FilterDecimalText(text)));
}

int32_t ParseByteOrDefault(std::string_view text, int32_t def)
{
    // "300" gives def, but a number too long for 32 bits throws in the conversion before the range
    // is tested.
    const int32_t v = FilteredTextToInt(FilterIntegerText(text));
    return (v >= 0 && v <= 255) ? v : def;
}

std::string FormatDecimalText(std::string_view text, int decimals, bool asNumber)
{
    if (!asNumber)
        return FilterDecimalText(text);
    const double v = FilteredTextToFloat(FilterDecimalText(text));
    // Large enough for any double: up to 309 digits before the point, 30 after it, a sign, the
    // point and the closing zero.
    char buf[400];
    // The width of 6 pads short numbers with blanks, which RemoveBlanks takes out again.
    std::snprintf(buf, sizeof buf, "%6.*f", decimals < 1 ? 0 : std::min(decimals, 30), v);
    return RemoveBlanks(buf);
}

std::string FormatThousands(int64_t count)
{
    if (count < 0)
        count = 0;
    const std::string digits = std::to_string(count);
    std::string r;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The mark goes where the number of digits still to come is a multiple of three: 1234567
        // gets one with 6 and one with 3 left, giving 1'234'567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            r += '\'';
        r += digits[i];
    }
    return r;
}

std::string MillisecondsToClockText(int64_t ms)
{
    if (ms < 0)
        ms = 0;
    char buf[64];
    // Minutes are not carried into hours, and the text ends with a blank: 3723004 gives "62:03:004
    // ".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%03lld ", (long long)(ms / 60000), (long long)(ms / 1000 % 60),
                  (long long)(ms % 1000));
    return buf;
}

double TanDegrees(double angle)
{
    // At 90 degrees the result is a huge finite number, since pi / 2 has no exact double.
    return std::tan(angle * std::numbers::pi / 180.0);
}

int32_t LimitTypedNumber(std::string &text, int32_t minimum, int32_t maximum, int cursorPos, int32_t offset)
{
    int32_t n = CheckedAdd(FilteredTextToInt(FilterDecimalText(text)), offset);
    // A value below the minimum changes only the result; text stays as typed.
    if (n < minimum)
        n = minimum;
    if (n <= maximum)
        return n;
    // This also takes an empty text, for which size() - 1 below would wrap around.
    if (text.size() <= 1) {
        text = std::to_string(maximum);
    } else {
        // The character just typed: the one after the caret, or the one
        // before it when the caret stands at the end.
        std::size_t at = cursorPos < 0 ? 0 : std::size_t(cursorPos);
        // With "125", a maximum of 99 and the caret at 3, at becomes 2 and "12" remains.
        if (at >= text.size())
            at = text.size() - 1;
        text.erase(at, 1);
    }
    BeepRefusedInput();
    return FilteredTextToInt(FilterDecimalText(text));
}

namespace {

// The value of a filtered integer text; far too many digits saturate.
int64_t IntegerTextValue(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    int64_t v = 0;
    for (char c : text.substr(negative ? 1 : 0)) {
        if (c < '0' || c > '9')
            continue;
        // The cap at 2^40 keeps the next multiplication by ten far from overflow, yet still lies
        // above every int32_t limit, so the caller sees the value as too large.
        v = std::min<int64_t>(v * 10 + (c - '0'), int64_t(1) << 40);
    }
    return negative ? -v : v;
}

} // namespace

std::string ClampIntegerText(std::string_view text, int32_t minimum, int32_t maximum)
{
    // A minus counts as long as nothing has been kept yet, so " -5" keeps its sign, which
    // FilterIntegerText would drop.
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || (c == '-' && digits.empty()))
            digits += c;
    if (digits.empty() || digits == "-")
        digits = "0";
    // The length of maximum as text. A number out of range is cut to that many leading characters,
    // then to one fewer if it is still too large: with 0 to 255, "1234" gives 123 and "999" gives
    // 99.
    const std::size_t width = std::to_string(maximum).size();
    int64_t v = IntegerTextValue(digits);
    if (v > maximum || v < minimum) {
        v = IntegerTextValue(std::string_view(digits).substr(0, width));
        if (v > maximum && width > 1)
            v = IntegerTextValue(std::string_view(digits).substr(0, width - 1));
        // Catches what cutting does not bring into range, such as values below the minimum.
        // minimum must not exceed maximum, or std::clamp has undefined behaviour.
        v = std::clamp<int64_t>(v, minimum, maximum);
    }
    return std::to_string(v);
}

// ---------------------------------------------------------------------------
// Bits

namespace {

void CheckBit(int n, int width)
{
    // A shift by a negative count or by the full width of the type is undefined in C++, so such
    // bit numbers throw before any shift.
    if (n < 0 || n >= width)
        throw ERangeError("bit " + std::to_string(n) + " outside a " + std::to_string(width) + "-bit word");
}

void CheckField(int lo, int hi)
{
    CheckBit(lo, 16);
    CheckBit(hi, 16);
    // Both ends belong to the field, so lo equal to hi is a valid field of one bit.
    if (lo > hi)
        throw ERangeError("bit field " + std::to_string(lo) + ".." + std::to_string(hi) + " is empty");
}

} // namespace

bool TestBit(uint32_t value, int n)
{
    CheckBit(n, 32);
    return (value >> n) & 1u;
}

void SetBit(uint32_t &value, int n, bool on)
{
    CheckBit(n, 32);
    if (on)
        value |= uint32_t(1) << n;
    else
        value &= ~(uint32_t(1) << n);
}

uint32_t SetBitInPlace(uint32_t &value, int n, bool on)
{
    SetBit(value, n, on);
    return value;
}

bool BitEquals(uint32_t value, int n, bool expected)
{
    return TestBit(value, n) == expected;
}

bool WordBitEquals(uint16_t value, int n, bool expected)
{
    // Checked against 16 here, because TestBit would accept 16 to 31 and report those bits as
    // clear.
    CheckBit(n, 16);
    return bool((value >> n) & 1u) == expected;
}

void SetWordBit(uint16_t &value, int n, bool on)
{
    CheckBit(n, 16);
    // The operands are widened for the calculation, and the cast brings the result back to 16
    // bits.
    if (on)
        value = uint16_t(value | (1u << n));
    else
        value = uint16_t(value & ~(1u << n));
}

uint16_t GetWordBits(uint16_t value, int lo, int hi)
{
    CheckField(lo, hi);
    // Bits 4 to 7 give the mask 15, so 0xABCD yields 0xC. For 0 to 15 the shift is by 16, which
    // the 32-bit operand allows.
    const uint32_t mask = (1u << (hi - lo + 1)) - 1u;
    return uint16_t((value >> lo) & mask);
}

void SetWordBits(uint16_t &value, int lo, int hi, uint16_t bits)
{
    CheckField(lo, hi);
    // The mask protects the neighbouring bits: writing 0x1F into bits 4 to 7 of 0 gives 0xF0, and
    // the surplus bit is dropped.
    const uint32_t mask = ((1u << (hi - lo + 1)) - 1u) << lo;
    value = uint16_t((value & ~mask) | ((uint32_t(bits) << lo) & mask));
}

void SetAllFlags256(std::array<bool, 256> &flags)
{
    flags.fill(true);
}

void SwapIntegers(int32_t &a, int32_t &b)
{
    std::swap(a, b);
}
