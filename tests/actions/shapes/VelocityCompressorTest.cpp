/*
 * Checks how note velocities are mapped into a target range by compressing, expanding or shifting,
 * how the span of a group of notes is found, and that the table of named zones is in order. The
 * zone table also supplies the target range for the compress rows.
 */
#include "actions/VelocityCompressor.h"

#include <gtest/gtest.h>

namespace velocity_compressor_test {

namespace {

const TVelocityZone &Zone(std::string_view text)
{
    for (const TVelocityZone &z : VelocityZones)
        if (z.Text == text)
            return z;
    // A misspelt zone name ends the test instead of letting it go on with wrong limits.
    throw std::runtime_error("no zone");
}

} // namespace

TEST(VelocityCompressor, ModesMapVelocitiesIntoTheRange)
{
    const TVelocityZone &slide = Zone("106..120 Slide");
    struct TCase {
        TCompressorMode mode;
        // In Shift rows maximum carries the offset and the result is clamped to 1..127, so 100 +
        // 80 gives 127. Otherwise the span is stretched linearly: 60 lies halfway between 40 and
        // 80 and becomes 1 + 0.5 x 126 = 64.
        int velocity, minimum, maximum, lowest, highest, expected;
    } const cases[] = {
        {TCompressorMode::Compress, 1, slide.Minimum, slide.Maximum, 1, 127, 106},
        {TCompressorMode::Compress, 64, slide.Minimum, slide.Maximum, 1, 127, 113},
        {TCompressorMode::Compress, 127, slide.Minimum, slide.Maximum, 1, 127, 120},
        {TCompressorMode::Expand, 40, 1, 127, 40, 80, 1},
        {TCompressorMode::Expand, 60, 1, 127, 40, 80, 64},
        {TCompressorMode::Expand, 80, 1, 127, 40, 80, 127},
        {TCompressorMode::Shift, 100, 1, 80, 0, 0, 127},
        {TCompressorMode::Shift, 30, 1, -80, 0, 0, 1},
        {TCompressorMode::Shift, 30, 1, 12, 0, 0, 42},
        // all notes of one velocity: the middle of the target range
        {TCompressorMode::Expand, 50, 20, 60, 50, 50, 40},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CompressedVelocity(c.mode, c.velocity, c.minimum, c.maximum, {c.highest, c.lowest}), c.expected)
            << int(c.mode) << " " << c.velocity;
}

TEST(VelocityCompressor, SpanOfTheNotes)
{
    const TVelocitySpan span = VelocitySpanOf({40, 80, 64});
    EXPECT_EQ(span.Highest, 80);
    EXPECT_EQ(span.Lowest, 40);
    // Without notes the span stays inside out, with Highest below Lowest.
    const TVelocitySpan none = VelocitySpanOf({});
    EXPECT_EQ(none.Highest, 0);
    EXPECT_EQ(none.Lowest, 127);
}

TEST(VelocityCompressor, ZonesRunFromHarmonikaDownToOpenSoft)
{
    EXPECT_EQ(VelocityZones.front().Text, "121..127 Harmonika");
    EXPECT_EQ(VelocityZones.back().Maximum, 20);
    EXPECT_EQ(VelocityZones.back().Minimum, 1);
    for (const TVelocityZone &z : VelocityZones)
        EXPECT_LT(z.Minimum, z.Maximum) << z.Text;
}

} // namespace velocity_compressor_test
