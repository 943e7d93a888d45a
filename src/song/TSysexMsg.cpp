/*
 * Holds the bytes of a message together with Length, the part of them that counts. Length may be
 * smaller than the buffer, because byte arrays and texts are cut logically after the first F7
 * while the rest stays stored. Writing, comparing and output therefore use the smaller of Length
 * and the buffer size.
 */
#include "song/TSysexMsg.h"

#include "base/QorErrors.h"
#include "song/QOR_Midi.h"

#include <algorithm>

namespace {

void CheckSize(std::size_t count)
{
    // Length is a 16-bit field, so a larger count would not fit.
    if (count > 0xFFFF)
        throw ERangeError("a system-exclusive message of " + std::to_string(count)
                          + " bytes is too long (at most 65535)");
}

std::size_t VlqLength(std::size_t v)
{
    std::size_t n = 1;
    // Each output byte carries 7 bits: 127 needs one byte, 128 two, and 0 still takes one.
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

void WriteVlq(uint8_t *out, std::size_t v, std::size_t len)
{
    for (std::size_t i = 0; i < len; ++i) {
        // The highest group goes first, and all bytes but the last have the top bit set: 200 in
        // two bytes becomes 81 48.
        const std::size_t shift = 7 * (len - 1 - i);
        out[i] = uint8_t(((v >> shift) & 0x7F) | (i + 1 < len ? 0x80 : 0));
    }
}

} // namespace

TSysexMsg::TSysexMsg() : Bytes(1, 0), Length(1) {}

TSysexMsg::TSysexMsg(const uint8_t *bytes, std::size_t count)
{
    CheckSize(count);
    Bytes.assign(bytes, bytes + count);
    // F0 41 F7 00 keeps four bytes but gets Length 3.
    Length = LengthToF7();
}

TSysexMsg TSysexMsg::CreateWithF0(const uint8_t *bytes, std::size_t count)
{
    // The added F0 counts towards the limit.
    CheckSize(count + 1);
    TSysexMsg m;
    m.Bytes.assign(1, 0xF0);
    m.Bytes.insert(m.Bytes.end(), bytes, bytes + count);
    m.Length = uint16_t(count + 1);
    return m;
}

TSysexMsg TSysexMsg::CreateFromReader(TReader &reader)
{
    TSysexMsg m;
    m.Length = reader.ReadWord();
    m.Bytes = reader.ReadBytes(m.Length);
    return m;
}

void TSysexMsg::WriteToStream(TWriter &writer) const
{
    const uint16_t n = std::min<uint16_t>(Length, Size());
    writer.WriteWord(n);
    writer.WriteRaw(Bytes.data(), n);
}

std::size_t TSysexMsg::CopyForOutput(uint8_t *out, std::size_t maximum) const
{
    const std::size_t length = std::min<std::size_t>(Length, Bytes.size());
    if (maximum < 2 || length == 0)
        return 0;
    // The first stored byte is not sent; a fixed F0 takes its place, so n counts the bytes after
    // it.
    std::size_t n = length - 1;
    // Shortening drops bytes from the end, and the written length is the shortened one. With n =
    // 200 and maximum 130, n stops at 127, where the length field shrinks to one byte and 129
    // bytes are written.
    while (n > 0 && 1 + VlqLength(n) + n > maximum)
        --n;
    const std::size_t vlq = VlqLength(n);
    if (1 + vlq > maximum)
        return 0;
    out[0] = 0xF0;
    WriteVlq(out + 1, n, vlq);
    std::copy_n(Bytes.begin() + 1, n, out + 1 + vlq);
    return 1 + vlq + n;
}

bool TSysexMsg::SamePrefix(const TSysexMsg &o) const
{
    const std::size_t a = std::min<std::size_t>(Length, Bytes.size());
    const std::size_t b = std::min<std::size_t>(o.Length, o.Bytes.size());
    // The last byte of each message is left out and the shorter one sets the limit, so F0 41 10 F7
    // matches F0 41 10 22 F7. A message of one byte or none matches everything.
    for (std::size_t i = 0; i + 1 < a && i + 1 < b; ++i)
        if (Bytes[i] != o.Bytes[i])
            return false;
    return true;
}

std::string TSysexMsg::GetText() const
{
    return SysexBytesToText(Bytes.data(), std::min<std::size_t>(Length, Bytes.size()));
}

uint16_t TSysexMsg::SetText(std::string_view text)
{
    std::vector<uint8_t> bytes = SysexTextToBytes(text);
    // The check comes before the assignment, so a text that is too long leaves the message
    // unchanged.
    CheckSize(bytes.size());
    Bytes = std::move(bytes);
    Length = LengthToF7();
    return Length;
}

uint16_t TSysexMsg::LengthToF7() const
{
    // The F7 itself is counted; without one the whole buffer counts.
    for (std::size_t i = 0; i < Bytes.size(); ++i)
        if (Bytes[i] == 0xF7)
            return uint16_t(i + 1);
    return uint16_t(Bytes.size());
}
