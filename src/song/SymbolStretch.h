#pragma once
// Wedges, lines, brackets, trills and bends are drawn from their tick to
// the tick LengthT later; the painter and the layout keep their drawn width
// (unzoomed, from the drawn start) in the symbol's LayoutWork1, and their
// box runs over it.

#include <cstdint>

inline bool SymbolStretchesInTicks(uint8_t code) { return code == 161 || code == 162 || (code >= 186 && code <= 209); }
