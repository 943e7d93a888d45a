#pragma once
// Single score symbols: the glyph of a symbol code in the symbol font, the
// shapes of the bar-repeat signs and arrows, dynamics in the main music
// font, and fingering and string-number letters.

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"

class TGraficCharCounter;

// x and y are the device position of the symbol's tick and of the staff;
// the caller sets baseline-left alignment first.
void DrawScoreSymbol(TQOR_Canvas &canvas, const TGlyphContext &context, const TGraficCharCounter &symbol,
                     const TFontSetting &font, int x, int y, double scale, bool small, TColor colour);
// Codes 163-172, 210-219 and 225-234; nothing for the others.
void DrawFingeringSymbol(TQOR_Canvas &canvas, const TGlyphContext &context, const TGraficCharCounter &symbol,
                         const QString &fontName, uint8_t style, int size, int x, int y, double scale, bool small,
                         TColor colour);

void DrawBarRepeatSign(TQOR_Canvas &canvas, int x, int y, double scale);
void DrawRepeatSignLeft(TQOR_Canvas &canvas, int x, int y, double scale);
void DrawRepeatSignRight(TQOR_Canvas &canvas, int x, int y, double scale);
void DrawArrowHead(TQOR_Canvas &canvas, int x, int y, bool downwards, double zs, TColor colour);
void DrawWaveLine(TQOR_Canvas &canvas, const TGlyphContext &context, const TFontSetting &font, int x, int y, int length,
                  bool integerDivision, int angle, double zs, bool small, TColor colour);
