#pragma once
// Catalogue sheets of the score symbols: every code the symbol palettes
// insert, and the symbols that run over a length of time.

#include "engraving/GlyphContext.h"

#include "drawing/RecordingCanvas.h"

void PaletteSheet(TRecordingCanvas& canvas, const TGlyphContext& context, double zoom);
void LineSymbolSheet(TRecordingCanvas& canvas, const TGlyphContext& context, double zoom);
