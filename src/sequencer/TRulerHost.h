#pragma once
// What the bar ruler asks of the window above it: the arrangement window
// (host kind 1) or the grid editor window (host kind 4).  Tests install
// fakes.

#include <cstdint>

// Which window hosts a ruler; markers and the marker menu belong to the
// arrangement only.
constexpr uint8_t RulerHostNone = 0;
constexpr uint8_t RulerHostArrangement = 1;
constexpr uint8_t RulerHostGridWindow = 4;

class TRulerHost {
public:
    virtual ~TRulerHost() = default;
    // A click: the song position moves to the tick.
    virtual void RulerSetPosition(int32_t tick) = 0;
    // A range dragged on the ruler; (-1, -1) when a drag cleared it.
    virtual void RulerSetLoop(int32_t startTick, int32_t endTick) = 0;
    virtual void RulerDoubleClick(int32_t x, int32_t y) = 0;
    // A right-button release; the arrangement shows its marker menu there.
    virtual void ShowMetaMarkerMenu(int32_t x, int32_t y) = 0;
    // Every release makes the host's pane the active one.
    virtual void QORFarbverlaufClick() = 0;
};
