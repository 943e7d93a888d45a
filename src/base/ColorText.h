#pragma once
// Colours as text, the way the symbol macros store them: a colour name such
// as "clBlack" where the colour has one, else "$" and eight hexadecimal
// digits.  Colours are 32-bit values with red in the low byte.

#include <cstdint>
#include <string>
#include <string_view>

std::string ColorToText(uint32_t color);
// Accepts the colour names (any letter case), decimal numbers (a negative
// one as its 32-bit pattern) and "$" or "0x" hexadecimal numbers; anything
// else, and a number beyond 32 bits, reads as 0.
uint32_t TextToColor(std::string_view text);
