#pragma once
// Where things are on a mixer strip, apart from the window: the controls'
// zones with their hit bounds, the knob and fader values a pointer gives,
// and the strip count of a width.  Heights count up from the bottom edge;
// every hit bound is exclusive.

#include <QColor>

#include <cstdint>

namespace Mixer {

constexpr int StripWidth = 40;
constexpr int TrackCount = 64;
constexpr int StripsBeforeSizing = 20;
constexpr int ScrollStrips = 3;
constexpr int MaxValue = 127;

enum TZone : int {
    zNone = -1,
    zChorusKnob = 1,
    zChorusValue = 2,
    zReverbKnob = 3,
    zReverbValue = 4,
    zPanKnob = 5,
    zPanValue = 6,
    zBoost = 7,
    zMute = 8,
    zSolo = 9,
    zInstrument = 10,
    zChannel = 11,
    zVolumeValue = 12,
    zFader = 13,
    zOn = 14,
    zLast = 14,
};

struct TZoneBounds {
    int Zone;
    int XLow, XHigh;           // within the strip
    int HeightLow, HeightHigh; // above the bottom edge
};

// The zone whose bounds strictly hold the point (x within the strip,
// height above the bottom edge); zNone when none does.
int ZoneAt(int xInStrip, int heightAboveBottom);
const TZoneBounds& ZoneBounds(int zone);

bool IsKnob(int zone);
bool IsValueField(int zone);
// Knob and value zones name the same controller: 0 chorus, 1 reverb, 2 pan; -1 otherwise.
int KnobIndexOfZone(int zone);

// trunc(x x 3.175) within 0..127: 0 at the strip's left edge, 127 at 40 px.
int KnobValueAt(int xInStrip);
// trunc((H - y - 32) x 3.175) within 0..127: 0 at 32 px above the bottom.
int FaderValueAt(int height, int y);
// width div 40, at most 64.
int StripCountFor(int width);

// A stored colour word ($00BBGGRR) as a colour.
inline QColor ColourOfWord(uint32_t word)
{
    return QColor(int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF));
}

} // namespace Mixer
