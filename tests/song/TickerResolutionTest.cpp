/*
 * Checks the table of note lengths in ticks that TTickerResolution derives from the ticks per
 * quarter, the conversions between ticks and milliseconds, and the limits of the resolution.
 * SetResolution rebuilds the whole table or throws and leaves it alone.
 */
#include "base/QorErrors.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace ticker_resolution_test {

namespace {

TEST(TickerResolution, TableAt96)
{
    TTickerResolution r(96);
    struct Case { const char *name; int got; int want; };
    // Lengths that do not divide evenly are cut, not rounded: the dotted 128th is 3 * 3 / 2 = 4,
    // and a fifth of a whole note is 384 / 5 = 76.
    const Case cases[] = {
        {"Whole", r.Whole, 384}, {"WholeDotted", r.WholeDotted, 576},
        {"WholeTriplet", r.WholeTriplet, 256}, {"Quarter", r.Quarter, 96},
        {"QuarterTriplet", r.QuarterTriplet, 64}, {"Sixteenth", r.Sixteenth, 24},
        {"HundredTwentyEighth", r.HundredTwentyEighth, 3},
        {"HundredTwentyEighthDotted", r.HundredTwentyEighthDotted, 4},
        {"HundredTwentyEighthTriplet", r.HundredTwentyEighthTriplet, 2},
        {"WholeFifth", r.WholeFifth, 76}, {"WholeSeventh", r.WholeSeventh, 54},
        {"WholeNinth", r.WholeNinth, 42}, {"WholeTenth", r.WholeTenth, 38},
        {"WholeEleventh", r.WholeEleventh, 34}, {"TicksPerClock", r.TicksPerClock, 4},
        {"TicksPerSixClocks", r.TicksPerSixClocks, 24}, {"FortyQuarters", r.FortyQuarters, 3840},
        {"QuarterSixth", r.QuarterSixth, 16}, {"GridStep", r.GridStep, 24},
        {"MinNoteTicks", r.MinNoteTicks, 3}, {"SmallStep", r.SmallStep, 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // A minute has 60000 ms, so at tempo 1 a tick lasts 60000 / 96 = 625 ms.
    EXPECT_DOUBLE_EQ(r.MsPerTickAtTempo1, 625.0);
    EXPECT_DOUBLE_EQ(r.MsPerTick(120), 625.0 / 120);
    EXPECT_DOUBLE_EQ(r.TicksPerMs(120), 120 / 625.0);
}

TEST(TickerResolution, LimitsOfTheResolution)
{
    TTickerResolution r(96);
    r.SetResolution(1920);
    EXPECT_EQ(r.WholeDotted, 11520);
    EXPECT_EQ(r.TicksPerClock, 80);
    r.SetResolution(TTickerResolution::MaxResolution);
    // The dotted whole note is six quarters and the largest entry checked here: 6 * 10922 = 65532
    // fits into 16 bits, 6 * 10923 = 65538 does not.
    EXPECT_EQ(r.WholeDotted, 65532);
    // Too large for the 16-bit table, and zero: refused, the old table stays.
    EXPECT_THROW(r.SetResolution(10923), ERangeError);
    EXPECT_THROW(r.SetResolution(0), ERangeError);
    EXPECT_EQ(r.Resolution, TTickerResolution::MaxResolution);
    EXPECT_THROW(r.MsPerTick(0), ERangeError);
}

TEST(TickerResolution, ProgramWideInstanceStartsAt96)
{
    // The instance is shared, so a test that changes it in the same process and does not restore
    // it would break this check.
    EXPECT_EQ(TickerResolution().Resolution, 96);
}

} // namespace

} // namespace ticker_resolution_test
