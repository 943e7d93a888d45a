#pragma once
// The arithmetic the marks of a selection share: a rectangle test with an
// inclusive right and an exclusive bottom edge, page values zoomed to view
// pixels, and the scale of a resize.  Qt-free, so the selection and its
// tests need no drawing surface.

#include "scorelayout/TMarkedObjBase.h"

#include <cstdint>

// Pixels beyond this are no view of a page (a damaged file, an absurd zoom):
// zoomed values are held within it instead of overflowing.
constexpr int32_t MaxMarkScreenCoordinate = 1 << 24;

// left <= x <= right and top <= y < bottom.
inline bool InMarkRect(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t x, int64_t y)
{
    return left <= x && x <= right && top <= y && y < bottom;
}

// v rounded half to even, held within +-MaxMarkScreenCoordinate; 0 when v
// is not finite.
int32_t RoundMarkValue(double v);

// A box of page units in view pixels: Rnd(X zoom) - scroll x,
// Rnd(Y zoom) - scroll y, Rnd(width zoom), Rnd(height zoom).
TMarkArea ScreenFrame(const TMarkArea &box, int32_t scrollX, double zoom, int32_t scrollY);

// The tolerance a view passes to HitTestHandles: the 6-pixel handle in
// page units and one unit more.
int32_t HandleHitTolerance(double zoom);

// The box between two edges; X to X + Width, Y to Y + Height.
TMarkArea AreaBetween(const TMarkEdges &edges);

// How a resize stretches the marked objects: x' = FixedX + XScale (x - FixedX),
// likewise for y.
struct TResizeScale {
    double XScale = 1;
    double YScale = 1;
    int32_t FixedX = 0;
    int32_t FixedY = 0;
};

// Which sizing handles the group bounds offer (HandleFlags).
enum TMarkHandleFlags : uint16_t {
    mhNone = 0x1,  // no box
    mhGroup = 0x2, // corners and side middles of a group of page objects
    mhSideMiddles = 0x8,
    mhTopAndBottom = 0x10,
    mhLeftAndRight = 0x20,
    mhLeft = 0x40,
    mhRight = 0x80,
    mhTop = 0x100,
    mhBottom = 0x200,
};
