#pragma once
// The font record handed to the drawing code and stored in song data, and
// the font blocks of the program settings: a font kept under base id n uses
// n the family, n+1 the size, n+2 bold, n+3 italic, n+4 underline and n+5
// the frame flag.

#include "base/QorStream.h"

#include <cstdint>
#include <string>
#include <string_view>

class TConfigFile;

// Colours in the stored order: red in the low byte, then green, then blue.
using TFontColour = uint32_t;

struct TFontSetting {
    TFontColour Colour1 = 0xFFFFFF;
    TFontColour Colour = 0;
    std::string Name;
    int32_t Angle = 0; // degrees
    int32_t Size = 10;
    int32_t Size2 = 10;
    uint8_t Style = 0;  // 1 bold, 2 italic, 4 underline, 8 frame
    double Scale = 1.0; // applied to Size on a canvas; not stored
    uint8_t Flag1 = 0;
    uint8_t Flag2 = 0;
};

// Name as a tagged text, then raw Colour1, Colour, Angle, Size (4 bytes
// each), Style (1), Size2 (4), Flag1, Flag2 (1 each).  Reading keeps the
// record's Scale.
void WriteFontSetting(TWriter &writer, const TFontSetting &font);
void ReadFontSetting(TReader &reader, TFontSetting &font);

// The size a canvas gets: Size x Scale, rounded half to even.
int32_t CanvasFontSize(const TFontSetting &font);
// A size given for 96 dots per inch on a surface of another resolution.
int32_t FontSizeFor96Dpi(int32_t size, int32_t fontPixelsPerInch);

struct TFontBlock {
    std::string Family;
    int32_t Size = 0;
    uint8_t Style = 0;
};

// Reads a font block from the store; missing settings are added with the
// defaults (flags off).
TFontBlock ConfigGetFontSetting(TConfigFile &store, int32_t baseId, std::string_view defFamily, int32_t defSize);
// Writes a block with bold, italic and underline off.
void ConfigSetFontBlock(TConfigFile &store, int32_t baseId, std::string_view family, int32_t size, bool frame);
// The default family and size of a block (ERangeError for an id that is
// not a block), and the block read with those defaults.
TFontBlock DefaultFontBlock(int32_t baseId);
TFontBlock ConfigGetFontBlock(TConfigFile &store, int32_t baseId);
// Writes every default block (family DefaultTextFontName where the table
// says "default text font").
void ResetFontSettings(TConfigFile &store);

struct TColourPair {
    TFontColour Foreground;
    TFontColour Background;
};
// Integer settings id (default black) and id+1 (default white); two equal
// colours become black on white.  Both are written back.
TColourPair ConfigGetColourPair(TConfigFile &store, int32_t id);
