#pragma once
// The preview player's actions: each knows the tick of its next event and
// writes that event's records; the player walks them in tick order.  All of
// them run on the thread that fills the preview (the window's).

#include "base/Ticks.h"
#include "styles/TPreviewWriter.h"

#include <cstdint>

// Among actions of one tick the tracks go first, then the time marker, then
// the marker walker, so notes ending on the loop's end still sound their end.
enum TActionRank : uint8_t { arTrack = 0, arTime = 1, arWalker = 2 };

class TActionObject {
public:
    virtual ~TActionObject() = default;
    // Whether an event lies at or after the tick.
    virtual bool Start(int32_t tick) = 0;
    // Whether an event lies after the tick.
    virtual bool Advance(int32_t tick) = 0;
    // Writes the records of NextTick; false when the preview ends there.
    virtual bool WriteRecords(TPreviewWriter &writer) = 0;
    virtual void Reset() { NextTick = NoTick; }
    virtual TActionRank Rank() const = 0;

    int32_t NextTick = NoTick;
};
