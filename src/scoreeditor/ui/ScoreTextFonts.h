#pragma once
// What the page view and the line view share about the notation they
// drew: the fonts texts are hit and marked with, and the bars the engine
// drew for a staff's voices.

#include "scorelayout/TPageLineTrackObject.h"

class TCanvasTextMetrics;
class TPageLineObject;
class TPrintSectionData;
class TScoreBase;

// The layout's chord, lyric and free-text fonts (the program's chord font
// when the settings say so), measured by metrics.
void FillLineTextFonts(TLineTextFonts &fonts, const TPrintSectionData &section, TCanvasTextMetrics &metrics);

// The voices' drawn bars of the staff in the engine's record of the line;
// none where the engine holds no record.
TStaffVoiceBars DrawnVoiceBarsOf(TScoreBase &engine, const TPageLineObject &line, const TPageLineTrackObject &staff);
