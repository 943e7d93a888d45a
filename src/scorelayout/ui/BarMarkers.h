#pragma once
// The bar markers of a score line: a thin blue line at the left edge of
// every bar and at the right edge of the last, for checking the spacing.

#include "drawing/QorCanvas.h"
#include "scorelayout/TBarInfoColl.h"

constexpr TColor BarMarkerColor = 0xFF0000; // blue: red sits in the low byte

void DrawBarMarkers(const TBarInfoColl &bars, TQOR_Canvas &canvas, int32_t xOrigin, double scale, int32_t yOffset,
                    int32_t yOrigin);
