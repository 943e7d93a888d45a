#pragma once
// Turns a style source into the band style the program reads: each
// pattern goes where its role places it among the generator's codes, each
// instrument gets its sound, volume and transposition.

#include "StyleSource.h"

#include <memory>

class TOutDevice;
class TStyleObject;

// EStyleSourceError, at the line of the sound, for a sound that the device
// (the General MIDI device) does not have.
std::unique_ptr<TStyleObject> BuildBandStyle(const TStyleSource &source, const TOutDevice &device);
