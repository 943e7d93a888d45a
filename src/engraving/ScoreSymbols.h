#pragma once
// Single score symbols of a bar: a glyph of the symbol font, a few shapes
// (bar-repeat signs, arrows, wave lines, brackets), dynamics spelt in the
// main music font, and the fingering and string-number codes.  x and y are
// the device position of the symbol's tick and of the staff; the symbol's
// own offsets (staff units) are added here.  A marked symbol is blue.

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"

class TGraficCharCounter;

// Symbol codes these routines and the bar pass treat specially.
enum TScoreSymbolCode : int {
    scNoteFontSymbol = 32, // accordion bass button of the note font
    scTrillCentred = 74,
    scFontSize = 84,
    scTextPreview = 85,
    scPartSegno = 100,
    scPartCoda = 101,
    scAlCoda = 106,
    scBarRepeat = 110,
    scBarRepeatFilled = 111,
    scBeatSlashHanging = 112,
    scOneBarRepeat = 113,
    scTwoBarRepeatLeft = 114,
    scBeatSlash = 115,
    scDynamicFirst = 139,
    scDynamicLast = 147,
    scTwoBarRepeatRight = 154,
    scClefChangeTreble = 157,
    scClefChangeBass = 158,
    scNothing = 159,
    scCrescendo = 161,
    scDecrescendo = 162,
    scStringNumberFirst = 163,
    scStringNumberLast = 172,
    scArrowLine = 180,
    scArpeggioArrow = 181,
    scVerticalLine = 182,
    scArpeggio = 183,
    scBracketRight = 184,
    scBracketLeft = 185,
    scFingerLetterFirst = 210,
    scFingerLetterLast = 219,
    scFingerDigitFirst = 225,
    scFingerDigitLast = 234,
    scBarRepeatFill = 240,
};

// The colour of a selected symbol or text ($FF0000, blue in this order).
constexpr TColor MarkedSymbolColour = 0xFF0000;

bool IsFingeringCode(int code);
bool IsDynamicCode(int code);
// 110, 111 and 240: signs that stand for a repeated bar's notes.
bool IsBarRepeatCode(int code);

// The caller sets baseline-left alignment; font is the symbol font, or the
// note font for code 32.
void DrawScoreSymbol(TQOR_Canvas& canvas, const TGlyphContext& context, const TGraficCharCounter& symbol,
                     const TFontSetting& font, int x, int y, double scale, bool small, TColor colour);
// Codes 163-172, 210-219 and 225-234; other codes draw nothing.
void DrawFingeringSymbol(TQOR_Canvas& canvas, const TGlyphContext& context, const TGraficCharCounter& symbol,
                         const QString& fontName, uint8_t fontStyle, int fontSize, int x, int y, double scale,
                         bool small, TColor colour);

// Shapes of the bar-repeat signs, every constant x scale and rounded.
void DrawBarRepeatSign(TQOR_Canvas& canvas, int x, int y, double scale);
void DrawRepeatSignLeft(TQOR_Canvas& canvas, int x, int y, double scale);
void DrawRepeatSignRight(TQOR_Canvas& canvas, int x, int y, double scale);
// A filled arrowhead with its tip at (x, y); downwards: the line runs down
// to the tip.  The brush goes back to clear.
void DrawArrowHead(TQOR_Canvas& canvas, int x, int y, bool downwards, double zs, TColor colour);
// n wave letters "v" of the symbol font along an angle; nothing when the
// length holds no whole wave.
void DrawWaveLine(TQOR_Canvas& canvas, const TGlyphContext& context, const TFontSetting& font, int x, int y, int length,
                  bool integerDivision, int angle, double zs, bool small, TColor colour);

// A score symbol as a symbol palette's button and the note catalogue show
// it: drawn by the score's own routines on a staff, bar lines and endings
// as a bar draws them, fingerings in the fingering font.
struct TPaletteSymbol {
    int Code = 0;
    uint32_t Val2 = 0; // the accordion bass button's dot pattern
    int LengthT = 0;   // the vertical line symbols' length
};
// The symbol at x on the staff whose first line is at y.
void DrawPaletteSymbol(TQOR_Canvas& canvas, const TGlyphContext& context, double zoom, const TPaletteSymbol& symbol,
                       int x, int y);
