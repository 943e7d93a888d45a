#pragma once
// Painting the free drawings of a score page on any drawing surface: text
// boxes, filled boxes with their colour ramp and frame, pictures, the chord
// name and diagram of a guitar drawing and lines.  Page units become device pixels by
// the zoom, less the scroll offset.

#include "drawing/QorCanvas.h"
#include "scorelayout/TFreeDrawList.h"
#include "scorelayout/ui/TPictureCache.h"

#include <optional>

// Device coordinates beyond this are no view of a page: a drawing that far
// away (a damaged file, an absurd zoom) is not painted.
constexpr int32_t MaxFreeDrawDeviceCoordinate = 1 << 24;

// Left = round(x zoom) - scroll x, top likewise, Right and Bottom by the
// rounded zoomed size; nothing when a value is out of reach.
std::optional<TRect> FreeDrawDeviceRect(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY,
                                        double zoom);

// The colour of one column of a ramp from `from` at column 0 to `to` at the
// last column of a box `width` columns wide, each component moved linearly.
TColor GradientColour(TColor from, TColor to, int32_t column, int32_t width);

class TFreeDrawPainter {
public:
    explicit TFreeDrawPainter(TQOR_Canvas &canvas, TPictureCache &pictures = FreeDrawPictures())
        : FCanvas(canvas), FPictures(pictures)
    {
    }

    void Paint(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY, double zoom);
    // In list order: later drawings lie on top.
    void PaintAll(const TFreeDrawList &list, int32_t scrollX, int32_t scrollY, double zoom);

private:
    void PaintText(const TFreeDrawTextObject &text, const TRect &r, double zoom);
    void PaintBox(const TFreeDrawPaintBoxObject &box, const TRect &r, double zoom);
    void PaintGradient(TColor from, TColor to, const TRect &r);
    void PaintPicture(const TFreeDrawMainObject &picture, const TRect &r);
    void PaintChordName(const TFreeDrawGuitarObject &guitar, const TRect &r, double zoom);
    void PaintLine(const TFreeDrawLineObject &line, const TRect &r, double zoom);

    TQOR_Canvas &FCanvas;
    TPictureCache &FPictures;
};
