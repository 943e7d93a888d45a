#pragma once
// Bar lines and the bar-line symbols a bar carries: repeat signs, double
// and final bars, ending brackets and their continuations, the marked bar
// stroke (153) and the boxed marker (160, 242).

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"
#include "base/NotationCodes.h"

// One vertical stroke: wider than 1 a filled rectangle from x, else a
// one-pixel line one unit right of x.
void DrawBarLine(TQOR_Canvas& canvas, int x, int top, int width, TColor colour, int bottom);

struct TBarSymbolPlace {
    int X = 0;
    int Y = 0;                // the staff's y
    int Top = 0;              // the bar line's ends
    int Bottom = 0;
    int StringCount = 0;      // tablature lines of the staff
    int SecondStaffOffset = 0; // from the staff to the lower staff of a two-staff kind
    int BracketHeight = 0;    // ending brackets at y + this
    int BracketLength = 0;
};

void DrawBarSymbol(TQOR_Canvas& canvas, const TGlyphContext& context, const TBarSymbolPlace& place, bool small,
                   const QString& fontName, double zoom, TColor colour, int keyType, int code);
