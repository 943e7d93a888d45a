/*
 * Turns values into bytes and back: raw little-endian numbers, and items led by a type byte. When
 * reading, the bounds check comes before the position moves, and the tagged readers take the type
 * first and then choose the payload. When writing, bytes collect in one buffer whose size is its
 * room and FUsed its written part; once a sink is set, full pieces leave through HandOver and the
 * buffer is filled again. Positions keep counting across pieces, and a writer with a sink needs
 * Finish at the end to pass on the last, partly filled piece.
 */
#include "base/QorStream.h"

#include "base/AnsiText.h"
#include "base/LanguageTexts.h"
#include "base/QorErrors.h"
#include "base/RealFormats.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t EndOfStreamId = 14477;

std::string EndOfStreamText() { return GetLangText(EndOfStreamId, "unexpected end of stream"); }

} // namespace

TReader::TReader(TBytes data, const TFileFormat &format) : FData(std::move(data)), FFormat(format) {}

TReader TReader::FromFile(const std::string &path) { return TReader(ReadWholeFile(path)); }

void TReader::ThrowShort() { throw EReadError(EndOfStreamText()); }

void TReader::Seek(std::size_t pos)
{
    // A position equal to the size is allowed and means the end. FPos must not pass the size: Need
    // subtracts it in unsigned arithmetic, which would wrap to a huge count.
    if (pos > FData.size())
        throw EReadError("seek beyond the end of the stream");
    FPos = pos;
}

void TReader::Skip(std::size_t count)
{
    Need(count);
    FPos += count;
}

void TReader::ReadRaw(void *dest, std::size_t count)
{
    Need(count);
    if (count)
        std::memcpy(dest, FData.data() + FPos, count);
    FPos += count;
}

TBytes TReader::ReadBytes(std::size_t count)
{
    Need(count);
    TBytes out(FData.begin() + std::ptrdiff_t(FPos), FData.begin() + std::ptrdiff_t(FPos + count));
    FPos += count;
    return out;
}

uint16_t TReader::PeekWord() const
{
    Need(2);
    return WordAt(FData.data() + FPos);
}

uint64_t TReader::ReadUInt64()
{
    const uint64_t lo = ReadUInt32();
    const uint64_t hi = ReadUInt32();
    return lo | (hi << 32);
}

