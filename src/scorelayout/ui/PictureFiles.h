#pragma once
// Picture files named by free drawings.  The path comes from a song file, so
// it is treated as outside input: only a regular file is opened (a FIFO or a
// device named there would block painting or feed endless data, a folder is
// no picture), a path written on Windows is not looked up at all, and a
// picture whose pixels would need more memory than the limit is refused from
// its header, before anything is decoded.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <string>

// The most memory one decoded picture may take.
constexpr int MaxPictureMegabytes = 256;
constexpr int64_t MaxPictureBytes = int64_t(MaxPictureMegabytes) * 1024 * 1024;
constexpr int64_t PictureBytesPerPixel = 4;

// A drive letter ("C:"), a UNC name or a backslash: a path from another
// system that never names a file here.
bool IsForeignPicturePath(const std::string &path);

// The pixel size the picture's header gives; nothing when the file is no
// readable regular picture file or its pixels exceed the limit.
std::optional<QSize> ReadPictureSize(const std::string &path);

// The decoded picture; a null image for every case ReadPictureSize refuses
// and for a picture that does not decode.
QImage ReadPictureFile(const std::string &path);
