#pragma once
// The key readers of the read-only text forms of events (line blocks of
// key=value lines), over the base library's key readers: a number too large
// for 32 bits is a read error of the damaged text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TTextLines = std::vector<std::string>;

bool LineHas(std::string_view line, std::string_view key);
// The number after the key; 0 when the key is absent; EReadError when it
// does not fit 32 bits.
int32_t KeyInt(std::string_view line, std::string_view key);
// KeyInt, but 0 when the value lies outside lo..hi.
int32_t KeyRanged(std::string_view line, std::string_view key, int32_t lo, int32_t hi);
bool KeyBool(std::string_view line, std::string_view key);
// The text after the key less its opening and closing quote.
std::string KeyText(std::string_view line, std::string_view key);
// The raw rest of the line after the key.
std::string_view KeyRest(std::string_view line, std::string_view key);

// FilterIntegerText of the text as a number; EReadError beyond 32 bits.
int32_t FilteredInt(std::string_view text);
// A byte value (0..255), else the default (also beyond 32 bits).
int32_t ByteOrDefault(std::string_view text, int32_t def);

// " FieldStyle=3/4": 4 and 4 when the key is absent.
void ParseMeterValue(std::string_view line, std::string_view key, int32_t &numerator, int32_t &denominator);
// " TrackType=": 0..4 as they are, anything else 2.
void ParseTrackTypeValue(std::string_view line, std::string_view key, int32_t &type);
