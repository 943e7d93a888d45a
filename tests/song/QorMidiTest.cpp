#include "song/QOR_Midi.h"

#include <gtest/gtest.h>

namespace qor_midi_test {

namespace {

TEST(QorMidi, StatusAndControllerClasses)
{
    EXPECT_EQ(StatusType(0x93), 0x90);
    EXPECT_EQ(StatusType(0xF7), 0xF7);
    EXPECT_EQ(StatusChannel(0x9A), 0x0A);
    EXPECT_EQ(StatusHighNibble(0xFE), 0xF0);
    const std::pair<int, int> classes[] = {{7, 32}, {39, 0}, {64, 64}, {94, 64}, {95, 95}, {121, 121}};
    for (auto [n, c] : classes)
        EXPECT_EQ(ControllerClass(uint8_t(n)), c) << n;
}

TEST(QorMidi, FourteenBitValuesAndSwaps)
{
    EXPECT_EQ(MakeBankNumber(1, 2), 130);
    EXPECT_EQ(MakeBankNumber(0xFF, 0xFF), 16383);
    EXPECT_EQ(HighSevenBits(130), 1);
    EXPECT_EQ(LowSevenBits(130), 2);
    EXPECT_EQ(MakePitchBendValue(0x40, 0), 8192);
    EXPECT_EQ(ByteSwap32(0x4D546864u), 0x6468544Du);
}

TEST(QorMidi, HexParser)
{
    int32_t v = 0;
    auto p = HexTextToInt(" 4f 12", 0, 2, v);
    ASSERT_TRUE(p);
    EXPECT_EQ(v, 0x4F);
    EXPECT_EQ(*p, 3u);
    // A bad character: no position, its offset in the value.
    EXPECT_FALSE(HexTextToInt("4x", 0, 2, v));
    EXPECT_EQ(v, 1);
    uint8_t b = 0;
    ASSERT_TRUE(HexTextToByte("", 0, b));
    EXPECT_EQ(b, 0);
}

TEST(QorMidi, SysexTextConversions)
{
    struct Case { const char *text; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {"43 10 F7", {0xF0, 0x43, 0x10, 0xF7}},
        {"F0 43 10", {0xF0, 0x43, 0x10, 0xF7}},
        {"F0 43 F7 11 22", {0xF0, 0x43, 0xF7}},   // text after the first F7 is ignored
        {"", {0xF0, 0x00, 0xF7}},                 // empty: one empty group
        {"7", {0xF0, 0x07, 0xF7}},                // shorter than two bytes: room for F0 and F7
        {"41 zz", {0xF0, 0x41, 0xF7}},            // a bad character ends the conversion
        {"41   ", {0xF0, 0x41, 0xF7}},            // trailing blanks add nothing
    };
    for (const auto &c : cases) {
        auto got = SysexTextToBytes(c.text);
        EXPECT_EQ(got, c.bytes) << c.text;
        EXPECT_LE(got.size(), SysexTextBufferSize(c.text)) << c.text;
    }
    const uint8_t msg[] = {0xF0, 0x41, 0x10, 0xF7};
    EXPECT_EQ(SysexBytesToText(msg, 4), "F0 41 10 F7");
    const uint8_t noF7[] = {0xF0, 0x41};
    EXPECT_EQ(SysexBytesToText(noF7, 2), "F0 41 F7");
}

} // namespace

} // namespace qor_midi_test
