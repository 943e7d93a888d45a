#pragma once
// Catalogue sheets of the staff glyphs and symbol macros.

#include "engraving/GlyphContext.h"

#include "drawing/RecordingCanvas.h"

void StaffSheet(TRecordingCanvas& canvas, const TGlyphContext& context, double zoom);
void BarSheet(TRecordingCanvas& canvas, const TGlyphContext& context, double zoom);
void TextSheet(TRecordingCanvas& canvas, const TGlyphContext& context, double zoom);
