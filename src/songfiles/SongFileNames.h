#pragma once
// The file-name tests of song files, apart from the file-kind table (its
// names clash with the instrument library's, which the song brings in).

#include <cstdint>
#include <string_view>

// The file kind song files carry in their header.
constexpr uint8_t SongFileKind = 4;

// True when the file name holds ".tsn", in any case.
bool HasSongFileExt(std::string_view path);
// The part of a path after its last folder separator.
std::string_view SongFileNamePart(std::string_view path);
