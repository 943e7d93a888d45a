#pragma once
// Described bytes: one byte of a MIDI message with a name and display
// settings, so that an editor can show a message as a labelled list.  They
// make up the meta events of "Metas.ini" and the sysex messages of the
// device library.

#include "base/QorStream.h"
#include "base/TQorList.h"
#include "devices/TextLines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr uint16_t TagExtendetInfo = 219;

class TExtendetInfo {
public:
    std::string Name = "Info";
    uint8_t Value = 0;
    // Range code of the value; the device editor uses 1 and 5.
    uint8_t Range = 1;
    bool IsHex = true;

    TExtendetInfo() = default;
    // Value is the hexadecimal number hexText (0 when it holds none).
    TExtendetInfo(std::string name, uint8_t range, bool isHex, std::string_view hexText);
    std::unique_ptr<TExtendetInfo> CreateCopy() const { return std::make_unique<TExtendetInfo>(*this); }

    // Tag 219 (not tested), name as a fixed 31-byte field, value, range,
    // hex flag.
    static std::unique_ptr<TExtendetInfo> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    // Reads the block that starts at lineIndex, up to the line holding
    // "</ExtInfo>"; lineIndex is left on that line.
    static std::unique_ptr<TExtendetInfo> CreateFromText(const TLines &lines, std::size_t &lineIndex);
    void WriteText(TLines &lines, const std::string &prefix) const;

    // 0 shows hexadecimal, 1 decimal, 2 sets range 1, 3 sets range 5.
    void SetDisplayKind(int kind);
};

class TExtendetInfoList : public TQorList<TExtendetInfo> {
public:
    TExtendetInfoList() = default;
    std::unique_ptr<TExtendetInfoList> CreateCopy() const;

    static std::unique_ptr<TExtendetInfoList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);

    // One described byte per line holding "<ExtInfo>", up to the line holding
    // endMarker; lineIndex is left on the end marker line (or past the end).
    void ReadText(const TLines &lines, std::size_t &lineIndex, std::string_view endMarker);
    void WriteText(TLines &lines, const std::string &prefix) const;

    // The values as two upper-case hexadecimal digits joined by one blank.
    std::string HexText() const;
    // The values in order.
    TBytes GetValues() const;
};
