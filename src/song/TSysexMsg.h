#pragma once
// The bytes of one system-exclusive message, normally F0 ... F7.

#include "base/QorStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TSysexMsg {
public:
    // A one-byte buffer.
    TSysexMsg();
    TSysexMsg(const uint8_t *bytes, std::size_t count);
    static TSysexMsg CreateWithF0(const uint8_t *bytes, std::size_t count);
    static TSysexMsg CreateCopy(const TSysexMsg &src) { return src; }
    static TSysexMsg CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    // F0, the count of the bytes after F0 as a variable-length quantity (as
    // MIDI files count them, so that long messages read back), then those
    // bytes; cut to fit maximum.  Returns the bytes written.
    std::size_t CopyForOutput(uint8_t *out, std::size_t maximum) const;
    bool SamePrefix(const TSysexMsg &other) const;
    std::string GetText() const;
    // Replaces the bytes by the conversion of the text; returns Length.
    uint16_t SetText(std::string_view text);
    // Bytes up to and including the first F7; all bytes when there is none.
    uint16_t LengthToF7() const;

    uint16_t Size() const { return uint16_t(Bytes.size()); }
    std::vector<uint8_t> Bytes;
    uint16_t Length = 1;
};
