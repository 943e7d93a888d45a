#pragma once
// Band style files: a file header of kind 2 (format 2, the counted-string
// forms) and one style record.

#include "base/FileIO.h"

#include <memory>
#include <string>

class TStyleObject;

constexpr uint8_t BandStyleFileKind = 2;
constexpr int16_t BandStyleWriteVersion = 2;

// The whole file as bytes, and back.  Reading returns nullptr for a file of
// another kind; a damaged file raises EReadError.
TBytes WriteBandStyleBytes(TStyleObject &style);
std::unique_ptr<TStyleObject> ReadBandStyleBytes(const TBytes &data);

// The style made for a path that gives none: named by the path, 4/4, beat
// style 1.
std::unique_ptr<TStyleObject> DefaultBandStyle(const std::string &path);

// Puts the style read from the file into style, with FileName set: true.
// A missing file or one of another kind gives the default style: false.  A
// damaged or unreadable file gives the default style too, false, and the
// reason in error (when given).
bool LoadBandStyle(const std::string &path, std::unique_ptr<TStyleObject> &style, std::string *error = nullptr);
// Writes through a temporary file; EFileError when it cannot be written.
// The style's Modified becomes 0.
void SaveBandStyle(const std::string &path, TStyleObject &style);
