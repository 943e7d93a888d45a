#pragma once
// The field primitives whose byte layout follows the format of the file:
// integer fields of 2 or 4 bytes, 6-byte or tagged reals, counted, fixed and
// tagged texts.
//
// How a reader or writer gets its format: nothing about it is program-wide;
// every TReader and TWriter owns a TFileFormat (base/TFileFormat.h: Version,
// Widths, ClassVersions) and every record reader/writer takes it from the
// stream it is handed.
// - A file reader peeks with IsFileHeaderAt, reads the header with
//   TFileHeader::CreateFromReader(reader) and calls header.MakeCurrent(reader);
//   record readers then ask reader.Format().Version and
//   reader.Format().Slot(csXxx), and the short forms below (ReadIntField(r),
//   ReadStringField(r), ...) do so themselves.
// - A file writer makes TWriter writer(version) and writes
//   TFileHeader(kind, version).WriteTo(writer); record writers ask
//   writer.Format(), and WriteIntField / WriteStringField(w, text) follow it.
// - Bytes without a header (embedded blocks, tests) are read with
//   TReader(bytes, format); TReader(writer.Data(), writer.Format()) reads
//   back what a writer wrote.

#include "base/QorStream.h"

#include <cstdint>
#include <string>
#include <string_view>

// Integer fields: 2 bytes sign-extended below version 3, else 4 bytes; the
// short form reads by the reader's format version.
int32_t ReadIntField(TReader &reader, int version);
inline int32_t ReadIntField(TReader &reader) { return ReadIntField(reader, reader.Format().Version); }
// Writes raw in the writer's integer width; a value that does not fit a
// 2-byte field raises ERangeError.
void WriteIntField(TWriter &writer, int32_t value);

// Reals: a 6-byte real below version 3, else a tagged float.
double ReadRealField(TReader &reader, int version);
inline double ReadRealField(TReader &reader) { return ReadRealField(reader, reader.Format().Version); }
// Writers write tagged floats only.
void WriteRealField(TWriter &writer, double value);

// Counted string: raw 16-bit length n (at most 254), then n + 1 bytes.
std::string ReadCountedString(TReader &reader);
void WriteCountedString(TWriter &writer, std::string_view text);

// Fixed string: exactly size bytes, at most size - 1 characters, then zeros.
std::string ReadFixedString(TReader &reader, int size);
void WriteFixedString(TWriter &writer, std::string_view text, int size);

// A tagged text when the flag (class-version slot 18) is above 0, else a
// counted or fixed string.
std::string ReadStringField(TReader &reader, int flag);
std::string ReadStringFieldFixed(TReader &reader, int flag, int size);
// A counted or fixed string when version is 2, else a tagged text.
void WriteStringField(TWriter &writer, int version, std::string_view text);
void WriteStringFieldFixed(TWriter &writer, int version, std::string_view text, int size);

// The short forms, which follow the stream's own format.
inline std::string ReadStringField(TReader &reader)
{
    return ReadStringField(reader, reader.Format().Slot(csStringFlag));
}
inline std::string ReadStringFieldFixed(TReader &reader, int size)
{
    return ReadStringFieldFixed(reader, reader.Format().Slot(csStringFlag), size);
}
inline void WriteStringField(TWriter &writer, std::string_view text)
{
    WriteStringField(writer, writer.Format().Version, text);
}
inline void WriteStringFieldFixed(TWriter &writer, std::string_view text, int size)
{
    WriteStringFieldFixed(writer, writer.Format().Version, text, size);
}
