#pragma once
// The beat lines the note grids draw over their rows: from the window's
// first bar on, an eighth apart under a meter of eighths, a quarter apart
// otherwise, twice the numerator's count under a meter of halves, until a
// line lies beyond the window's right edge.

#include <QRect>

#include <vector>

class TFirstWindow;

// One-pixel columns over the window's full height; empty without a song.
std::vector<QRect> BeatLineRects(const TFirstWindow &window);
