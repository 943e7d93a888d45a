/*
 * Turns a list of tempo points into segments of constant tempo, each holding its start tick, start
 * time and tick length. Queries find the segment by binary search and go on linearly from its
 * start. Build must run before any query, because the searches count on segment 0 being there.
 */
#include "engine/TTempoMap.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps the tempo within 1 to 1000, so the divisions by it and by the tick length stay finite.
// NaN, infinity and values below 1 become 120.
double SafeBpm(double bpm) { return (std::isfinite(bpm) && bpm >= 1.0) ? std::min(bpm, 1000.0) : 120.0; }
}

void TTempoMap::Build(const std::vector<TTempoPoint>& points, double startBpm, int ticksPerQuarter)
{
    FTpq = ticksPerQuarter > 0 ? ticksPerQuarter : 96;
    FSegs.clear();
    double bpm = SafeBpm(startBpm);
    // At 120 BPM and 96 ticks per quarter a tick lasts 60e9 / 11520, about 5.2 million ns.
    FSegs.push_back({INT32_MIN, bpm, 0, 60e9 / (bpm * FTpq)});
    // Segment 0 is anchored at tick 0 (time 0) and reaches back before it.
    for (const auto& p : points) {
        if (p.Tick <= 0) {
            // A change at or before tick 0 sets the tempo from the start.
            FSegs[0].Bpm = SafeBpm(p.Bpm);
            FSegs[0].NsPerTick = 60e9 / (FSegs[0].Bpm * FTpq);
            continue;
        }
        const TSeg& last = FSegs.back();
        int64_t lastTick = last.Tick == INT32_MIN ? 0 : last.Tick;
        double start = last.StartNs + double(p.Tick - lastTick) * last.NsPerTick;
        double b = SafeBpm(p.Bpm);
        // A second point on the same tick replaces the first. The start time must be computed
        // before this, since the pop invalidates the reference to the last segment.
        if (int64_t(p.Tick) == last.Tick) FSegs.pop_back();
        FSegs.push_back({p.Tick, b, start, 60e9 / (b * FTpq)});
    }
}

size_t TTempoMap::SegAtTick(int64_t tick) const
{
    // The search begins at the second segment, so stepping back by one never goes below segment 0,
    // even for negative ticks.
    auto it = std::upper_bound(FSegs.begin() + 1, FSegs.end(), tick,
                               [](int64_t t, const TSeg& s) { return t < s.Tick; });
    return size_t(it - FSegs.begin()) - 1;
}

size_t TTempoMap::SegAtNs(double ns) const
{
    auto it = std::upper_bound(FSegs.begin() + 1, FSegs.end(), ns,
                               [](double t, const TSeg& s) { return t < s.StartNs; });
    return size_t(it - FSegs.begin()) - 1;
}

double TTempoMap::NsAt(int64_t tick) const
{
    const TSeg& s = FSegs[SegAtTick(tick)];
    int64_t base = s.Tick == INT32_MIN ? 0 : s.Tick;
    return s.StartNs + double(tick - base) * s.NsPerTick;
}

int32_t TTempoMap::TickAt(double ns) const
{
    const TSeg& s = FSegs[SegAtNs(ns)];
    int64_t base = s.Tick == INT32_MIN ? 0 : s.Tick;
    double t = double(base) + (ns - s.StartNs) / s.NsPerTick;
    // A hair of tolerance so that the time of a tick maps back to it.
    double f = std::floor(t + 1e-6);
    if (f > double(INT32_MAX)) return INT32_MAX;
    if (f < double(INT32_MIN)) return INT32_MIN;
    return int32_t(f);
}

double TTempoMap::BpmAt(int64_t tick) const { return FSegs[SegAtTick(tick)].Bpm; }
double TTempoMap::NsPerTickAt(int64_t tick) const { return FSegs[SegAtTick(tick)].NsPerTick; }
