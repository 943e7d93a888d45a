#pragma once
// The four program-wide font records of the notation glyphs.  The program
// start fills them with the music font names; SetupNotationFonts sizes them
// for each drawing pass.  Plain records, so the song model and every drawing
// surface share the one set.

#include "base/FontSettings.h"

extern TFontSetting MainFontSetting;   // "ZE6"
extern TFontSetting SymbolFontSetting; // "VU6 Virudaz"
extern TFontSetting ChordFontSetting;  // "DA5d Odizav"
extern TFontSetting NoteFontSetting;   // "VE6 Zerez"

// The start values: each record its music font name, size 10, scale 1.
void ResetNotationFontRecords();

// Size = trunc(size x zoom), second size = trunc(secondSize x zoom), scale =
// 96 / dpi (96 for a dpi of 0 or below), in the order main, symbol, chord,
// note.
void SetupNotationFonts(int size, int secondSize, int dpi, double zoom);

// The four records as SetupNotationFonts makes them, for a painter that keeps
// its own set instead of the program-wide one.
struct TNotationFontSet {
    TFontSetting Main, Symbol, Chord, Note;
};
TNotationFontSet MakeNotationFonts(int size, int secondSize, int dpi, double zoom);
