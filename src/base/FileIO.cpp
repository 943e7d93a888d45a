#include "base/FileIO.h"

#include "base/QorErrors.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first buffer of a file whose size is not known beforehand.
constexpr std::size_t ReadBlockBytes = 65536;

// Buffers from this size on are worth huge pages.
constexpr std::size_t HugePageFileBytes = std::size_t(4) << 20;

std::string SystemError(const std::string &what, const std::string &path)
{
    return what + " \"" + path + "\": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

} // namespace

// The hint covers the pages the buffer lies on; the start of the first one
// may belong to the allocator's own bookkeeping, which it leaves as it is.
void AdviseHugePages(const TBytes &data)
{
#ifdef MADV_HUGEPAGE
    if (data.capacity() < HugePageFileBytes)
        return;
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(data.data());
    const std::uintptr_t start = at & ~(page - 1);
    const std::uintptr_t end = (at + data.capacity()) & ~(page - 1);
    ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
#endif
}

TBytes ReadWholeFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(SystemError("Cannot open", path));
    // The size of a regular file sizes the buffer once, with a byte to spare
    // for the read that meets the end; a file that grows meanwhile, or one
    // without a size (a pipe), is read on in larger blocks.
    struct stat st {};
    const std::size_t expected =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? std::size_t(st.st_size) : 0;
    TBytes data;
    data.reserve(expected > 0 ? expected + 1 : ReadBlockBytes);
    AdviseHugePages(data);
    data.resize(data.capacity());
    std::size_t used = 0;
    bool failed = false;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        used += std::size_t(n);
    }
    const int savedErrno = errno;
    ::close(fd);
    if (failed) {
        errno = savedErrno;
        throw EFileError(SystemError("Cannot read", path));
    }
    data.resize(used);
    return data;
}

void WriteFileAtomically(const std::string &path, const TBytes &data)
{
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        throw EFileError(SystemError("Cannot create", path));
    // Keep the usual permissions of a new document (mkstemp makes it 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    const bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    if (::close(fd) != 0 || !ok) {
        errno = ok ? errno : savedErrno;
        const std::string msg = SystemError("Cannot write", path);
        ::unlink(tmp.c_str());
        throw EFileError(msg);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string msg = SystemError("Cannot replace", path);
        ::unlink(tmp.c_str());
        throw EFileError(msg);
    }
}

bool FileExists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
