#pragma once
// What the song window does after the song's resolution was changed (or
// the change was confirmed with the same value): the note durations of the
// score follow the new resolution and the undo history, whose ticks belong
// to the old one, is dropped.

#include <cstdint>

class TTapeSong;

// Returns the refresh flags of the views to redraw with the new grid.
uint32_t RefreshAfterResolutionChange(TTapeSong &song);
