#pragma once
// What the controller lane (TCtrlRoll) asks of the window that hosts it: the
// controller pane turns the strokes drawn over a part into velocities,
// pressures, pitch bend or controller values; the global pane turns strokes
// drawn in the tempo lane into tempo changes.  Each host overrides the calls
// of its own data and leaves the others doing nothing.  Tests install fakes.
//
// A stroke reaches the host as the lane's list of points, sorted by column
// with one point per column.  The list stays the lane's: the host reads it
// during the call and keeps no reference to it.

#include "base/CheckedMath.h"

#include <cstdint>
#include <vector>

// One drawn point: its pixel column (0 is the lane's left edge) and its
// height in pixels above the lane's zero row (negative below it).
struct TMyPoint {
    int32_t X = 0;
    int32_t Value = 0;
    bool operator==(const TMyPoint &) const = default;
};
using TMyPointList = std::vector<TMyPoint>;

// What a lane shows (its data kind); any other value 0..127 is the number of
// the controller shown.
constexpr uint8_t CtrlDataVelocity = 144;
constexpr uint8_t CtrlDataPolyPressure = 160;
constexpr uint8_t CtrlDataChannelPressure = 208;
constexpr uint8_t CtrlDataPitchBend = 224;
// The tempo lane: a lane without a part.
constexpr uint8_t CtrlDataTempo = 16;
// The status an erased controller range names.
constexpr uint8_t CtrlControlChangeStatus = 0xB0;

// The absolute tick of a point: the lane's first tick plus its column in
// ticks, to the nearest tick (halves to even).
inline int32_t PointTick(const TMyPoint &p, int32_t firstTick, double ticksPerPixel)
{
    return firstTick + RoundHalfEven(double(p.X) * ticksPerPixel);
}

// The value of a point in the units of its scale, to the nearest integer.
inline int32_t PointValue(const TMyPoint &p, double pixelsPerValue)
{
    return pixelsPerValue > 0 ? RoundHalfEven(double(p.Value) / pixelsPerValue) : 0;
}

class TCtrlRollHost {
public:
    virtual ~TCtrlRollHost() = default;

    // ---- the lane of a part (at least two points)
    // Velocities of the part's notes; keyFilter -1 for every key.
    virtual void ApplyDrawnVelocities(const TMyPointList &points, int32_t firstTick, int32_t keyFilter,
                                      double pixelsPerValue, double ticksPerPixel)
    {}
    // Polyphonic pressure (160), channel pressure (208) or pitch bend (224,
    // values signed around the centre).
    virtual void ApplyDrawnChannelValues(const TMyPointList &points, int32_t firstTick, uint8_t dataKind,
                                         double pixelsPerValue, double ticksPerPixel)
    {}
    // Values of one controller; below the zero row of the bipolar scale
    // kinds the values are negative.
    virtual void ApplyDrawnControllers(const TMyPointList &points, int32_t firstTick, uint8_t scaleKind,
                                       uint8_t controller, double pixelsPerValue, double ticksPerPixel)
    {}
    // The first and last point give the range; data1 is the controller
    // number for status $B0, else 0; status 160, 208, 224 or $B0.
    virtual void EraseControllerRange(const TMyPointList &points, int32_t firstTick, uint8_t data1, uint8_t status,
                                      double ticksPerPixel)
    {}

    // ---- the tempo lane (firstTick is absolute)
    // At least one point; values in beats per minute.
    virtual void ApplyDrawnTempo(const TMyPointList &points, int32_t firstTick, double pixelsPerValue,
                                 double ticksPerPixel)
    {}
    // The first and last point give the range.
    virtual void EraseTempoRange(const TMyPointList &points, int32_t firstTick, double ticksPerPixel) {}
};
