/*
 * Turns pointer strokes and fade settings into lists of tick and tempo entries. Strokes are
 * converted through PointTick and PointValue, while a fade is computed from its two ends. The
 * functions share no state, and an empty list means the input gave no change.
 */
#include "sequencer/TempoEdits.h"

#include <algorithm>
#include <cstdlib>

namespace Tempo {

namespace {

int32_t Limit(int32_t tempo) { return std::clamp(tempo, Lowest, Highest); }

} // namespace

TEntries ThinDrawnTempo(const TMyPointList& points, int32_t firstTick, double pixelsPerBpm, double ticksPerPixel)
{
    TEntries kept;
    for (size_t i = 0; i < points.size(); ++i) {
        const TTapeForm::TTickValue e{PointTick(points[i], firstTick, ticksPerPixel),
                                      Limit(PointValue(points[i], pixelsPerBpm))};
        if (kept.empty()) {
            kept.push_back(e);
            continue;
        }
        const TTapeForm::TTickValue& last = kept.back();
        const bool isLast = i + 1 == points.size();
        if (std::abs(e.Value - last.Value) >= 1 && e.Tick >= last.Tick + MinimumSpacing) {
            // Both branches require a later tick than the last kept entry, so ticks strictly
            // increase; the stroke's final point is only excused from the spacing and tempo tests.
            kept.push_back(e);
        } else if (isLast && e.Tick > last.Tick) {
            kept.push_back(e);
        }
    }
    return kept;
}

TEntries ErasedTempoRange(const TMyPointList& points, int32_t firstTick, double ticksPerPixel)
{
    if (points.empty())
        return {};
    return {{PointTick(points.front(), firstTick, ticksPerPixel), 0},
            {PointTick(points.back(), firstTick, ticksPerPixel), 0}};
}

TEntries TempoFade(int32_t fromTick, int32_t toTick, int32_t startTempo, int32_t endTempo, int32_t step)
{
    startTempo = Limit(startTempo);
    endTempo = Limit(endTempo);
    if (step < 1 || startTempo == endTempo || toTick <= fromTick)
        return {};
    int32_t n = (startTempo - endTempo) / step;
    int32_t d = step;
    // A rising fade gives a negative n; flipping both signs keeps the loop count positive while
    // subtracting m * d raises the tempo.
    if (n < 0) {
        n = -n;
        d = -d;
    }
    if (n == 0)
        return {{fromTick, startTempo}, {toTick, endTempo}};
    const int32_t spacing = (toTick - fromTick) / n;
    if (spacing < 1)
        return {};
    TEntries entries;
    for (int32_t m = 0; m <= n; ++m)
        entries.push_back({fromTick + m * spacing, startTempo - m * d});
    // The fade ends on the end tempo at the range's end.
    TTapeForm::TTickValue& last = entries.back();
    // Integer division can miss the end: 120 to 98 by 7 over ticks 0 to 100 stops at 99 on tick
    // 99, so (100, 98) is appended.
    if (last.Value == endTempo || last.Tick == toTick)
        last = {toTick, endTempo};
    else
        entries.push_back({toTick, endTempo});
    return entries;
}

} // namespace Tempo
