#include "songfiles/TAutoSaveClaims.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class TLockResult { Taken, HeldElsewhere, NoLock };

bool SameFile(int fd, const std::string &path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// The lock on `path`.  A program that releases its claim removes the file
// between another's open and lock; the lock on the removed file is then
// worthless, and the file is opened again.
TLockResult TakeLock(const std::string &path, int *fd)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (f < 0)
            return TLockResult::NoLock;
        if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(f);
            return error == EWOULDBLOCK ? TLockResult::HeldElsewhere : TLockResult::NoLock;
        }
        if (SameFile(f, path)) {
            *fd = f;
            return TLockResult::Taken;
        }
        ::close(f);
    }
    return TLockResult::HeldElsewhere;
}

} // namespace

std::string ClaimFileOf(const std::string &tempFile)
{
    return std::filesystem::path(tempFile).replace_extension(".lck").string();
}

TAutoSaveClaims::~TAutoSaveClaims()
{
    while (!FLocks.empty())
        Release(FLocks.begin()->first);
}

bool TAutoSaveClaims::Claim(const std::string &tempFile)
{
    const auto held = FLocks.find(tempFile);
    if (held != FLocks.end() && held->second >= 0)
        return true;
    int fd = -1;
    switch (TakeLock(ClaimFileOf(tempFile), &fd)) {
    case TLockResult::HeldElsewhere:
        if (held != FLocks.end())
            FLocks.erase(held);
        return false;
    case TLockResult::Taken:
    case TLockResult::NoLock:
        break;
    }
    FLocks[tempFile] = fd;
    return true;
}

void TAutoSaveClaims::Release(const std::string &tempFile)
{
    const auto held = FLocks.find(tempFile);
    if (held == FLocks.end())
        return;
    if (held->second >= 0) {
        // Removed while still locked: no other program takes a lock on a
        // file that is about to lose its name.
        ::unlink(ClaimFileOf(tempFile).c_str());
        ::close(held->second);
    }
    FLocks.erase(held);
}

bool TAutoSaveClaims::Holds(const std::string &tempFile) const { return FLocks.count(tempFile) > 0; }
