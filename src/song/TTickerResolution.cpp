/*
 * Derives the tick lengths of note values, tuplets and MIDI clocks from one number, the ticks per
 * quarter. Construction and SetResolution both check that number and then let Recompute refill
 * every derived field, so the fields agree with each other. One shared instance, made at 96,
 * serves the program, and only a change to that one is reported through the hook.
 */
#include "song/TTickerResolution.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"

#include <string>

namespace {

// Products and sums are formed in 32 bits and must fit the 16-bit field.
uint16_t Field(int32_t v)
{
    return CheckedCast<uint16_t>(v);
}

uint16_t Dotted(uint16_t x)
{
    // Adds half the length, rounded down: 96 gives 144, and 3 gives 4.
    return Field(CheckedAdd<int32_t>(x, x >> 1));
}

uint16_t Triplet(uint16_t x)
{
    // Doubles before dividing to lose less in rounding: 96 gives 64. The product is formed in 32
    // bits since it may exceed 16.
    return Field(CheckedMul<int32_t>(2, x) / 3);
}

void CheckResolution(uint16_t resolution)
{
    if (resolution == 0 || resolution > TTickerResolution::MaxResolution)
        throw ERangeError("resolution " + std::to_string(resolution)
                          + " ticks per quarter is outside 1.."
                          + std::to_string(TTickerResolution::MaxResolution));
}

} // namespace

TTickerResolution::TTickerResolution(uint16_t resolution)
{
    CheckResolution(resolution);
    Resolution = resolution;
    Recompute();
}

namespace {
TResolutionHook ResolutionChanged = nullptr;
}

void SetResolutionChangedHook(TResolutionHook hook)
{
    // There is one hook at a time; a new one replaces the old, and nullptr turns reporting off.
    ResolutionChanged = hook;
}

void TTickerResolution::SetResolution(uint16_t resolution)
{
    // Checked before anything is stored, so a rejected value leaves the old resolution in place.
    CheckResolution(resolution);
    Resolution = resolution;
    Recompute();
    // Runs after Recompute so that the hook sees the new lengths. Other instances change silently.
    if (ResolutionChanged && this == &TickerResolution())
        ResolutionChanged(*this);
}

void TTickerResolution::Recompute()
{
    CheckResolution(Resolution);
    const int32_t ppq = Resolution;
    Whole = Field(CheckedMul<int32_t>(4, ppq));
    WholeDotted = Dotted(Whole);
    WholeTriplet = Triplet(Whole);
    Half = Field(CheckedMul<int32_t>(2, ppq));
    HalfDotted = Dotted(Half);
    HalfTriplet = Triplet(Half);
    Quarter = Field(ppq);
    QuarterDotted = Dotted(Quarter);
    QuarterTriplet = Triplet(Quarter);
    // Shifts round down: at 96 the lengths from here on are 48, 24, 12, 6 and 3, but at 120 the
    // sixty-fourth is 7, not 7.5.
    Eighth = Field(ppq >> 1);
    EighthDotted = Dotted(Eighth);
    EighthTriplet = Triplet(Eighth);
    Sixteenth = Field(ppq >> 2);
    SixteenthDotted = Dotted(Sixteenth);
    SixteenthTriplet = Triplet(Sixteenth);
    ThirtySecond = Field(ppq >> 3);
    ThirtySecondDotted = Dotted(ThirtySecond);
    ThirtySecondTriplet = Triplet(ThirtySecond);
    SixtyFourth = Field(ppq >> 4);
    SixtyFourthDotted = Dotted(SixtyFourth);
    SixtyFourthTriplet = Triplet(SixtyFourth);
    HundredTwentyEighth = Field(ppq >> 5);
    HundredTwentyEighthDotted = Dotted(HundredTwentyEighth);
    HundredTwentyEighthTriplet = Triplet(HundredTwentyEighth);
    WholeFifth = Field(CheckedMul<int32_t>(4, ppq) / 5);
    WholeSeventh = Field(CheckedMul<int32_t>(4, ppq) / 7);
    WholeNinth = Field(CheckedMul<int32_t>(4, ppq) / 9);
    WholeTenth = Field(CheckedMul<int32_t>(4, ppq) / 10);
    WholeEleventh = Field(CheckedMul<int32_t>(4, ppq) / 11);
    SmallStep = 6;
    QuarterTicks = Field(ppq);
    WholeTicks = Field(CheckedMul<int32_t>(4, ppq));
    // MIDI clock runs at 24 per quarter, so 96 gives 4 ticks. A resolution below 24 gives 0.
    TicksPerClock = Field(ppq / 24);
    // Built from the rounded clock: at 100 this is 24, not 25.
    TicksPerSixClocks = Field(CheckedMul<int32_t>(6, TicksPerClock));
    // Only a starting value; TTapeSong::ApplyNotenMin replaces it.
    MinNoteTicks = Field(ppq >> 5);
    GridStep = Sixteenth;
    MsPerTickAtTempo1 = 60000.0 / ppq;
    FortyQuarters = CheckedMul<int32_t>(40, ppq);
    QuarterSixth = Field(ppq / 6);
}

double TTickerResolution::MsPerTick(int32_t tempo) const
{
    if (tempo == 0)
        throw ERangeError("tempo 0 has no tick length");
    // At resolution 96 a tick lasts 625 ms at tempo 1, so about 5.2 ms at tempo 120.
    return MsPerTickAtTempo1 / tempo;
}

double TTickerResolution::TicksPerMs(int32_t tempo) const
{
    // The inverse of MsPerTick, but tempo 0 is allowed and gives 0.
    return tempo / MsPerTickAtTempo1;
}

TTickerResolution &TickerResolution()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static TTickerResolution instance(96);
    return instance;
}
