#pragma once
// The preview's marker list: where it starts, where it ends and the loop
// between, walked by the preview player while it writes ahead.

#include "base/TQorList.h"

#include <cstdint>

enum TPlayMarkerKind : uint8_t {
    pmStart = 1,
    pmEnd = 2,
    pmLoopStart = 3,
    pmLoopJump = 4,
};

// How often the loop-jump marker sends the walk back: the bar is heard
// this many times in all.
constexpr int32_t PreviewLoopPasses = 99;

struct TPlayMarker {
    int32_t Tick = 0;
    uint8_t Kind = pmStart;
    double MsPerTick = 1.0;
    int32_t Counter = 0;
    int32_t Target = 0;
};

class TPlayStruct : public TQorList<TPlayMarker> {
public:
    TPlayStruct();
    // Start and end markers and a loop from tick 0 to the end tick that
    // sends the walk back until the bar has played PreviewLoopPasses times.
    void SetupPlayStruct(int32_t startTick, int32_t endTick, double msPerTick);
    // Before the first marker at or after its tick, but after a start
    // marker of the same tick.  Returns its index.
    int InsertPlayMarker(const TPlayMarker &marker);
};
