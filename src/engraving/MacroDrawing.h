#pragma once
// Drawing a symbol macro: every item in order, macro units scaled into
// surface units, macro y growing upward from the origin (x, y).  A selected
// macro is drawn in blue whatever its items' colours.  A point that lands
// outside the 32-bit range raises ERangeError.

#include "drawing/QorCanvas.h"
#include "song/TMacroObject.h"

class QPainter;

void DrawMacroItems(TQOR_Canvas& canvas, const TMacroObject& macro, int x, int y, double scale, bool selected);

// The same on a plain painter, for the editor's macro tool: it draws with the
// painter's own pen, brush and font, sets a text's size in points as the
// scaled font height, and leaves the painter's alignment and background as
// they are.
void DrawMacroItemsOnCanvas(QPainter& painter, const TMacroObject& macro, int x, int y, double scale,
                            bool selected);

// The surface point of a macro point.
TPoint MacroPointToSurface(TGraficPoint p, int x, int y, double scale);
// The radial point of a Bow's angle (degrees, 0 up, counter-clockwise), in
// macro units: 10 units out from the centre of the box of points 0 and 1.
TGraficPoint BowRadialPoint(const TGraficItem& bow, int32_t angle);
