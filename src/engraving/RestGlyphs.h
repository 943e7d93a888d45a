#pragma once
// Rests of note, drum and tablature staves with their augmentation dots,
// the short ledger line of a whole or half rest moved for a second voice,
// and the numbers and signs of a time signature.  x is the rest's start,
// endX where its duration ends, y the staff top with the voice's offset
// added; scale is the glyph scale (0.7 x the drawing scale on a small
// staff).  Element kinds run from 0 (dotted whole) to 24 (128th).

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"

void DrawStaffRest(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, int elementKind, int endX,
                   TColor colour, int voiceCode, int firstVoiceCode, int voiceOffset, double scale, bool small);
void DrawDrumRest(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, int elementKind, int endX,
                  TColor colour, int voiceCode, int voiceOffset, double scale, int lineCount, bool small);
// Voice code 0 raises the rest, 1 lowers it, anything else keeps it in the
// middle.  The font keeps its normal size on small staves.
void DrawTabRest(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, int elementKind, int endX,
                 TColor colour, int voiceCode, double scale, bool small);
// The line through a whole or half rest whose glyph stands at (xr, yg),
// lifted by d device units.
void DrawRestLedgerLine(TQOR_Canvas& canvas, const TGlyphContext& context, int xr, int yg, int d, TColor colour,
                        double scale);
// Codes 1-12 the numbers (10-12 as two digits), 65 common time, 66 cut
// time; any other code draws nothing.
void DrawMeterGlyph(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, int glyphCode, double scale,
                    TColor colour, bool small);
