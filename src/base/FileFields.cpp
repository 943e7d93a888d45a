/*
 * Converts record fields between memory and the byte layouts that different file versions use. The
 * readers take a version or flag that picks the layout, and the integer writer follows the width
 * in the writer's own format. Text is UTF-8 in memory; the counted and fixed forms hold
 * zero-terminated ANSI, so both directions stop at the first zero byte.
 */
#include "base/FileFields.h"

#include "base/AnsiText.h"
#include "base/QorErrors.h"
#include "base/RealFormats.h"

#include <algorithm>

int32_t ReadIntField(TReader &reader, int version)
{
    return version < 3 ? int32_t(reader.ReadInt16()) : reader.ReadInt32();
}

void WriteIntField(TWriter &writer, int32_t value)
{
    if (writer.Format().Widths.IntWidth == 2) {
        // Checked before anything is written; the cast alone would turn 40000 into -25536.
        if (value < -32768 || value > 32767)
            throw ERangeError("value " + std::to_string(value) + " does not fit a 2-byte field");
        writer.WriteInt16(int16_t(value));
    } else {
        writer.WriteInt32(value);
    }
}

double ReadRealField(TReader &reader, int version)
{
    if (version < 3) {
        TReal48 b;
        reader.ReadRaw(b.data(), b.size());
        return Real48ToDouble(b);
    }
    return reader.ReadFloat();
}

void WriteRealField(TWriter &writer, double value)
{
    writer.WriteFloat(value);
}

namespace {

// The text up to the first zero byte, converted from ANSI.
std::string ZeroEndedAnsi(const TBytes &bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return AnsiToUtf8(std::string(bytes.begin(), end));
}

} // namespace

// The counted and fixed forms end at the first zero byte when read: a text
// read in the stream form may hold one, and what follows it would be
// written but never read back.
namespace {
std::string FieldZeroEndedText(std::string_view text)
{
    std::string ansi = Utf8ToAnsi(text);
    // Without a zero byte find gives npos, the largest size, so min keeps the whole text.
    ansi.resize(std::min(ansi.size(), ansi.find('\0')));
    return ansi;
}
} // namespace

std::string ReadCountedString(TReader &reader)
{
    const uint16_t n = reader.ReadWord();
    // The extra byte is the closing zero, which must be consumed for the next field to start in
    // the right place.
    return ZeroEndedAnsi(reader.ReadBytes(std::size_t(n) + 1));
}

void WriteCountedString(TWriter &writer, std::string_view text)
{
    std::string ansi = FieldZeroEndedText(text);
    // Longer text is cut silently. "abc" is written as the word 3, three characters and a zero.
    if (ansi.size() > 254)
        ansi.resize(254);
    writer.WriteWord(uint16_t(ansi.size()));
    writer.WriteRaw(ansi.data(), ansi.size());
    writer.WriteByte(0);
}

std::string ReadFixedString(TReader &reader, int size)
{
    if (size <= 0)
        throw ERangeError("fixed string size must be positive");
    return ZeroEndedAnsi(reader.ReadBytes(std::size_t(size)));
}

void WriteFixedString(TWriter &writer, std::string_view text, int size)
{
    if (size <= 0)
        throw ERangeError("fixed string size must be positive");
    std::string ansi = FieldZeroEndedText(text);
    // Leaves room for at least one zero: with size 8, ten characters are cut to 7 and padded to 8.
    if (ansi.size() > std::size_t(size - 1))
        ansi.resize(std::size_t(size - 1));
    ansi.resize(std::size_t(size), '\0');
    writer.WriteRaw(ansi.data(), ansi.size());
}

std::string ReadStringField(TReader &reader, int flag)
{
    return flag > 0 ? reader.ReadString() : ReadCountedString(reader);
}

std::string ReadStringFieldFixed(TReader &reader, int flag, int size)
{
    return flag > 0 ? reader.ReadString() : ReadFixedString(reader, size);
}

void WriteStringField(TWriter &writer, int version, std::string_view text)
{
    // Only version 2 exactly takes the untagged form, while the readers decide by their flag.
    if (version == 2)
        WriteCountedString(writer, text);
    else
        writer.WriteString(text);
}

void WriteStringFieldFixed(TWriter &writer, int version, std::string_view text, int size)
{
    if (version == 2)
        WriteFixedString(writer, text, size);
    else
        writer.WriteString(text);
}
