#pragma once
// Colours of the layout model are $00BBGGRR (red in the low byte) and are
// named in text files by the sixteen standard names ("clSilver") or as a
// hexadecimal value ("$00C0C0C0").  The ui converts them at the Qt edge.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using TLayoutColour = uint32_t;

constexpr TLayoutColour LayoutRed = 0x0000FF;
constexpr TLayoutColour LayoutGreen = 0x008000;
constexpr TLayoutColour LayoutSilver = 0xC0C0C0;

// A colour name in any case, "$" hexadecimal or decimal; nothing for any
// other text.
std::optional<TLayoutColour> ColourFromText(std::string_view text);
// The standard name when there is one, else "$" and eight hex digits.
std::string ColourToText(TLayoutColour colour);
