#pragma once
// Plain value types shared by every drawing surface.  Colours keep the
// Windows order (low byte red, then green, then blue) because they are stored
// in settings and songs that way.

#include <cstdint>
#include <string>

using TColor = uint32_t;

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TColor RGBColor(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}
inline int ColorRed(TColor c) { return int(c & 0xFF); }
inline int ColorGreen(TColor c) { return int((c >> 8) & 0xFF); }
inline int ColorBlue(TColor c) { return int((c >> 16) & 0xFF); }

// Font style bits.
enum : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear.
// Brush styles: 0 solid, 1 clear, 2 horizontal, 3 vertical, 4 forward
// diagonal, 5 backward diagonal, 6 cross, 7 diagonal cross.
enum : int { psSolid = 0, psClear = 5 };
enum : int { bsSolid = 0, bsClear = 1 };

// Text alignment flags as the device context knows them.
enum : uint16_t {
    TA_LEFT = 0, TA_TOP = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24
};

// The font record (TFontSetting) is the base library's.
#include "base/FontSettings.h"
