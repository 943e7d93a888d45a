#pragma once
// Tempo changes from the tempo lane and the tempo fade, as the (tick,
// tempo) entries of one replacement of the song's tempo list.  A drawn
// tempo and a fade stay within 30..240 beats per minute, the range of the
// tempo dialogs: a tempo of 0 would break every tick-to-time conversion.

#include "sequencer/TCtrlRollHost.h"
#include "shell/TTapeForm.h"

#include <cstdint>
#include <vector>

namespace Tempo {

constexpr int32_t Lowest = 30;
constexpr int32_t Highest = 240;
// Points closer than this in ticks are one change.
constexpr int32_t MinimumSpacing = 4;

using TEntries = std::vector<TTapeForm::TTickValue>;

// A stroke thinned to the points whose tempo differs by at least 1 and
// whose tick lies at least 4 after the last point kept; the first and the
// last point of the stroke always stay, so the whole drawn stretch is
// replaced.
TEntries ThinDrawnTempo(const TMyPointList& points, int32_t firstTick, double pixelsPerBpm, double ticksPerPixel);

// The two ends of an erasing stroke (tempo 0: the entries only mark the range).
TEntries ErasedTempoRange(const TMyPointList& points, int32_t firstTick, double ticksPerPixel);

// A linear fade over [fromTick, toTick] in steps of `step` BPM: the start
// tempo at fromTick, one change per step at even spacing, the end tempo at
// toTick.  A difference smaller than the step gives the two ends; equal
// tempos, a step below 1 or a range too short for the steps give nothing.
TEntries TempoFade(int32_t fromTick, int32_t toTick, int32_t startTempo, int32_t endTempo, int32_t step);

} // namespace Tempo
