#pragma once
// The note lengths of one song resolution (ticks per quarter note).  Every
// editor, the score layout and the event model read their note lengths from
// the program-wide instance, which describes the song being shown.

#include <cstdint>

class TTickerResolution {
public:
    // The largest resolution whose dotted whole note still fits 16 bits.
    static constexpr uint16_t MaxResolution = 10922;

    explicit TTickerResolution(uint16_t resolution = 96);

    // Stores the resolution and refills the table; ERangeError (and the old
    // table kept) for 0 or a resolution above MaxResolution.
    void SetResolution(uint16_t resolution);
    // Fills every field from Resolution.
    void Recompute();

    // Milliseconds per tick at a tempo in quarter notes per minute.
    double MsPerTick(int32_t tempo) const;
    double TicksPerMs(int32_t tempo) const;

    uint16_t WholeDotted = 0;
    uint16_t Whole = 0;
    uint16_t WholeTriplet = 0;
    uint16_t HalfDotted = 0;
    uint16_t Half = 0;
    uint16_t HalfTriplet = 0;
    uint16_t QuarterDotted = 0;
    uint16_t Quarter = 0;
    uint16_t QuarterTriplet = 0;
    uint16_t EighthDotted = 0;
    uint16_t Eighth = 0;
    uint16_t EighthTriplet = 0;
    uint16_t SixteenthDotted = 0;
    uint16_t Sixteenth = 0;
    uint16_t SixteenthTriplet = 0;
    uint16_t ThirtySecondDotted = 0;
    uint16_t ThirtySecond = 0;
    uint16_t ThirtySecondTriplet = 0;
    uint16_t SixtyFourthDotted = 0;
    uint16_t SixtyFourth = 0;
    uint16_t SixtyFourthTriplet = 0;
    uint16_t HundredTwentyEighthDotted = 0;
    uint16_t HundredTwentyEighth = 0;
    uint16_t HundredTwentyEighthTriplet = 0;
    uint16_t WholeFifth = 0;
    uint16_t WholeSeventh = 0;
    uint16_t WholeNinth = 0;
    uint16_t WholeTenth = 0;
    uint16_t WholeEleventh = 0;
    uint16_t SmallStep = 0;
    uint16_t QuarterTicks = 0;
    uint16_t WholeTicks = 0;
    uint16_t TicksPerClock = 0;
    uint16_t TicksPerSixClocks = 0;
    uint16_t MinNoteTicks = 0;
    // The song code overwrites it with the song's current grid step.
    uint16_t GridStep = 0;
    uint16_t Resolution = 96;
    double MsPerTickAtTempo1 = 0;
    int32_t FortyQuarters = 0;
    uint16_t QuarterSixth = 0;
};

// The program-wide instance: the resolution of the song being shown; 96
// ticks per quarter at start.
TTickerResolution &TickerResolution();

// Called after the program-wide instance took a new resolution, so that
// tables of layers above the song model (the score layout's note lengths)
// follow it.  One hook; an empty function removes it.
using TResolutionHook = void (*)(const TTickerResolution &);
void SetResolutionChangedHook(TResolutionHook hook);
