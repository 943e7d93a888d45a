/*
 * Each reader looks for its key as plain text anywhere in the line and reads what follows the
 * first hit. KeyInt and FilteredInt turn the base library's EConvertError into EReadError, so
 * callers handle one error for a damaged text, while ByteOrDefault swallows it. KeyRanged and
 * ParseTrackTypeValue build on KeyInt, and ParseMeterValue on KeyRest and FilteredInt.
 */
#include "song/TextForm.h"

#include "base/QorErrors.h"
#include "base/TextHelpers.h"

bool LineHas(std::string_view line, std::string_view key)
{
    return line.find(key) != std::string_view::npos;
}

std::string_view KeyRest(std::string_view line, std::string_view key)
{
    const auto p = line.find(key);
    if (p == std::string_view::npos)
        return {};
    // A key at the very end of the line gives an empty view too, so only LineHas tells that from
    // an absent key. The view points into the caller's line.
    return line.substr(p + key.size());
}

int32_t KeyInt(std::string_view line, std::string_view key)
{
    try {
        return GetKeyInt(line, key);
    } catch (const EConvertError &e) {
        // A damaged text: reported like every damaged file.
        throw EReadError(e.what());
    }
}

int32_t KeyRanged(std::string_view line, std::string_view key, int32_t lo, int32_t hi)
{
    const int32_t v = KeyInt(line, key);
    return v < lo || v > hi ? 0 : v;
}

bool KeyBool(std::string_view line, std::string_view key)
{
    return GetKeyBool(line, key);
}

std::string KeyText(std::string_view line, std::string_view key)
{
    return GetKeyQuotedText(line, key);
}

int32_t FilteredInt(std::string_view text)
{
    try {
        return FilteredTextToInt(FilterIntegerText(text));
    } catch (const EConvertError &e) {
        throw EReadError(e.what());
    }
}

int32_t ByteOrDefault(std::string_view text, int32_t def)
{
    try {
        return ParseByteOrDefault(text, def);
    } catch (const EConvertError &) {
        return def;
    }
}

void ParseMeterValue(std::string_view line, std::string_view key, int32_t &numerator, int32_t &denominator)
{
    // Set before the key is looked for, so a line without it yields 4/4.
    numerator = 4;
    denominator = 4;
    if (!LineHas(line, key))
        return;
    std::string rest(KeyRest(line, key));
    const std::string before = CutTokenAtChar(rest, '/');
    numerator = FilteredInt(before);
    denominator = FilteredInt(rest);
}

void ParseTrackTypeValue(std::string_view line, std::string_view key, int32_t &type)
{
    const int32_t v = KeyInt(line, key);
    type = v >= 0 && v <= 4 ? v : 2;
}
