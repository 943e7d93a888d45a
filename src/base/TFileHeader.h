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

    // Reads a header; sets the reader's field widths by its version.  The
    // magic is not checked here: callers peek at it with IsFileHeaderAt first.
    static TFileHeader CreateFromReader(TReader &reader);

    // Makes this header the format of the reader's file: its vector (the
    // first 33 slots) and its version go to the reader's format.
    void MakeCurrent(TReader &reader) const;

    // Fixes slots 10, 18 and 19 of its vector and of the writer's, and the
    // writer's integer width, by FormatVersion; then writes the header, its
    // texts in the form of the writer's format version.
    void WriteTo(TWriter &writer);

private:
    TFileHeader() = default;
};

// True when the stream holds the magic word at its position; the position
// is left unchanged.
bool IsFileHeaderAt(const TReader &reader);

// The version a song or chord-sheet file was written in, as the open dialog
// lists it ("Version 1" .. "Version 6", "Version ???" for an unknown one).
std::string FileVersionText(const TFileHeader &header);
