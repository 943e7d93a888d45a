#pragma once
// The four program-wide font records of the notation glyphs, their set-up for
// a drawing pass, loading of the music font files, and the small routines the
// score renderers share.

#include "drawing/QorCanvas.h"
#include "drawing/QorTypes.h"

#include <QString>
#include <QStringList>
#include <utility>

extern TFontSetting MainFontSetting;    // "ZE6"
extern TFontSetting SymbolFontSetting;  // "VU6 Virudaz"
extern TFontSetting ChordFontSetting;   // "DA5d Odizav"
extern TFontSetting NoteFontSetting;    // "VE6 Zerez"

void SetupNotationFonts(int size, int secondSize, int dpi, double zoom);

void SetPenWidthNonZero(TQOR_Canvas& canvas, int width);

// Staff steps (first, second) a rest stands for inside a beam group.
std::pair<int, int> RestStepRange(int elementKind, int keyType);

// The common set-up of a glyph routine: font record (0.7 size for small
// notes), solid brush, transparent background, colour (marked: $FF0000),
// alignment.
void GlyphSetup(TQOR_Canvas& canvas, const TFontSetting& setting, bool small, TColor color, bool marked,
                uint16_t align = TA_BASELINE);

constexpr TColor MarkedColor = 0xFF0000;

// Adds the music font files of a folder (data/fonts of the build or of the
// installation) to the application's fonts.  Answers the families added.
QStringList LoadMusicFonts(const QString& folder);
// The folder where the built fonts lie: $MELVADO_FONTS, else fonts/ beside
// the program, else the build tree's data/fonts.
QString MusicFontFolder();
