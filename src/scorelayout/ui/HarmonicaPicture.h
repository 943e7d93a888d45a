#pragma once
// The small picture of an accordion layout that the layout choice shows:
// a short staff, one column of squares per treble row and the two bass rows.

#include "drawing/QorCanvas.h"
#include "scorelayout/THarmonicaLayout.h"

// The button-face colour of the squares and the colour of the marked button.
constexpr TColor HarmonicaButtonFaceColor = 0xF0F0F0;
constexpr TColor HarmonicaMarkColor = 0x0000FF; // red in the Windows byte order

// Draws the layout; every coordinate term is divided by divisor (below 1
// counts as 1).  upright draws the treble rows downwards, else mirrored
// upwards.  The row extents are brought up to date first.
void DrawPicture(THarmonicaLayout &layout, TQOR_Canvas &canvas, int divisor, bool upright);
