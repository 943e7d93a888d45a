#include "scorelayout/ui/PictureFiles.h"

#include <QFile>
#include <QImageReader>
#include <cctype>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without waiting (a FIFO without writer would block an ordinary
// open), then checks the type of what was opened, not of what the path named
// a moment before.
std::unique_ptr<QFile> OpenRegularFile(const std::string &path)
{
    if (path.empty() || IsForeignPicturePath(path))
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool WithinLimit(const QSize &size)
{
    return size.isValid() && !size.isEmpty() &&
           int64_t(size.width()) * size.height() * PictureBytesPerPixel <= MaxPictureBytes;
}

} // namespace

bool IsForeignPicturePath(const std::string &path)
{
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    return drive || path.find('\\') != std::string::npos;
}

std::optional<QSize> ReadPictureSize(const std::string &path)
{
    auto file = OpenRegularFile(path);
    if (!file)
        return std::nullopt;
    QImageReader reader(file.get());
    const QSize size = reader.size();
    if (!WithinLimit(size))
        return std::nullopt;
    return size;
}

QImage ReadPictureFile(const std::string &path)
{
    auto file = OpenRegularFile(path);
    if (!file)
        return {};
    QImageReader reader(file.get());
    reader.setAllocationLimit(MaxPictureMegabytes);
    // A format that cannot tell its size beforehand is still held to the
    // allocation limit while decoding.
    const QSize size = reader.size();
    if (size.isValid() && !WithinLimit(size))
        return {};
    QImage image = reader.read();
    if (image.isNull() || !WithinLimit(image.size()))
        return {};
    return image;
}
