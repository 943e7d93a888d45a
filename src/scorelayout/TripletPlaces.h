#pragma once
// Where in a bar a note played or written a tick or two off a triplet's
// place stands.  A file written at another program's resolution, or a
// performance, puts the notes of a triplet next to their places: taken as
// they stand, one beat of a 12/8 feel became a triplet, the next a
// sixteenth figure and the next plain eighths.

#include "song/TTickerResolution.h"

#include <cstdint>

// The offset from the bar start moved onto the 16th-triplet grid when it
// lies no more than a 160th of a quarter (a tick at least) from a place of
// it, and on no place of the straight 64th grid; any other offset as it is.
int32_t OntoTripletPlace(const TTickerResolution &res, int32_t offset);
// Whether the offset is a place of the 16th-triplet grid once moved onto
// it as above (the offset then the place).
bool OnTripletPlace(const TTickerResolution &res, int32_t &offset);
