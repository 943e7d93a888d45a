#pragma once
// Small helpers of the song tests: byte arrays and the format of the file
// being read.

#include "base/FileFields.h"
#include "base/QorStream.h"

#include <initializer_list>

inline TBytes Hex(std::initializer_list<int> bytes)
{
    TBytes b;
    for (int v : bytes)
        b.push_back(uint8_t(v));
    return b;
}

inline void Append(TBytes &to, const TBytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

inline TBytes Le16(int v)
{
    return Hex({v & 0xFF, (v >> 8) & 0xFF});
}

inline TBytes Le32(int64_t v)
{
    return Hex({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF)});
}

// The format of a file being read with this class-version vector.
inline TFileFormat FormatWith(const TClassVersions &v, int16_t version = 5)
{
    TFileFormat format;
    format.Version = version;
    format.Widths = FieldWidthsOf(version);
    format.ClassVersions = v;
    return format;
}

// The program's vector of formats 4 and 5 with some slots changed.
inline TFileFormat FormatWith(std::initializer_list<std::pair<int, int>> slots)
{
    TFileFormat format = FormatWith(ProgramClassVersions4);
    for (auto [slot, value] : slots)
        format.ClassVersions[std::size_t(slot)] = uint8_t(value);
    return format;
}
