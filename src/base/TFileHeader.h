#pragma once
// The common header of the program's binary files: magic 400, kind, format
// version, title, comment, reserved bytes and the class-version vector that
// tells every record reader which layout to expect.

#include "base/FileFields.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint16_t FileHeaderMagic = 400;

class TFileHeader {
public:
    uint8_t Kind = 0;
    int16_t FormatVersion = 0;
    std::string Title = " ";
    std::string Comment = " ";
    std::array<uint8_t, 35> Reserved{};
    TClassVersions ClassVersions{};

    // A header the program writes: blank title and comment, the program's
    // class-version vector of that format version.
    TFileHeader(uint8_t kind, int16_t version);

    // Reads a header; sets FileFieldWidths by its version.  The magic is not
    // checked here: callers peek at it with IsFileHeaderAt first.
    static TFileHeader CreateFromReader(TReader &reader);

    // Makes this header the current file's: its vector goes to
    // FileClassVersions and its version to FileFormatVersion.
    void MakeCurrent() const;

    void WriteTo(TWriter &writer);

private:
    TFileHeader() = default;
};

// True when the stream holds the magic word at its position; the position
// is left unchanged.
bool IsFileHeaderAt(const TReader &reader);
