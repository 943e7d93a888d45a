/*
 * Strokes one vertical line per bar through a shared lambda, then closes the row at the last bar's
 * right edge; an empty collection only sets the pen.
 */
#include "scorelayout/ui/BarMarkers.h"

#include "base/CheckedMath.h"

void DrawBarMarkers(const TBarInfoColl &bars, TQOR_Canvas &canvas, int32_t xOrigin, double scale, int32_t yOffset,
                    int32_t yOrigin)
{
    canvas.SetPen(1, psSolid, BarMarkerColor);
    auto marker = [&](const TBarInfoObject &bar, int32_t edge) {
        const int x = TruncToInt(scale * edge) - xOrigin;
        // yOffset shifts the upper end alone, so it changes the line's length.
        canvas.MoveTo(x, yOffset + RoundHalfEven(scale * bar.BarRect.Top) - yOrigin);
        canvas.LineTo(x, RoundHalfEven(scale * bar.BarRect.Bottom) - yOrigin);
    };
    for (const auto &bar : bars)
        marker(*bar, bar->BarRect.Left);
    if (!bars.Empty())
        marker(*bars.Last(), bars.Last()->BarRect.Right);
}
