// The LED number field (mouse counting with growing steps) and the bar meter.
#include "ControlsTestUtil.h"

#include "controls/qor_scl.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_led_test {

namespace {

// The press finds the value already at its minimum of 5, so it neither changes the value nor
// starts the repeat.
TEST(LedNumField, LeftAtMinimumDoesNothing)
{
    TLEDNumComponent led;
    led.SetMinValue(5);
    led.SetValue(5);
    ct::Press(&led, {10, 10}, Qt::LeftButton);
    EXPECT_EQ(led.GetValue(), 5);
    EXPECT_FALSE(led.Counting());
}

TEST(LedNumField, RightHoldCountsUpToMaximumAndStays)
{
    TLEDNumComponent led;
    // No maximum is set, so the default of 127 is the limit. The press itself counts one step at
    // once, 120 to 121, before the repeat begins.
    led.SetValue(120);
    ct::Press(&led, {10, 10}, Qt::RightButton);
    EXPECT_EQ(led.GetValue(), 121);
    EXPECT_TRUE(led.Counting());
    // steps 1, 3, 5: 122, 125, then 127 (limited)
    (void)QTest::qWaitFor([&] { return led.GetValue() == 127; }, 2000);
    EXPECT_EQ(led.GetValue(), 127);
    // The button stays held for three more repeat periods, to show that the value neither passes
    // the maximum nor wraps.
    QTest::qWait(3 * TLEDNumComponent::RepeatMs);
    EXPECT_EQ(led.GetValue(), 127);
    QSignalSpy up(&led, &TLEDNumComponent::OnMouseUp);
    ct::Release(&led, {10, 10}, Qt::RightButton);
    EXPECT_FALSE(led.Counting());
    EXPECT_EQ(up.count(), 1);
}

TEST(LedNumField, LeftHoldStopsAtMinimum)
{
    TLEDNumComponent led;
    led.SetValue(20);
    ct::Press(&led, {10, 10}, Qt::LeftButton);
    EXPECT_EQ(led.GetValue(), 19);
    // The sign of the step gives the direction, negative for the left button.
    EXPECT_EQ(led.Step(), -1);
    (void)QTest::qWaitFor([&] { return led.GetValue() == 0; }, 3000);
    EXPECT_EQ(led.GetValue(), 0);
    ct::Release(&led, {10, 10}, Qt::LeftButton);
    EXPECT_FALSE(led.Counting());
}

// The limits act on counting with the mouse; a value set by code is kept even above the default
// maximum of 127.
TEST(LedNumField, SetValueDoesNotClamp)
{
    TLEDNumComponent led;
    led.SetValue(500);
    EXPECT_EQ(led.GetValue(), 500);
}

TEST(LedBar, RaiseAndLower)
{
    TLEDComponent bar;
    bar.resize(106, 20); // (106 - 6) / 2 = 50 segments, red after 35
    EXPECT_EQ(bar.Segments(), 50);
    EXPECT_EQ(bar.RedFrom(), 35);
    // With 50 segments and a maximum of 50, one unit of level is one segment.
    bar.SetMaxValue(50);
    bar.RaiseLevel(0);
    EXPECT_EQ(bar.Lit(), 0);
    EXPECT_FALSE(bar.SegmentLit(0));
    bar.RaiseLevel(1);
    EXPECT_EQ(bar.Lit(), 1);
    EXPECT_TRUE(bar.SegmentLit(0));
    // After a raise the segment at index Lit is on as well, so level 1 lights 0 and 1, while level
    // 0 lights none.
    EXPECT_TRUE(bar.SegmentLit(1));
    bar.RaiseLevel(40);
    EXPECT_EQ(bar.Lit(), 40);
    bar.RaiseLevel(10); // never falls here
    EXPECT_EQ(bar.Lit(), 40);
    // Returns the new level, 40 - 10 = 30. Here segment 30 is dark, unlike after a raise. Lowering
    // below zero stops at 0.
    EXPECT_EQ(bar.LowerLevel(10), 30);
    EXPECT_FALSE(bar.SegmentLit(30));
    EXPECT_TRUE(bar.SegmentLit(29));
    EXPECT_EQ(bar.LowerLevel(100), 0);
    EXPECT_EQ(bar.LowerLevel(5), 0);
    bar.RaiseLevel(50);
    bar.Clear();
    EXPECT_EQ(bar.Lit(), 0);
}

// A width of 4 is less than the 6 pixels of border, and a maximum of 0 cannot be divided by. Both
// must give an empty bar that still renders.
TEST(LedBar, ZeroScaleOrTinyBarShowsNothing)
{
    TLEDComponent bar;
    bar.resize(4, 4);
    EXPECT_EQ(bar.Segments(), 0);
    bar.RaiseLevel(127);
    bar.SetMaxValue(0);
    bar.RaiseLevel(5);
    EXPECT_EQ(bar.Lit(), 0);
    ct::Render(&bar);
}

TEST(LedBar, LitSegmentColours)
{
    TLEDComponent bar;
    bar.resize(26, 12); // 10 segments, red after 7
    bar.SetMaxValue(10);
    bar.RaiseLevel(10);
    QImage img = ct::Render(&bar);
    EXPECT_EQ(img.pixelColor(3, 5), QColor(0, 255, 255));
    // Segments start at x 3 and are 2 pixels apart, so this is segment 8 at x 19, beyond the red
    // limit of 7.
    EXPECT_EQ(img.pixelColor(2 * 8 + 3, 5), QColor(255, 0, 0));
    bar.setEnabled(false);
    img = ct::Render(&bar);
    EXPECT_EQ(img.pixelColor(3, 5), QColor(128, 128, 128));
}

} // namespace

} // namespace test_led_test
