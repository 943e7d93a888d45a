#pragma once
// Which bars an undo step touches, so that the score view redraws only
// those: 0 nothing known, 1 redraw everything, 2 the bars first to last.

#include <cstdint>

class TTapeSong;
class TUndoBasisObject;

enum TUndoRangeKind : int { urNothing = 0, urWhole = 1, urBars = 2 };

int GetUndoTickRange(TTapeSong &song, TUndoBasisObject &step, int32_t &firstBar, int32_t &lastBar);
