/*
 * Takes MIDI status bytes and 14-bit values apart, puts such values together, and converts system
 * exclusive messages between hex text and bytes. Text is read digit by digit in HexTextToInt;
 * HexTextToByte limits that to two digits, and SysexTextToBytes repeats it while adding the frame
 * bytes.
 */
#include "song/QOR_Midi.h"

#include "base/FileKinds.h"
#include "base/TextHelpers.h"

#include <cstdio>

uint8_t StatusType(uint8_t status)
{
    // Channel messages lose their channel, so 0x93 becomes 0x90, but from 0xF0 on the low nibble
    // is part of the message type and 0xF8 stays whole.
    return status >= 0xF0 ? status : uint8_t(status & 0xF0);
}

uint8_t StatusHighNibble(uint8_t status)
{
    return uint8_t(status & 0xF0);
}

uint8_t StatusChannel(uint8_t status)
{
    return uint8_t(status & 0x0F);
}

uint8_t ControllerClass(uint8_t number)
{
    if (number <= 31)
        return 32;
    if (number <= 63)
        return 0;
    if (number <= 94)
        return 64;
    return number;
}

uint8_t LowSevenBits(int32_t value)
{
    return uint8_t(value & 0x7F);
}

uint8_t HighSevenBits(int32_t value)
{
    // Together with LowSevenBits this splits a 14-bit value that MakeBankNumber joins again: 300
    // gives 2 and 44, and 2 * 128 + 44 is 300. Bits above the fourteenth are dropped.
    return uint8_t((value >> 7) & 0x7F);
}

int32_t MakeBankNumber(uint8_t msb, uint8_t lsb)
{
    return ((msb & 0x7F) << 7) + (lsb & 0x7F);
}

int32_t MakePitchBendValue(uint8_t msb, uint8_t lsb)
{
    // The result is unsigned, 0 to 16383, with the centre at 8192 (msb 64, lsb 0).
    return MakeBankNumber(msb, lsb);
}

uint32_t ByteSwap32(uint32_t value)
{
    return SwapBytes32(value);
}

void ByteSwap32To(uint32_t value, uint32_t &out)
{
    out = ByteSwap32(value);
}

std::optional<std::size_t> HexTextToInt(std::string_view text, std::size_t pos, int maxDigits,
                                        int32_t &value)
{
    value = 0;
    int digits = 0;
    // Running out of text is no error: the digits read so far count, and with none the value is 0.
    while (digits < maxDigits && pos < text.size() && text[pos] != '\0') {
        const char c = text[pos];
        const int d = HexDigitValue(c);
        if (d >= 0) {
            ++digits;
            // Shifted as unsigned to avoid signed overflow; beyond eight digits the highest ones
            // are lost.
            value = int32_t((uint32_t(value) << 4) | uint32_t(d));
        } else if (c != ' ') {
            value = int32_t(pos);
            return std::nullopt;
        }
        ++pos;
    }
    return pos;
}

std::optional<std::size_t> HexTextToByte(std::string_view text, std::size_t pos, uint8_t &value)
{
    int32_t v = 0;
    auto next = HexTextToInt(text, pos, 2, v);
    // After a failure this is the low byte of the bad character's offset, so check the result
    // before using the value.
    value = uint8_t(v & 0xFF);
    return next;
}

std::size_t SysexTextBufferSize(std::string_view text)
{
    // Every written byte but the added F0 and F7 consumes at least one
    // character of the text; an empty text still makes one byte.
    return text.size() + 3;
}

std::vector<uint8_t> SysexTextToBytes(std::string_view text)
{
    std::vector<uint8_t> out;
    out.reserve(SysexTextBufferSize(text));
    uint8_t b = 0;
    auto pos = HexTextToByte(text, 0, b);
    if (!pos) {
        // No byte could be read at all: an empty message.
        out.push_back(0xF0);
        out.push_back(0xF7);
        return out;
    }
    if (b != 0xF0)
        out.push_back(0xF0);
    // Empty text arrives here with b as 0 and gives F0 00 F7, the three bytes that
    // SysexTextBufferSize allows for.
    out.push_back(b);
    bool closed = b == 0xF7 && out.size() > 1;
    while (!closed && *pos < text.size()) {
        // Trailing blanks make no byte.
        if (text.find_first_not_of(' ', *pos) == std::string_view::npos)
            break;
        pos = HexTextToByte(text, *pos, b);
        // A digit read just before the bad character is dropped with it: "43 4G" gives F0 43 F7.
        if (!pos)
            break;
        out.push_back(b);
        closed = b == 0xF7;
    }
    if (!closed)
        out.push_back(0xF7);
    return out;
}

std::string SysexBytesToText(const uint8_t *bytes, std::size_t count)
{
    std::string text = "F0 ";
    char buf[4];
    // The first byte is skipped unread because F0 is already written, so a count of 0 or 1 gives
    // "F0 F7".
    for (std::size_t i = 1; i < count && bytes[i] != 0xF7; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
        text += buf;
    }
    text += "F7";
    return text;
}
