#pragma once
// The articulation of a chord or of one note of a beam group: a mark above
// or below (codes 1-17), tremolo strokes across the stem (18-21) or the
// stem tremolo glyph (22 and above).

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"
#include "engraving/NoteGroupRecord.h"

void DrawArticulation(TQOR_Canvas& canvas, const TGlyphContext& context, int staffY, const NoteGroupRecord& record,
                      bool small, double zoom, TColor colour, int keyType, int code, bool directionChange,
                      int noteIndex);
