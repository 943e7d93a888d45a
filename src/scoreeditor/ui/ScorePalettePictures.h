#pragma once
// The pictures of the score window's palettes, drawn once a process: symbol
// buttons show the glyph of the symbol they place in the music symbol font,
// the other buttons short marks of their own.  One cell is 26 x 25 pixels;
// a grid's picture holds one row of cells per tool set.

#include "scoreeditor/ui/ScorePaletteTables.h"

#include <QPixmap>

// The three button faces stacked: normal, highlighted, down.
QPixmap PaletteButtonFaces(qreal devicePixelRatio = 1.0);
// The grid's buttons; the symbol grid has one row per symbol palette.
QPixmap PaletteGridPicture(TPaletteGrid grid, qreal devicePixelRatio = 1.0);
