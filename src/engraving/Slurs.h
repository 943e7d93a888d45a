#pragma once
// Slurs and ties as filled crescents: two cubic Bezier curves, the outer one
// from the start point over two control points to the end point and an inner
// one back, 4 units apart at the control points.

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"

#include <array>

class TBogenAttribut;

// The user offsets of a slur and its side.
struct TSlurControl {
    int32_t BowP1X = 0, BowP1Y = 0, BowP2X = 0, BowP2Y = 0;
    int32_t AnkerP1X = 0, AnkerP1Y = 0, AnkerP2X = 0, AnkerP2Y = 0;
    bool Above = false;
    int32_t TickDelta = 0;
    int32_t EndStep = 0;
};

// Start, first control, second control and end point of a marked slur.
using TSlurPoints = std::array<TPoint, 4>;

void DrawSlurCurve(TQOR_Canvas& canvas, const TSlurControl& control, int x1, int y1, int x2, int y2, double scale,
                   double scaleY, TColor colour, bool marked, TSlurPoints* points);

// Where a user-editable slur starts and ends on the staff (device x, staff
// top y, staff step, stem code 1..4 of the note at each end).
struct TSlurEnds {
    int StartX = 0, StartY = 0, StartStep = 0, StartStem = 0;
    int EndX = 0, EndY = 0, EndStep = 0, EndStem = 0;
};

void DrawSlur(TQOR_Canvas& canvas, const TBogenAttribut& slur, const TSlurEnds& ends, int keyType, double scale,
              double scaleY, TColor colour, bool marked, TSlurPoints* points);

// A slur or tie from note geometry alone.
struct TSlurNote {
    bool SamePitch = false; // a tie: it starts on the end step
    bool Above = false;
    int StartX = 0;
    int StartStep = 0;
};

// alternate: a tie drawn again on the tablature lines (steps are strings).
// shift: 1 or -1 moves both ends one head width; any other value that many
// units.
void DrawNoteSlur(TQOR_Canvas& canvas, const TSlurNote& note, int y0, int x2, int endStep, int endStem, int keyType,
                  bool alternate, double scale, TColor colour, bool flip, int shift, bool small);

// A square handle of a marked slur's point.
void DrawHandle(TQOR_Canvas& canvas, TPoint point);
