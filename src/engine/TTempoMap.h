#pragma once
// Ticks to song time and back under a list of tempo changes.  Times are
// nanoseconds from tick 0, computed from the start of each tempo segment so
// that rounding never accumulates over a long song.

#include <cstdint>
#include <vector>

#include "engine/TPlaySchedule.h"

class TTempoMap {
public:
    // startBpm holds before the first tempo point.
    void Build(const std::vector<TTempoPoint>& points, double startBpm, int ticksPerQuarter);
    double NsAt(int64_t tick) const;
    // The last tick whose time is at or before ns.
    int32_t TickAt(double ns) const;
    double BpmAt(int64_t tick) const;
    double NsPerTickAt(int64_t tick) const;
    int TicksPerQuarter() const { return FTpq; }

private:
    struct TSeg {
        int64_t Tick;
        double Bpm;
        double StartNs;
        double NsPerTick;
    };
    size_t SegAtTick(int64_t tick) const;
    size_t SegAtNs(double ns) const;
    std::vector<TSeg> FSegs;
    int FTpq = 96;
};
