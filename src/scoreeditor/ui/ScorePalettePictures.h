#pragma once
// The pictures of the score window's palettes, drawn once a process: symbol
// buttons show the glyph of the symbol they place in the music symbol font,
// the other buttons short marks of their own.  One cell is 26 x 25 pixels;
// a grid's picture holds one row of cells per tool set.

#include "scoreeditor/ui/ScorePaletteTables.h"

#include <QPixmap>

#include <cstdint>

// The three button faces stacked: normal, highlighted, down.
QPixmap PaletteButtonFaces(qreal devicePixelRatio = 1.0);
// The grid's buttons; the symbol grid has one row per symbol palette.
QPixmap PaletteGridPicture(TPaletteGrid grid, qreal devicePixelRatio = 1.0);

// The symbol grid's picture with only the rows of the palettes given
// drawn, the others left blank: a window draws a palette's row when it is
// first shown.
constexpr uint32_t SymbolRowBit(int palette) { return uint32_t(1) << (palette - 1); }
constexpr uint32_t AllSymbolRows = (uint32_t(1) << SymbolPaletteCount) - 1;
QPixmap SymbolGridPicture(uint32_t rows, qreal devicePixelRatio = 1.0);
