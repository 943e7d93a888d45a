#pragma once
// Whether a path names a chord-sheet file.  Kept apart because the file-kind
// names of the base library clash with the device library's, which the song
// model brings in.

#include <string_view>

// True when the file name holds ".bsn" (any case).
bool IsChordSheetFileName(std::string_view path);
