#pragma once
// The one place where the print-layout readers and writers learn the format
// of the file they work on (format version, field widths, class versions):
// each asks the stream it is handed, so the layout forms depend on the
// format through these few calls.

#include "base/FileFields.h"
#include "base/QorStream.h"

#include <cstdint>

namespace printformat {

inline int16_t Version(const TReader &reader) { return reader.Format().Version; }
inline uint8_t ClassVersion(const TReader &reader, TClassSlot slot) { return reader.Format().Slot(slot); }
inline int StringFlag(const TReader &reader) { return ClassVersion(reader, csStringFlag); }

// An integer raw in the file's integer width, zero-extended from 2 bytes.
inline int32_t ReadRawInt(TReader &reader)
{
    return reader.Format().Widths.IntWidth == 2 ? int32_t(reader.ReadWord()) : reader.ReadInt32();
}
// An integer raw in the width of the format being written.
inline void WriteRawInt(TWriter &writer, int32_t value) { WriteIntField(writer, value); }
inline double ReadReal(TReader &reader) { return ReadRealField(reader, Version(reader)); }

inline bool ReadFlag(TReader &reader) { return reader.ReadByte() != 0; }
inline void WriteFlag(TWriter &writer, bool v) { writer.WriteByte(v ? 1 : 0); }

} // namespace printformat
