#pragma once
// The program-wide clipboard of chord-sheet bars: copies of the bars and
// the resolution of the song they came from (pasting into a song of another
// resolution is refused by the song window).

#include "base/TQorList.h"
#include "styles/TBandBar.h"

#include <cstdint>

class TBandClip {
public:
    int32_t BarCount = 0;
    uint16_t SourceResolution = 0;
    TQorList<TBandBar> Bars;

    // Empty, with the resolution of the program's current song.
    TBandClip();

    void Clear();
    // Appends TBandBar::CreateCopy of the bar; the count and the resolution
    // follow.
    void AddBarCopy(const TBandBar &bar);
};

// The program's clipboard, made by the factory installed at start; nullptr
// before it is made.
TBandClip *ProgramBandClipboard();
// Installs the factory that makes the program's band clipboard at start.
void InstallBandClipboardFactory();
