/*
 * Reads, writes and copies named message bytes in two forms, a binary record stream and indented
 * text lines, and renders a list of them as hexadecimal text or raw bytes. A list reads its header
 * and then hands the reader to the entry class once per record. In text form both classes share
 * one line index, which the entry leaves on its closing line so that the list's loop can step past
 * it. The text form leaves out values equal to the field defaults, so reader and writer both
 * depend on those defaults.
 */
#include "devices/TExtendetInfo.h"

#include "base/FileFields.h"
#include "base/TextHelpers.h"

#include <cstdio>

namespace {

// The hexadecimal number of a text; characters that are no hex digits end
// it.  Values beyond a byte keep their low byte, as a byte field would.
uint8_t HexTextValue(std::string_view text)
{
    // Blanks are skipped while the value is still 0; after that a blank ends the number. The mask
    // keeps long digit strings from overflowing: "1F0" reaches 0x1F0 and is returned as 0xF0.
    unsigned value = 0;
    for (char c : text) {
        const int d = HexDigitValue(c);
        if (d < 0 && c == ' ' && value == 0)
            continue;
        if (d < 0)
            break;
        value = (value * 16 + unsigned(d)) & 0xFFFF;
    }
    return uint8_t(value);
}

std::string Hex2(uint8_t v)
{
    // Two digits and the terminating zero; a uint8_t cannot need more.
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

} // namespace

TExtendetInfo::TExtendetInfo(std::string name, uint8_t range, bool isHex, std::string_view hexText)
    : Name(std::move(name))
    , Value(HexTextValue(hexText))
    , Range(range)
    , IsHex(isHex)
{
}

std::unique_ptr<TExtendetInfo> TExtendetInfo::CreateFromReader(TReader &reader)
{
    auto info = std::make_unique<TExtendetInfo>();
    reader.ReadWord(); // tag
    info->Name = ReadStringFieldFixed(reader, 31);
    info->Value = reader.ReadByte();
    info->Range = reader.ReadByte();
    info->IsHex = reader.ReadByte() != 0;
    return info;
}

void TExtendetInfo::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(TagExtendetInfo);
    WriteStringFieldFixed(writer, Name, 31);
    writer.WriteByte(Value);
    writer.WriteByte(Range);
    writer.WriteByte(IsHex ? 1 : 0);
}

std::unique_ptr<TExtendetInfo> TExtendetInfo::CreateFromText(const TLines &lines, std::size_t &lineIndex)
{
    // A key missing from the block keeps the field's default, which is how the lines left out by
    // WriteText come back.
    auto info = std::make_unique<TExtendetInfo>();
    for (; lineIndex < lines.size(); ++lineIndex) {
        const std::string &line = lines[lineIndex];
        if (LineHasKey(line, "</ExtInfo>"))
            break;
        if (LineHasKey(line, "Name="))
            info->Name = LineKeyQuoted(line, "Name=");
        if (LineHasKey(line, "Value="))
            info->Value = uint8_t(LineKeyInt(line, "Value="));
        if (LineHasKey(line, "Range="))
            info->Range = uint8_t(LineKeyInt(line, "Range="));
        if (LineHasKey(line, "IsHex="))
            info->IsHex = LineKeyBool(line, "IsHex=");
    }
    return info;
}

void TExtendetInfo::WriteText(TLines &lines, const std::string &prefix) const
{
    lines.push_back(prefix + "<ExtInfo>");
    // With the default name, range and hex flag, a value of 0x7E writes the single line Value=126
    // between the two tags.
    if (Name != "Info")
        lines.push_back(prefix + " Name=" + Quoted(Name));
    if (Value != 0)
        lines.push_back(prefix + " Value=" + std::to_string(Value));
    if (Range != 1)
        lines.push_back(prefix + " Range=" + std::to_string(Range));
    if (!IsHex)
        lines.push_back(prefix + " IsHex=FALSE");
    lines.push_back(prefix + "</ExtInfo>");
}

void TExtendetInfo::SetDisplayKind(int kind)
{
    // Kinds 0 and 1 leave the range alone, 2 and 3 leave the hex flag alone, and other kinds
    // change nothing.
    switch (kind) {
    case 0:
        IsHex = true;
        break;
    case 1:
        IsHex = false;
        break;
    case 2:
        Range = 1;
        break;
    case 3:
        Range = 5;
        break;
    default:
        break;
    }
}

std::unique_ptr<TExtendetInfoList> TExtendetInfoList::CreateCopy() const
{
    auto copy = std::make_unique<TExtendetInfoList>();
    for (const auto &info : *this)
        copy->Add(info->CreateCopy());
    return copy;
}

std::unique_ptr<TExtendetInfoList> TExtendetInfoList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TExtendetInfoList>();
    // The static function of this class hides the base one of the same name, hence the qualified
    // call. It reads the list header, after which StreamCount tells how many records follow.
    list->TQorList::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i)
        list->Add(TExtendetInfo::CreateFromReader(reader));
    return list;
}

void TExtendetInfoList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &info : *this)
        info->WriteToStream(writer);
}

void TExtendetInfoList::ReadText(const TLines &lines, std::size_t &lineIndex, std::string_view endMarker)
{
    for (; lineIndex < lines.size(); ++lineIndex) {
        const std::string &line = lines[lineIndex];
        if (LineHasKey(line, endMarker))
            break;
        if (LineHasKey(line, "<ExtInfo>"))
            Add(TExtendetInfo::CreateFromText(lines, lineIndex));
    }
}

void TExtendetInfoList::WriteText(TLines &lines, const std::string &prefix) const
{
    lines.push_back(prefix + "<ExtInfoList>");
    for (const auto &info : *this)
        info->WriteText(lines, prefix + " ");
    lines.push_back(prefix + "</ExtInfoList>");
}

std::string TExtendetInfoList::HexText() const
{
    std::string text;
    for (const auto &info : *this) {
        if (!text.empty())
            text += ' ';
        text += Hex2(info->Value);
    }
    return text;
}

TBytes TExtendetInfoList::GetValues() const
{
    TBytes bytes;
    for (const auto &info : *this)
        bytes.push_back(info->Value);
    return bytes;
}
