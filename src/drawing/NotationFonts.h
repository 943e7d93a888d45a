#pragma once
// The glyph set-up of a drawing pass with the notation font records (the base
// library's), loading of the music font files, and the small routines the
// score renderers share.

#include "drawing/QorCanvas.h"
#include "drawing/QorTypes.h"

#include "base/NotationFontRecords.h"

#include <QString>
#include <QStringList>
#include <utility>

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
// The music font families the notation records name that no font provides:
// without them clefs, rests and heads would be drawn as empty boxes.
QStringList MissingMusicFonts();
