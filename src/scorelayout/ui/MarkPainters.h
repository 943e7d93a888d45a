#pragma once
// The marks of a selection as a score view shows them: frames around
// marked texts and symbols, the frames of marked page objects, the sizing
// handles of the group bounds and the outline of a resize in progress.
// A view calls them from its paintEvent over its cached page while the
// marks are shown (or the resize runs), and leaves them out to take them
// away: the marks are overlay state, never pixels of the page.
// Marked notes are drawn by the notation itself, by their marked flag.

#include "drawing/QorCanvas.h"
#include "scorelayout/TMarkedList.h"

// The pen of a text or symbol mark's frame ($BBGGRR: blue).
constexpr TColor MarkFrameColour = 0xFF0000;

void DrawMarks(TQOR_Canvas &canvas, const TMarkedList &list, int32_t scrollX, double zoom, int32_t scrollY);
// The handles of the group bounds as last placed on the screen
// (TMarkedList::UpdateScreenBounds); nothing while the bounds are off.
void DrawRubberBand(TQOR_Canvas &canvas, const TMarkedList &list);
// Places the group bounds at the scroll and zoom, draws their handles and
// then every mark.
void DrawRubberBandZoomed(TQOR_Canvas &canvas, TMarkedList &list, int32_t scrollX, double zoom, int32_t scrollY);
// The outline of the marks stretched by a drag of handle `code` by pixelDx,
// pixelDy (press minus current mouse position, view pixels).
void DrawResizePreview(TQOR_Canvas &canvas, const TMarkedList &list, int32_t scrollX, uint8_t code, double zoom,
                       int32_t pixelDx, int32_t pixelDy, int32_t scrollY);
