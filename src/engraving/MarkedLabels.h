#pragma once
// Marked verse texts: a line of words, each with an optional leading mark
// (double quote: two strokes, apostrophe: one stroke, colon) and its second
// character set as a suffix.  The first word is drawn large and ends at x;
// the following words are smaller and raised, flowing to the right.

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"

// fontSize: the verse font's size in layout units; the strokes are turned
// commas of the context's label font.
void DrawMarkedLabel(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, const QString& text,
                     uint8_t fontStyle, TColor colour, double zoom, int fontSize, const QString& fontName);
