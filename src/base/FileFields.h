#pragma once
// The format state of the file being read or written, and the field
// primitives whose byte layout follows the format version: integer fields of
// 2 or 4 bytes, 6-byte or tagged reals, counted, fixed and tagged texts.

#include "base/QorStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using TClassVersions = std::array<uint8_t, 34>;

struct TFieldWidths {
    int16_t IntWidth = 4;  // 2 or 4 bytes
    int16_t RealWidth = 8; // 6 or 8 bytes
};

// The format version the writers follow (5 at start).
extern int16_t WriteFormatVersion;
// The format version of the file being read, from its header.
extern int16_t FileFormatVersion;
extern TFieldWidths FileFieldWidths;
// The class-version vector of the file being read; all zero at start.
extern TClassVersions FileClassVersions;
// The vectors the program writes for format versions 2, 3, and 4 or 5.
extern TClassVersions ProgramClassVersions2;
extern TClassVersions ProgramClassVersions3;
extern TClassVersions ProgramClassVersions4;

// The highest layout version of device-library records (class-version slot
// 10) that this program writes and therefore reads.  Headers written in
// format 5 carry 4 in that slot; the library loader compares files against
// this constant, never against the slot a header write last changed.
constexpr uint8_t ProgramLibraryClassVersion = 4;

// Class-version slots the record readers consult.
enum TClassSlot : int {
    csMidiMsg = 1,
    csSong = 2,
    csTrack = 3,
    csPart = 5,
    csMidiMsg2 = 7,
    csSysexDef = 10,
    csDevice = 11,
    csChordData = 13,
    csPrintTrack = 14,
    csScoreData = 15,
    csScoreSymbol = 16,
    csTextEvent = 17,
    csStringFlag = 18,
    csWave = 19,
    csKeyEntry = 20,
    csNoteAttr = 22,
    csLineInfo = 23,
    csPage = 24,
    csPrintSection = 25,
    csAccordionLayout = 26,
};

// Sets WriteFormatVersion and the field widths (2 and 6 for version 2,
// 4 and 8 for any other).
void SetWriteFormatVersion(int16_t version);

// Sets the write format version for the life of a writer and restores the
// previous one afterwards, also when the write fails.
class TWriteFormatScope {
public:
    explicit TWriteFormatScope(int16_t version);
    ~TWriteFormatScope();
    TWriteFormatScope(const TWriteFormatScope &) = delete;
    TWriteFormatScope &operator=(const TWriteFormatScope &) = delete;

private:
    int16_t FPrevious;
    TFieldWidths FPreviousWidths;
};

// Integer fields: 2 bytes sign-extended below version 3, else 4 bytes.
int32_t ReadIntField(TReader &reader, int version);
// Writes raw in the integer width of FileFieldWidths; a value that does not
// fit a 2-byte field raises ERangeError.
void WriteIntField(TWriter &writer, int32_t value);

// Reals: a 6-byte real below version 3, else a tagged float.
double ReadRealField(TReader &reader, int version);
// Writers write tagged floats only.
void WriteRealField(TWriter &writer, double value);

// Counted string: raw 16-bit length n (at most 254), then n + 1 bytes.
std::string ReadCountedString(TReader &reader);
void WriteCountedString(TWriter &writer, std::string_view text);

// Fixed string: exactly size bytes, at most size - 1 characters, then zeros.
std::string ReadFixedString(TReader &reader, int size);
void WriteFixedString(TWriter &writer, std::string_view text, int size);

// A tagged text when the flag (slot 18 of FileClassVersions) is above 0,
// else a counted or fixed string.
std::string ReadStringField(TReader &reader, int flag);
std::string ReadStringFieldFixed(TReader &reader, int flag, int size);
// A counted or fixed string when version is 2, else a tagged text.
void WriteStringField(TWriter &writer, int version, std::string_view text);
void WriteStringFieldFixed(TWriter &writer, int version, std::string_view text, int size);

// Convenience forms that take the current state.
inline std::string ReadStringField(TReader &reader)
{
    return ReadStringField(reader, FileClassVersions[csStringFlag]);
}
inline void WriteStringField(TWriter &writer, std::string_view text)
{
    WriteStringField(writer, WriteFormatVersion, text);
}
