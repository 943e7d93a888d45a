/*
 * Keeps a list of device rectangles for selected drawings and paints them as inverted frames on
 * request. Drawing a frame only changes the list, and nothing reaches a canvas before Paint.
 */
#include "scorelayout/ui/TFreeDrawFrameOverlay.h"

#include "base/CheckedMath.h"
#include "drawing/DrawHelpers.h"
#include "scorelayout/ui/FreeDrawPainter.h"

#include <algorithm>
#include <cmath>

namespace {

// With factor 2 and anchor 100, an edge at 150 moves to 200. The last argument passes the device
// coordinate limit along.
int32_t StretchDeviceEdge(int32_t edge, double factor, int32_t anchor)
{
    return StretchEdge(edge, factor, anchor, MaxFreeDrawDeviceCoordinate);
}

} // namespace

TRect StretchedRect(const TRect &r, const TFrameStretch &s)
{
    return TRect{StretchDeviceEdge(r.Left, s.FactorX, s.AnchorX), StretchDeviceEdge(r.Top, s.FactorY, s.AnchorY),
                 StretchDeviceEdge(r.Right, s.FactorX, s.AnchorX), StretchDeviceEdge(r.Bottom, s.FactorY, s.AnchorY)};
}

void TFreeDrawFrameOverlay::DrawFrame(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY, double zoom)
{
    // A drawing without a device rectangle leaves the list unchanged.
    if (const auto r = FreeDrawDeviceRect(object, scrollX, scrollY, zoom))
        Toggle(*r);
}

void TFreeDrawFrameOverlay::DrawStretchedFrame(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY,
                                               double zoom, const TFrameStretch &stretch)
{
    if (const auto r = FreeDrawDeviceRect(object, scrollX, scrollY, zoom))
        Toggle(StretchedRect(*r, stretch));
}

// Removal needs an exactly equal rectangle. Redrawing a frame with another scroll, zoom or stretch
// that changes its rectangle adds a second frame instead of removing the first.
void TFreeDrawFrameOverlay::Toggle(const TRect &r)
{
    const auto at = std::find(FFrames.begin(), FFrames.end(), r);
    if (at != FFrames.end())
        FFrames.erase(at);
    else
        FFrames.push_back(r);
}

void TFreeDrawFrameOverlay::Paint(TQOR_Canvas &canvas) const
{
    for (const TRect &r : FFrames)
        DrawInvertedFrame(canvas, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}
