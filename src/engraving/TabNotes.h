#pragma once
// Notes on a tablature staff: the fret number of a note on its string with
// dots, ornament and slide, and the stem and flag of a tablature chord.

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"
#include "engraving/NoteHeads.h"

#include <string>

struct TTabExtents {
    int Right = 0; // device units right of x the number occupies
    int Left = 0;  // and left of x
};

// fret -1: no string fits the note (a ring is drawn instead).
TTabExtents DrawTabFret(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int staffY, int fontSize,
                        TColor colour, uint8_t fontStyle, const std::string& fontName, const TNoteHeadItem& item,
                        double zoom, int elementKind, int slideFrom, int stringIndex, int fret);

// flag: the chord is not beamed.  stemMode 1, 9, 10, 11: stems below the
// tablature, any other above.
void DrawTabStem(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int staffY, TColor colour, double zoom,
                 bool flag, int elementKind, int stringCount, int outerString, int stemMode);
