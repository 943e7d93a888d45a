// The hex editor's bytes and caret, and the check of typed byte pairs.
#include "base/HexPairCheck.h"
#include "sequencer/THexEditModel.h"

#include <gtest/gtest.h>

namespace hex_edit_model_test {

namespace {

// Takes ints so that the tests can list plain hex values; the cast keeps the low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> v)
{
    std::vector<uint8_t> b;
    for (int x : v)
        b.push_back(uint8_t(x));
    return b;
}

THexEditModel Loaded(std::initializer_list<int> v)
{
    THexEditModel m;
    const auto b = Bytes(v);
    m.LoadBytes(b.data(), b.size());
    return m;
}

} // namespace

TEST(HexEditModel, EnsureF7)
{
    struct TCase {
        std::vector<uint8_t> In;
        std::vector<uint8_t> Out;
    };
    // F7 is added when missing and not doubled when present. No data at all, or the single byte
    // 41, ends as the bare pair F0 F7.
    const TCase cases[] = {{Bytes({0xF0, 0x43, 0x10}), Bytes({0xF0, 0x43, 0x10, 0xF7})},
                           {Bytes({0xF0, 0xF7}), Bytes({0xF0, 0xF7})},
                           {{}, Bytes({0xF0, 0xF7})},
                           {Bytes({0x41}), Bytes({0xF0, 0xF7})}};
    for (const TCase& c : cases) {
        THexEditModel m;
        m.LoadBytes(c.In.data(), c.In.size());
        m.EnsureF7();
        EXPECT_EQ(m.Data(), c.Out);
    }
    // 253 data bytes: the last one becomes F7 instead of a 254th.
    std::vector<uint8_t> full(253, 0x11);
    // At 253 bytes there is no room to append, so the size must stay and the last 11 is given up
    // for F7.
    THexEditModel m;
    m.LoadBytes(full.data(), full.size());
    m.EnsureF7();
    EXPECT_EQ(m.Data().size(), 253u);
    EXPECT_EQ(m.Data().back(), 0xF7);
}

// What the pane cannot edit stays whole and read-only.
TEST(HexEditModel, LongDataIsKeptReadOnly)
{
    std::vector<uint8_t> fits(253, 0x22), longer(300, 0x33);
    THexEditModel m;
    EXPECT_TRUE(m.LoadBytes(fits.data(), fits.size()));
    EXPECT_FALSE(m.ReadOnly());
    // False means that the data is too long to edit, not that loading failed: all 300 bytes are in
    // the model afterwards.
    EXPECT_FALSE(m.LoadBytes(longer.data(), longer.size()));
    EXPECT_TRUE(m.ReadOnly());
    m.EnsureF7();
    // The result says that '4' is a hex digit, not that it was written. Neither this, nor
    // EnsureF7, nor Delete may change read-only data.
    EXPECT_TRUE(m.TypeHex('4'));
    m.HexKey(THexEditModel::TKey::Delete);
    EXPECT_EQ(m.Data(), longer);
}

// Keys and typed digits: caret (byte, digit) after each step.
TEST(HexEditModel, KeysAndCaret)
{
    using K = THexEditModel::TKey;
    THexEditModel m = Loaded({0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    struct TStep {
        K Key;
        int Byte, Digit;
    };
    // Each step starts from the caret the one before left, so the order matters. A line holds five
    // bytes, so Down goes from 0 to 5; a second Down would reach 10, past the end marker at 7, and
    // stays. Left at the start and Right on the marker stay too.
    const TStep steps[] = {{K::Right, 0, 1}, {K::Right, 1, 0}, {K::Left, 0, 1}, {K::Left, 0, 0}, {K::Left, 0, 0},
                           {K::Down, 5, 0},  {K::Down, 5, 0},  {K::Up, 0, 0},   {K::End, 7, 0},  {K::Right, 7, 0},
                           {K::Home, 0, 0},  {K::Enter, 1, 0}, {K::Tab, 0, 0}};
    for (const TStep& s : steps) {
        m.HexKey(s.Key);
        EXPECT_EQ(m.CaretByte(), s.Byte) << int(s.Key);
        EXPECT_EQ(m.CaretDigit(), s.Digit) << int(s.Key);
    }
    // Characters move by whole bytes.
    m.CharKey(K::Right);
    // The same key in the hex part would only have gone to the second digit of byte 0.
    EXPECT_EQ(m.CaretByte(), 1);
    EXPECT_EQ(m.CaretDigit(), 0);
}

TEST(HexEditModel, TypingInsertAndDelete)
{
    THexEditModel m = Loaded({0xF0});
    m.HexKey(THexEditModel::TKey::End);
    // Typing on the end marker adds a byte: '4' and '1' together make 41, and the caret moves on
    // to the marker, now at 2.
    EXPECT_TRUE(m.TypeHex('4'));
    EXPECT_TRUE(m.TypeHex('1'));
    EXPECT_EQ(m.Data(), Bytes({0xF0, 0x41}));
    EXPECT_EQ(m.CaretByte(), 2); // on the marker again
    EXPECT_FALSE(m.TypeHex('g'));
    EXPECT_TRUE(m.TypeHex('a')); // lower case goes in as A
    // One digit is enough to create the byte: it fills the high half and leaves the low half 0.
    EXPECT_EQ(m.Data().back(), 0xA0);
    m.HexKey(THexEditModel::TKey::Home);
    // Insert puts a new 20 in front of the caret's byte, so the Delete that follows brings back
    // the old three bytes.
    m.HexKey(THexEditModel::TKey::Insert);
    EXPECT_EQ(m.Data().front(), 0x20);
    m.HexKey(THexEditModel::TKey::Delete);
    EXPECT_EQ(m.Data(), Bytes({0xF0, 0x41, 0xA0}));
    m.HexKey(THexEditModel::TKey::End);
    m.HexKey(THexEditModel::TKey::Delete); // the marker stays
    // Three bytes and the end marker, which Count includes and Data does not.
    EXPECT_EQ(m.Count(), 4);
    m.HexKey(THexEditModel::TKey::Home);
    m.TypeChar('A');
    EXPECT_EQ(m.Data().front(), 'A');
}

TEST(HexEditModel, ShownLines)
{
    THexEditModel m = Loaded({0xF0, 0x00, 0x41, 0x42, 0x43, 0x44});
    EXPECT_EQ(m.LineCount(), 2);
    // Six bytes at five to a line leave 44 for the second line, where ">>" shows the end marker.
    // GetHexText below has no marker and no line break.
    EXPECT_EQ(m.HexLine(0), "F0 00 41 42 43 ");
    EXPECT_EQ(m.HexLine(1), "44 >> ");
    // Each byte takes two columns here, so this part covers bytes 1 and 2: 00 shows as a dot and
    // 41 as A.
    EXPECT_EQ(m.CharLine(0).substr(2, 4), ". A ");
    EXPECT_EQ(m.GetHexText(), "F0 00 41 42 43 44 ");
}

TEST(HexPairCheck, Table)
{
    struct TCase {
        const char* Text;
        bool Valid;
        const char* Checked;
        std::size_t BadStart, BadLength;
    };
    // The checked text ends in a space even when it is invalid. A bad stretch takes in its closing
    // space: in "41 4 42" it is "4 ", start 3 and length 2, and "414 " is bad over all four
    // characters. A leading space is a bad stretch of its own.
    const TCase cases[] = {
        {"", true, "", 0, 0},        {"41 42", true, "41 42 ", 0, 0}, {"41 4 42", false, "41 4 42 ", 3, 2},
        {"4G ", false, "4G ", 0, 3}, {"414 ", false, "414 ", 0, 4},   {" 41 ", false, " 41 ", 0, 1},
    };
    for (const TCase& c : cases) {
        const THexPairCheck r = CheckHexPairs(c.Text);
        EXPECT_EQ(r.Valid, c.Valid) << c.Text;
        EXPECT_EQ(r.Text, c.Checked) << c.Text;
        // The zeros in the valid rows only fill the table and are not compared.
        if (!c.Valid) {
            EXPECT_EQ(r.BadStart, c.BadStart) << c.Text;
            EXPECT_EQ(r.BadLength, c.BadLength) << c.Text;
        }
    }
}

} // namespace hex_edit_model_test
