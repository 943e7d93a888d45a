#pragma once
// The state of one fill of the style preview: the preview clock the
// actions advance, the chords they follow and the records they write.

#include "scorelayout/ChordNames.h"
#include "styles/TPreviewRecord.h"

#include <cstdint>
#include <vector>

// What a fill writes into and the preview clock it advances.
struct TPreviewWriter {
    double PreviewMs = 0;
    int32_t LastTick = 0;
    double MsPerTick = 1.0;
    uint8_t Port = 0;
    bool EndWritten = false;
    bool ChordMode = false;
    bool Harmonise = false;
    ChordRecord Current;
    ChordRecord Next;
    std::vector<TPreviewRecord> Out;
    // A jump the marker walker asks for; the fill carries it out once the
    // walker's records are written.
    bool RelocateWanted = false;
    int32_t RelocateTick = 0;
    int RelocateMarker = 0;

    // Moves the preview time on to the tick (never back: a start inside
    // the bar meets markers before it) and returns the record time.
    int64_t AdvanceTo(int32_t tick);
    void Write(int32_t tick, uint8_t type, uint8_t status = 0, uint8_t data1 = 0, uint8_t data2 = 0,
               uint8_t track = 0);
};
