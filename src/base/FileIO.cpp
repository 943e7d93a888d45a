#include "base/FileIO.h"

#include "base/QorErrors.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The first buffer of a file whose size is not known beforehand.
constexpr std::size_t ReadBlockBytes = 65536;
// A step of a whole-file read: some milliseconds from a slow disk.
constexpr std::size_t ReadStepBytes = std::size_t(4) << 20;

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

// Symbolic links are followed by hand, so that a link whose target does not
// exist yet still names where the document goes.
constexpr int MaxLinkHops = 40;

std::string FolderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LinkTarget(const std::string &path)
{
    std::string at = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n < 0)
            throw EFileError(SystemError("Cannot follow the link", path), TFileStep::Link, errno);
        link.resize(std::size_t(n));
        at = link.starts_with('/') ? link : FolderOf(at) + "/" + link;
    }
    errno = ELOOP;
    throw EFileError(SystemError("Cannot follow the link", path), TFileStep::Link, ELOOP);
}

// A file without any write permission was protected on purpose; root may
// write it anyway, but a save must not.
bool IsWriteProtected(const std::string &path, const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string NameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save writes "." + the file's name + SaveMark + TempDigits hex digits
// beside the file: hidden, and a name no user file has.
constexpr std::string_view SaveMark = ".mvsave-";
constexpr std::size_t TempDigits = 12;

// The entry is the temporary name of a save of the file named (of any
// file when forName is empty).
bool IsOwnTemporaryName(std::string_view entry, std::string_view forName)
{
    if (entry.size() <= 1 + SaveMark.size() + TempDigits || entry.front() != '.')
        return false;
    const std::string_view digits = entry.substr(entry.size() - TempDigits);
    const std::string_view marked = entry.substr(1, entry.size() - 1 - TempDigits);
    if (!marked.ends_with(SaveMark))
        return false;
    const std::string_view name = marked.substr(0, marked.size() - SaveMark.size());
    if (name.empty() || (!forName.empty() && name != forName))
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// When this run of the program began: a temporary file last written before
// it belongs to no save of this run.
const time_t RunStarted = ::time(nullptr);

// Removes the regular files of the folder whose names are the temporary
// names of saves of the file named (of any file when forName is empty):
// left by a save that was killed before its rename.  With olderThanRun only
// those last written before this run began.
void RemoveOwnTemporaries(const std::string &folder, const std::string &forName, bool olderThanRun = false)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(dir))
        if (IsOwnTemporaryName(entry->d_name, forName))
            stale.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string &name : stale) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (!olderThanRun || st.st_mtime < RunStarted))
            (void)::unlink(path.c_str());
    }
}

// The temporary file is created with the mode a new document gets (the
// process umask applies), without touching the umask that other threads
// may be relying on at the same moment.
std::pair<int, std::string> CreateTemporaryBeside(const std::string &target, const std::string &shownPath)
{
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const std::string folder = FolderOf(target);
    const std::string prefix = (folder == "/" ? folder : folder + "/") + "." + NameOf(target) + std::string(SaveMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%08x%04x", unsigned(entropy()), counter++ & 0xFFFFu);
        std::string tmp = prefix + suffix;
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {fd, tmp};
        if (errno != EEXIST)
            break;
    }
    throw EFileError(SystemError("Cannot create", shownPath), TFileStep::Create, errno);
}

// Owner first: a change of owner clears set-id bits that the mode then
// puts back.  Neither may fail a save (only root may give a file away).
void TakeOverOwnerAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolderOf(const std::string &path)
{
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    (void)::fsync(dir);
    ::close(dir);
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

TBytes ReadWholeFile(const std::string &path, const std::function<void(std::size_t)> &afterStep)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(SystemError("Cannot open", path), TFileStep::Read, errno);
    // The size of a regular file sizes the buffer once, with a byte to spare
    // for the read that meets the end; a file that grows meanwhile, or one
    // without a size (a pipe), is read on in larger blocks.
    struct stat st {};
    const std::size_t expected =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? std::size_t(st.st_size) : 0;
    TBytes data;
    data.reserve(expected > 0 ? expected + 1 : ReadBlockBytes);
    AdviseHugePages(data);
    std::size_t used = 0;
    bool failed = false;
    for (;;) {
        // The buffer's pages are touched a step at a time, as the read
        // comes to them, so that no step is long.
        if (used == data.capacity())
            data.reserve(data.capacity() * 2);
        data.resize(std::min(data.capacity(), used + ReadStepBytes));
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
        if (afterStep) {
            try {
                afterStep(used);
            } catch (...) {
                ::close(fd);
                throw;
            }
        }
    }
    const int savedErrno = errno;
    ::close(fd);
    if (failed) {
        errno = savedErrno;
        throw EFileError(SystemError("Cannot read", path), TFileStep::Read, savedErrno);
    }
    data.resize(used);
    return data;
}

void WriteFileAtomically(const std::string &path, const TBytes &data)
{
    WriteFileAtomically(path, data.data(), data.size());
}

void WriteFileAtomically(const std::string &path, const uint8_t *data, std::size_t size)
{
    TAtomicFile file(path);
    file.Write(data, size);
    file.Commit();
}

TAtomicFile::TAtomicFile(const std::string &path) : FPath(path)
{
    // Through a link the document is its target: replacing the link itself
    // would leave the target with the old content.
    FTarget = LinkTarget(path);
    struct stat old {};
    const bool exists = ::stat(FTarget.c_str(), &old) == 0;
    if (exists && IsWriteProtected(FTarget, old))
        throw EFileError("Cannot write \"" + path + "\": the file is write-protected", TFileStep::Protected);
    std::tie(FFd, FTemporary) = CreateTemporaryBeside(FTarget, path);
    if (exists)
        TakeOverOwnerAndMode(FFd, old);
}

TAtomicFile::~TAtomicFile()
{
    if (FFd >= 0) {
        ::close(FFd);
        ::unlink(FTemporary.c_str());
    }
}

void TAtomicFile::Fail(const char *what, TFileStep step, int error)
{
    errno = error;
    const std::string msg = SystemError(what, FPath);
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    ::unlink(FTemporary.c_str());
    throw EFileError(msg, step, error);
}

void TAtomicFile::Write(const uint8_t *data, std::size_t size)
{
    if (!WriteAll(FFd, data, size))
        Fail("Cannot write", TFileStep::Write, errno);
}

void TAtomicFile::Commit()
{
    const bool synced = ::fsync(FFd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(FFd) == 0;
    FFd = -1;
    if (!synced || !closed)
        Fail("Cannot write", TFileStep::Write, synced ? errno : savedErrno);
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
        Fail("Cannot replace", TFileStep::Replace, errno);
    SyncFolderOf(FTarget);
    // A save of this file that was killed before its rename left its
    // temporary file behind; the file is whole now, so that one can go.
    RemoveOwnTemporaries(FolderOf(FTarget), NameOf(FTarget));
}

void RemoveStaleSaveFiles(const std::string &folder)
{
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (!f.empty())
        RemoveOwnTemporaries(f, {});
}

void RemoveStaleSaveFilesOf(const std::string &path)
{
    const std::string target = LinkTarget(path);
    RemoveOwnTemporaries(FolderOf(target), NameOf(target), true);
}

bool FileExists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
