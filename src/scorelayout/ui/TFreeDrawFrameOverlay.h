#pragma once
// The frames a page view shows around free drawings while they are selected,
// moved or stretched.  They are overlay state of the view, not pixels: the
// view paints them over its cached page and a repaint without them clears
// them.  Drawing the same frame a second time takes it away again, so an
// editor can move a frame by drawing it at the old place, then at the new.

#include "drawing/QorCanvas.h"
#include "scorelayout/TFreeDrawMainObject.h"

#include <vector>

// A stretch of the drawings being resized: on each axis with a factor f
// other than 0, an edge e becomes anchor + round(f (e - anchor)) (device
// coordinates); an axis with factor 0 keeps its edges.
struct TFrameStretch {
    double FactorX = 0;
    double FactorY = 0;
    int32_t AnchorX = 0;
    int32_t AnchorY = 0;
};

TRect StretchedRect(const TRect &r, const TFrameStretch &stretch);

class TFreeDrawFrameOverlay {
public:
    // The frame of the drawing's device rectangle.
    void DrawFrame(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY, double zoom);
    void DrawStretchedFrame(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY, double zoom,
                            const TFrameStretch &stretch);
    void Clear() { FFrames.clear(); }
    bool Empty() const { return FFrames.empty(); }
    const std::vector<TRect> &Frames() const { return FFrames; }
    // The frames as outlines, for the view's paintEvent.
    void Paint(TQOR_Canvas &canvas) const;

private:
    void Toggle(const TRect &r);

    std::vector<TRect> FFrames;
};
