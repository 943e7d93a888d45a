#pragma once
// The names of the score views' undo steps shared by several gestures
// (language text ids): the Edit menu names each step after what it did.

#include <cstdint>

// Symbols placed on a staff or above the staves (hairpins, trills, lines,
// marks, bar signs filled in).
constexpr int32_t SymbolPlacedStepText = 13240;
// Marked notes moved in time or pitch (a pitch drag, the arrow keys).
constexpr int32_t NotesChangedStepText = 13314;
