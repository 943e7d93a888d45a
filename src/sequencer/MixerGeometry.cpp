/*
 * Maps a pointer on a mixer strip to a control and to a value of 0 to 127. ZoneAt and ZoneBounds
 * share one table, and the other functions work from the zone numbers or from pixels alone.
 */
#include "sequencer/MixerGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Mixer {

namespace {

constexpr double ValuePerPixel = 3.175;
constexpr int FaderFloor = 32;

// Entries stand in the order of the zone numbers, since ZoneBounds indexes by zone - 1. Their
// height ranges do not overlap, so at most one zone holds a point.
constexpr std::array<TZoneBounds, zLast> Zones{{
    {zChorusKnob, 1, 35, 331, 363},
    {zChorusValue, 8, 34, 315, 329},
    {zReverbKnob, 1, 35, 278, 310},
    {zReverbValue, 8, 34, 262, 276},
    {zPanKnob, 1, 35, 222, 254},
    {zPanValue, 8, 34, 206, 220},
    {zBoost, 6, 33, 184, 202},
    {zMute, 6, 33, 164, 182},
    {zSolo, 6, 33, 144, 162},
    {zInstrument, 6, 33, 120, 138},
    {zChannel, 6, 33, 100, 118},
    {zVolumeValue, 6, 35, 82, 94},
    {zFader, 4, 18, 25, 78},
    {zOn, 4, 35, 9, 23},
}};

int Limit(double v) { return std::clamp(int(std::trunc(v)), 0, MaxValue); }

} // namespace

int ZoneAt(int x, int h)
{
    for (const TZoneBounds& z : Zones)
        if (x > z.XLow && x < z.XHigh && h > z.HeightLow && h < z.HeightHigh)
            return z.Zone;
    return zNone;
}

// Numbers outside the table are clamped, so zNone gives the chorus knob's bounds.
const TZoneBounds& ZoneBounds(int zone) { return Zones.at(size_t(std::clamp(zone, 1, int(zLast)) - 1)); }

bool IsKnob(int zone) { return zone == zChorusKnob || zone == zReverbKnob || zone == zPanKnob; }

bool IsValueField(int zone)
{
    return zone == zChorusValue || zone == zReverbValue || zone == zPanValue || zone == zVolumeValue;
}

int KnobIndexOfZone(int zone)
{
    if (zone < zChorusKnob || zone > zPanValue)
        return -1;
    // Zones 1 and 2 give 0, 3 and 4 give 1, 5 and 6 give 2.
    return (zone - 1) / 2;
}

int KnobValueAt(int xInStrip) { return Limit(double(xInStrip) * ValuePerPixel); }

// With height 100, y 48 gives 20 x 3.175 = 63.5, cut to 63.
int FaderValueAt(int height, int y) { return Limit(double(height - y - FaderFloor) * ValuePerPixel); }

int StripCountFor(int width) { return std::clamp(width / StripWidth, 0, TrackCount); }

} // namespace Mixer
