#pragma once
// Small drawing routines the editors share: rectangles and their tests,
// outlines, filled boxes, bevels, marks and sizing handles, grid pattern
// fills, text fitted to a width, and the rows of key-signature glyphs.
// Marks that were once drawn by inverting pixels are drawn plainly here: the
// widgets keep them as overlay state and paint them over their cached image
// in paintEvent, so a repaint clears them.

#include "drawing/QorCanvas.h"

#include <QString>

TRect MakeRect(int left, int top, int right, int bottom);
void SetRectFields(TRect& r, int left, int top, int right, int bottom);
void ClearRectFields(TRect& r);
// left <= x <= right and top <= y < bottom.
bool RectContainsPoint(const TRect& r, int x, int y);
bool RectContainsPoint2(const TRect& r, int x, int y);
// Strict overlap: touching edges do not overlap.
bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);

void DrawFrameRect(TQOR_Canvas& c, int x, int y, int w, int h, TColor colour);
// The overlay outline of a drag frame or rubber band.
void DrawInvertedFrame(TQOR_Canvas& c, int x, int y, int w, int h, TColor colour = 0);
void DrawFilledRect(TQOR_Canvas& c, int x, int y, int w, int h, TColor fill, TColor pen, int penWidth);
void DrawBoxWithCenteredText(TQOR_Canvas& c, int x, int y, int w, int h, TColor pen, TColor fill, const QString& text);
void DrawCrossedBox(TQOR_Canvas& c, int x, int y, int size, TColor colour);
void DrawBevelRect(TQOR_Canvas& c, int x, int y, int w, int h, TColor fill, TColor a, TColor b, bool raised);
void DrawPanelFrame(TQOR_Canvas& c, int x, int y, int w, int h, int kind, TColor fill);
// Grid patterns 1..12 (white, teal, silver, green, grey, blue; 7..12 the
// dense variants) and any other kind the plain grid.
void FillGridPattern(TQOR_Canvas& c, int left, int top, int right, int bottom, int kind);
// The ground colour of a grid pattern (a stored colour word).
TColor GridPatternGround(int kind);
// The overlay sizing handles of a selected object (flags as the editors pass them).
void DrawInvertedSizeHandles(TQOR_Canvas& c, int x, int y, int w, int h, int flags);
QString FitTextToWidth(TQOR_Canvas& c, const QString& text, const QString& suffix, int width);

// The key-signature rows with the music font the caller has set.
void DrawKeySharps(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental);
void DrawKeySharpsAltPattern(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental);
void DrawKeyFlats(TQOR_Canvas& c, int x, int y, int count, double scale, bool accidental);
