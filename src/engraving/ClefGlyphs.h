#pragma once
// The beginning of a staff: the key signature at the height the staff's
// clef needs, the clef glyph of a staff kind and one arm of the curly brace
// that joins the two staves of a two-staff system.

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"

#include <array>

// The closed outline of one brace arm as Bezier control points (start point
// and eight cubic segments): tip at (0, 0), outer end at (323, -2157).
extern const std::array<TPoint, 25> BraceOutline;

// Key codes 0-15 name a key, 16-31 cancel it with naturals; y is the
// staff's y.
void DrawKeySignature(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, bool small, TColor colour,
                      double zoom, int keyType, int keyCode);

struct TClefRequest {
    int ExtraDistance = 0; // 0, 80 or the tablature height, layout units
    bool BraceShift = false;
    int HalfGap = 0;       // half the distance of the two staves, layout units
    int Part = 0;          // 1 upper staff, 2 lower, 0 a single staff
    bool DrawBrace = false;
    bool DrawClef = true;
};

void DrawClef(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, bool small, TColor colour,
              double zoom, int keyType, const TClefRequest& request);

// The surface points of a brace arm (for the catalogue and hit tests);
// empty when the half gap or the zoom leaves no arm to draw.
std::array<TPoint, 25> BraceArmPoints(int x, int y, double zoom, int halfGap, int extraDistance, int part,
                                      bool& drawn);
