#pragma once
// The columns of the part area's miniature: the x of a tick counted from a
// part's start, at a zoom in ticks a pixel, held to the range of an int.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The x of a tick relative to a part starting at x1.  Zooms are whole
// ticks a pixel, where a division of integers gives the same column as the
// truncated quotient, at a fraction of its cost.
class TPartColumns {
public:
    TPartColumns(int32_t x1, double ticksPerPixel)
        : FX1(x1), FTicksPerPixel(ticksPerPixel), FWholeTicks(int32_t(ticksPerPixel)),
          FWhole(FWholeTicks >= 1 && double(FWholeTicks) == ticksPerPixel)
    {}
    int32_t operator()(int32_t t) const
    {
        if (FWhole)
            return Saturated(int64_t(FX1) + t / FWholeTicks);
        // Below one tick a pixel a late tick lies beyond every column an int
        // can name: it gets the last one, which no window reaches.
        return Saturated(double(FX1) + std::trunc(double(t) / FTicksPerPixel));
    }
    // The column of the tick and the ticks that share it, from start up to
    // end: at a whole zoom all of the column's ticks, else the tick alone.
    int32_t Column(int32_t t, int64_t& start, int64_t& end) const
    {
        if (FWhole && t >= 0) {
            const int32_t column = t / FWholeTicks;
            start = int64_t(column) * FWholeTicks;
            end = start + FWholeTicks;
            return Saturated(int64_t(FX1) + column);
        }
        start = t;
        end = int64_t(t) + 1;
        return (*this)(t);
    }

private:
    static int32_t Saturated(int64_t x)
    {
        return int32_t(
            std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    static int32_t Saturated(double x)
    {
        return int32_t(
            std::clamp(x, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
    }

    int32_t FX1;
    double FTicksPerPixel;
    int32_t FWholeTicks;
    bool FWhole;
};

// The columns of ticks met in ascending order: a division only where a tick
// leaves the column of the one before.  Any order gives the right column.
class TColumnWalk {
public:
    explicit TColumnWalk(const TPartColumns& xr) : FXr(xr) {}
    int32_t operator()(int32_t t)
    {
        if (t < FStart || t >= FEnd)
            FX = FXr.Column(t, FStart, FEnd);
        return FX;
    }

private:
    const TPartColumns& FXr;
    int64_t FStart = 1;
    int64_t FEnd = 0;
    int32_t FX = 0;
};
