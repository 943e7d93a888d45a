#pragma once
// The song window's small decisions as plain functions: which note value a
// step-entry key chooses, how many ticks a note value lasts, and the zoom
// steps of the tape view.

#include <cstdint>

class TTickerResolution;

// Hot-key command indexes of the note-value keys.
enum : int {
    hkWholeNote = 14,
    hkDottedHalfNote = 15,
    hkHalfNote = 16,
    hkDottedQuarterNote = 17,
    hkQuarterNote = 18,
    hkDottedEighthNote = 19,
    hkEighthNote = 20,
    hkDottedSixteenthNote = 21,
    hkSixteenthNote = 22,
    hkThirtySecondNote = 23,
    hkDottedModifier = 26,
    hkTripletModifier = 27,
};

// Note-value codes 1-15 (1 dotted whole ... 8 quarter ... 15 thirty-second).
constexpr int QuarterValueCode = 8;

// The code a note-value command chooses with the pending modifiers; the
// triplet modifier wins over the dotted one.  Not for the two modifiers.
int StepValueCode(int commandIndex, bool dotted, bool triplet);
// The length of a code's note value in ticks of the resolution (any other
// code: a quarter).
int32_t StepValueTicks(int code, const TTickerResolution& resolution);

// Tape view zoom in ticks per pixel: quarter, eighth, sixteenth and
// thirty-second steps; any other value stays.
int32_t ZoomInStep(int32_t ticksPerPixel, const TTickerResolution& resolution);
int32_t ZoomOutStep(int32_t ticksPerPixel, const TTickerResolution& resolution);
