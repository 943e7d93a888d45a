#pragma once
// Guide lines the score views draw over a line while the user sets its
// spacings: where each staff's top line, chord line, text line, second staff
// and bottom lie, and the help lines of a help-line layout.  Staff positions
// are layout units scaled by the staff zoom, the line's own rectangle by
// the page zoom.

#include "drawing/QorCanvas.h"
#include "scorelayout/LayoutColours.h"
#include "scorelayout/THelpLineLibrary.h"
#include "scorelayout/TPageLineObject.h"

constexpr TColor GuideStaffColour = LayoutRed;
constexpr TColor GuideTextColour = LayoutGreen;
constexpr TColor GuideLineBottomColour = 0x000000;

// The line view: the bar markers, then each visible staff's guides from 50
// before the line's left edge to 50 after its right edge.
void DrawLayoutGuides(const TPageLineObject &line, TQOR_Canvas &canvas, int32_t scrollX, double staffZoom,
                      double pageZoom, int32_t scrollY);
// The page view: the same guides across the view's width, and a black line
// at the bottom of a line of two or more staves.
void DrawPageGuides(const TPageLineObject &line, TQOR_Canvas &canvas, double staffZoom, double pageZoom,
                    int32_t width, int32_t scrollY);
// The staff help lines of the library's layout at the index, for each
// visible staff: a vertical one beside the staff's top line, a horizontal
// one across the view's width.  Nothing for an index outside the library.
void DrawHelpLines(const TPageLineObject &line, TQOR_Canvas &canvas, int32_t scrollX,
                   const THelpLineLibrary *library, int helpLineLayout, double staffZoom, double pageZoom,
                   int32_t width, int32_t scrollY);
// The page help lines of a layout on a page view width x height pixels.
void DrawPageHelpLines(const THelpLineLayout &layout, TQOR_Canvas &canvas, int32_t scrollX, int32_t scrollY,
                       double zoom, int32_t width, int32_t height);
