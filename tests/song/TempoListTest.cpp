/*
 * Checks the tempo list: finding, setting and deleting tempos by tick, and turning ticks into
 * milliseconds and MIDI song positions. Conversions use the program-wide tick resolution, so that
 * test sets it first.
 */
#include "song/TGlobalCtrlColl.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace tempo_list_test {

namespace {

TEST(TempoList, TempoAtTicksAndSetting)
{
    TGlobalCtrlColl l;
    EXPECT_EQ(l.TempoAtTick(0), -1);
    l.InsertTempo(0, 120);
    l.InsertTempo(0, 100);
    // The second insert at tick 0 does not replace the first.
    EXPECT_EQ(l.TempoAtTick(50), 120);
    EXPECT_TRUE(l.SetTempoAtTick(0, 100));
    EXPECT_EQ(l.TempoAtTick(50), 100);
    l.InsertTempo(384, 300); // above 255: the whole flag word holds it
    EXPECT_EQ(l.TempoAtTick(1000), 300);
    int32_t tempo = 0, at = 0;
    EXPECT_EQ(l.NextTempoFrom(1, tempo, at), 1);
    EXPECT_EQ(at, 384);
    EXPECT_EQ(l.NextTempoFrom(385, tempo, at), -1);
    EXPECT_EQ(at, NoTick);
    l.DeleteTempoAt(0);
    EXPECT_EQ(l.TempoAtTick(50), -1);
    // With no tempo at or before the tick, the value goes to DefaultTempo.
    EXPECT_FALSE(l.SetTempoAtTick(50, 90));
    EXPECT_EQ(l.DefaultTempo, 90);
}

TEST(TempoList, TickToMs)
{
    TickerResolution().SetResolution(96);
    TGlobalCtrlColl l;
    EXPECT_EQ(l.TickToMs(120, 96), 500);
    l.InsertTempo(192, 60);
    // 192 ticks at 120 take 1000 ms, and 96 more at 60 another 1000.
    EXPECT_EQ(l.TickToMs(120, 288), 2000);
    EXPECT_EQ(l.TickToMs(120, 192), 1000);
    uint8_t lsb = 0, msb = 0;
    // 6144 ticks are 256 steps of 24, and 256 is 2 * 128.
    l.TickToSongPosition(96 * 64, lsb, msb);
    EXPECT_EQ(lsb, 0);
    EXPECT_EQ(msb, 2);
}

} // namespace

} // namespace tempo_list_test