double TReader::ReadDouble()
{
    const uint64_t bits = ReadUInt64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TValueType TReader::ReadValue() { return TValueType(ReadByte()); }

TValueType TReader::NextValue() const
{
    Need(1);
    return TValueType(FData[FPos]);
}

int64_t TReader::ReadIntegerPayload(TValueType type, bool allow64)
{
    switch (type) {
    case vaInt8: return ReadInt8();
    case vaInt16: return ReadInt16();
    case vaInt32: return ReadInt32();
    case vaInt64:
        // A caller that wants 32 bits refuses the 64-bit tag instead of cutting the value short.
        // The tag is already consumed when this throws.
        if (allow64)
            return int64_t(ReadUInt64());
        break;
    default: break;
    }
    throw EReadError("integer expected in stream (type " + std::to_string(int(type)) + ")");
}

int32_t TReader::ReadInteger() { return int32_t(ReadIntegerPayload(ReadValue(), false)); }

int64_t TReader::ReadInt64() { return ReadIntegerPayload(ReadValue(), true); }

// A tag other than the two boolean ones also reads as false, and its payload is left unread.
bool TReader::ReadBoolean() { return ReadValue() == vaTrue; }

double TReader::ReadFloat()
{
    const TValueType type = ReadValue();
    if (type == vaExtended) {
        TExtended80 b;
        ReadRaw(b.data(), b.size());
        return ExtendedToDouble(b);
    }
    return double(ReadIntegerPayload(type, false));
}

double TReader::ReadDate()
{
    const TValueType type = ReadValue();
    if (type == vaDate)
        return ReadDouble();
    return double(ReadIntegerPayload(type, false));
}

std::string TReader::ReadString()
{
    const TValueType type = ReadValue();
    std::size_t len;
    switch (type) {
    case vaString: len = ReadByte(); break;
    case vaLString:
    case vaUTF8String:
    case vaWString: len = ReadUInt32(); break;
    default: throw EReadError("text expected in stream (type " + std::to_string(int(type)) + ")");
    }
    if (type == vaWString) {
        // The length counts 16-bit units, so it is compared with half the bytes left. Checking
        // before the allocation keeps a damaged length from asking for gigabytes.
        if (len > Remaining() / 2)
            throw EReadError(EndOfStreamText());
        std::u16string w(len, u'\0');
        for (auto &c : w)
            c = char16_t(ReadWord());
        return Utf16ToUtf8(w);
    }
    Need(len);
    std::string raw(reinterpret_cast<const char *>(FData.data() + FPos), len);
    FPos += len;
    return type == vaUTF8String ? raw : AnsiToUtf8(raw);
}

// ---------------------------------------------------------------------------

TWriter::TWriter(int16_t formatVersion) : FFormat(TFileFormat::ForWriting(formatVersion)) {}

void TWriter::Reserve(std::size_t count)
{
    if (count <= FData.capacity())
        return;
    FData.reserve(count);
    AdviseHugePages(FData);
}

void TWriter::SaveToFile(const std::string &path) const { WriteFileAtomically(path, FData.data(), FUsed); }

void TWriter::MakeRoom(std::size_t n)
{
    // Reserved room first; beyond it twice the size, as a vector grows.
    constexpr std::size_t FirstRoom = 256;
    // Growing to the full capacity uses reserved memory without a copy. A full buffer of 256 bytes
    // with no spare capacity goes to 512 for one more byte.
    const std::size_t needed = FUsed + n;
    FData.resize(std::max({needed, FData.capacity(), 2 * FData.size(), FirstRoom}));
}

void TWriter::WriteRaw(const void *src, std::size_t count)
{
    if (count > 0)
        std::memcpy(Room(count), src, count);
    HandOverWhenFull();
}

void TWriter::SetSink(TSink sink, std::size_t pieceBytes)
{
    FSink = std::move(sink);
    FPieceBytes = std::max<std::size_t>(pieceBytes, 1);
    // One buffer serves every piece: a little more than a piece, as the
    // last write may run past it.
    FData.reserve(FPieceBytes + FPieceBytes / 8);
    HandOverWhenFull();
}

void TWriter::HandOver()
{
    if (!FSink || FUsed == 0)
        return;
    // The counters change after the sink returns, so a sink that throws leaves the bytes counted
    // as held.
    FSink(FData.data(), FUsed);
    FHandedOver += FUsed;
    FUsed = 0;
}

void TWriter::Finish() { HandOver(); }

void TWriter::WriteUInt64(uint64_t v)
{
    WriteUInt32(uint32_t(v));
    WriteUInt32(uint32_t(v >> 32));
}

void TWriter::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt64(bits);
}

void TWriter::PatchUInt32(std::size_t pos, uint32_t v)
{
    // The position counts from the first byte ever written, so the part handed over is subtracted:
    // with 1000 bytes gone, position 1010 is FData[10]. All four bytes must still be held.
    if (pos < FHandedOver || pos + 4 > Position())
        throw ERangeError("patch position outside the bytes still held");
    for (int i = 0; i < 4; ++i)
        FData[pos - FHandedOver + std::size_t(i)] = uint8_t(v >> (8 * i));
}

void TWriter::WriteInteger(int64_t v)
{
    // 200 does not fit the first range and becomes tag 3 with the bytes C8 00. Beyond 32 bits the
    // item gets tag 19, which ReadInt64 accepts and ReadInteger does not.
    if (v >= -128 && v <= 127) {
        WriteValue(vaInt8);
        WriteInt8(int8_t(v));
    } else if (v >= -32768 && v <= 32767) {
        WriteValue(vaInt16);
        WriteInt16(int16_t(v));
    } else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        WriteValue(vaInt32);
        WriteInt32(int32_t(v));
    } else {
        WriteValue(vaInt64);
        WriteUInt64(uint64_t(v));
    }
}

void TWriter::WriteFloat(double v)
{
    WriteValue(vaExtended);
    const TExtended80 b = DoubleToExtended(v);
    WriteRaw(b.data(), b.size());
}

void TWriter::WriteDate(double v)
{
    WriteValue(vaDate);
    WriteDouble(v);
}

void TWriter::WriteString(std::string_view utf8)
{
    // ASCII bytes are the same in ANSI and UTF-8, so such a text needs no conversion. The length
    // counts bytes, not characters: a single "é" is stored with length 2.
    if (HasNonAsciiChars(utf8)) {
        WriteValue(vaUTF8String);
        WriteUInt32(uint32_t(utf8.size()));
        WriteRaw(utf8.data(), utf8.size());
    } else if (utf8.size() <= 255) {
        WriteValue(vaString);
        WriteByte(uint8_t(utf8.size()));
        WriteRaw(utf8.data(), utf8.size());
    } else {
        WriteValue(vaLString);
        WriteUInt32(uint32_t(utf8.size()));
        WriteRaw(utf8.data(), utf8.size());
    }
}
