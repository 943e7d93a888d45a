#pragma once
// Whole-file reads and safe whole-file writes.  Documents and settings are
// written to a temporary file in the same folder and renamed over the old
// one, so a failed write never leaves a half-written file behind.

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

// Throws EFileError when the file cannot be opened or read.
TBytes ReadWholeFile(const std::string &path);

// Throws EFileError when the file cannot be written or renamed; the old file
// then stays as it was.
void WriteFileAtomically(const std::string &path, const TBytes &data);

bool FileExists(const std::string &path);
