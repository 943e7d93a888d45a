#pragma once
// The binary streams every file of the program is built on.  A stream holds
// raw little-endian blocks and value-tagged items: one type byte followed by
// its payload.  Readers never read outside their buffer: a stream that ends
// early or a tag that does not fit raises EReadError.  Each stream carries
// the format of its file (base/TFileFormat.h) for the record readers and
// writers built on it.

#include "base/FileIO.h"
#include "base/TFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

// Type bytes of value-tagged items.
enum TValueType : uint8_t {
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// Little-endian values at a place in a buffer the caller has checked.
inline uint16_t WordAt(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t UInt32At(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class TReader {
public:
    // Bytes without a header of their own take the format they are given;
    // a file reader makes its header current (TFileHeader::MakeCurrent).
    explicit TReader(TBytes data, const TFileFormat &format = {});
    // Reads the whole file; EFileError when it cannot be read.
    static TReader FromFile(const std::string &path);

    // The format of the file being read.
    const TFileFormat &Format() const { return FFormat; }
    TFileFormat &Format() { return FFormat; }

    std::size_t Position() const { return FPos; }
    std::size_t Size() const { return FData.size(); }
    std::size_t Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return FPos >= FData.size(); }
    // EReadError when the position lies beyond the end.
    void Seek(std::size_t pos);
    void Skip(std::size_t count);

    // Raw blocks.  The short ones are read for every event of a song file,
    // so they stay inline.
    void ReadRaw(void *dest, std::size_t count);
    TBytes ReadBytes(std::size_t count);
    uint8_t ReadByte()
    {
        Need(1);
        return FData[FPos++];
    }
    int8_t ReadInt8() { return int8_t(ReadByte()); }
    uint16_t ReadWord() { return WordAt(Take(2)); }
    uint16_t PeekWord() const;
    int16_t ReadInt16() { return int16_t(ReadWord()); }
    uint32_t ReadUInt32() { return UInt32At(Take(4)); }
    int32_t ReadInt32() { return int32_t(ReadUInt32()); }
    uint64_t ReadUInt64();
    // The next count bytes, checked once, so that a record of fixed size
    // is decoded field by field without a check for each.
    const uint8_t *Take(std::size_t count)
    {
        Need(count);
        const uint8_t *p = FData.data() + FPos;
        FPos += count;
        return p;
    }
    double ReadDouble();

    // Value-tagged items.
    TValueType ReadValue();
    TValueType NextValue() const;
    int32_t ReadInteger();    // types 2, 3, 4
    int64_t ReadInt64();      // types 2, 3, 4, 19
    bool ReadBoolean();       // true only for type 9
    double ReadFloat();       // type 5 or an integer
    double ReadDate();        // type 17 or an integer
    std::string ReadString(); // types 6, 12, 20 and 18; UTF-8 in memory

private:
    void Need(std::size_t count) const
    {
        if (count > FData.size() - FPos)
            ThrowShort();
    }
    [[noreturn]] static void ThrowShort();
    int64_t ReadIntegerPayload(TValueType type, bool allow64);

    TBytes FData;
    std::size_t FPos = 0;
    TFileFormat FFormat;
};

class TWriter {
public:
    // A writer of that format version (TFileFormat::ForWriting).
    explicit TWriter(int16_t formatVersion = 5);

    // The format being written; the header writer fixes its last details.
    const TFileFormat &Format() const { return FFormat; }
    TFileFormat &Format() { return FFormat; }

    // The bytes not yet handed to a sink (all of them without one).
    const TBytes &Data() const
    {
        FData.resize(FUsed);
        return FData;
    }
    TBytes TakeData()
    {
        FData.resize(FUsed);
        FUsed = 0;
        return std::move(FData);
    }
    // Bytes written so far, those handed to a sink included.
    std::size_t Position() const { return FHandedOver + FUsed; }
    // Room for that many bytes, so a large document is not copied as it grows.
    void Reserve(std::size_t count);
    // Writes the bytes to the file safely (temporary file and rename).
    void SaveToFile(const std::string &path) const;

    // From now on the bytes go to the sink in pieces of about that size as
    // they are written, so that a large document never waits in memory
    // whole; Finish hands over the rest.  Bytes handed over can no longer
    // be patched.
    using TSink = std::function<void(const uint8_t *data, std::size_t size)>;
    void SetSink(TSink sink, std::size_t pieceBytes);
    void Finish();

    // Raw blocks; the short ones inline, as for the reader.
    void WriteRaw(const void *src, std::size_t count);
    void WriteBytes(const TBytes &bytes) { WriteRaw(bytes.data(), bytes.size()); }
    void WriteByte(uint8_t v)
    {
        *Room(1) = v;
        HandOverWhenFull();
    }
    void WriteInt8(int8_t v) { WriteByte(uint8_t(v)); }
    void WriteWord(uint16_t v)
    {
        uint8_t *p = Room(2);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        HandOverWhenFull();
    }
    void WriteInt16(int16_t v) { WriteWord(uint16_t(v)); }
    void WriteUInt32(uint32_t v)
    {
        uint8_t *p = Room(4);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
        HandOverWhenFull();
    }
    void WriteInt32(int32_t v) { WriteUInt32(uint32_t(v)); }
    void WriteUInt64(uint64_t v);
    void WriteDouble(double v);
    // Overwrites bytes already written (sizes filled in afterwards).
    void PatchUInt32(std::size_t pos, uint32_t v);

    // Value-tagged items, always in their shortest form.
    void WriteValue(TValueType type) { WriteByte(type); }
    void WriteInteger(int64_t v);
    void WriteBoolean(bool v) { WriteByte(v ? vaTrue : vaFalse); }
    void WriteFloat(double v);
    void WriteDate(double v);
    // Plain texts go as ANSI with tag 6 or 12; a text with any character
    // above 127 goes as UTF-8 with tag 20.
    void WriteString(std::string_view utf8);

private:
    // The next n bytes of the buffer, counted as written.  The buffer's
    // size is its room; FUsed says how much of it is written.
    uint8_t *Room(std::size_t n)
    {
        if (FData.size() - FUsed < n)
            MakeRoom(n);
        uint8_t *p = FData.data() + FUsed;
        FUsed += n;
        return p;
    }
    void MakeRoom(std::size_t n);
    void HandOverWhenFull()
    {
        if (FUsed >= FPieceBytes)
            HandOver();
    }
    void HandOver();

    mutable TBytes FData;
    std::size_t FUsed = 0;
    TFileFormat FFormat;
    TSink FSink;
    std::size_t FPieceBytes = std::numeric_limits<std::size_t>::max();
    std::size_t FHandedOver = 0;
};
