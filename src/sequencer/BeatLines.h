#pragma once
// The beat and bar lines of the grids: one line at every beat of every bar
// from the first visible bar on (eighths in x/8 meters, twice the numerator
// in x/2 meters), bar after bar while the bar starts within the width.

#include <cstdint>
#include <functional>
#include <vector>

class TTaktArtListe;

// The columns of the lines; columnOf turns an absolute tick into a column.
std::vector<int32_t> BeatLineColumns(TTaktArtListe &meters, int32_t firstBar, int32_t width,
                                     const std::function<int32_t(int32_t)> &columnOf);
