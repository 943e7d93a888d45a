/*
 * Picture compares the file's present state with the stored entry of that path and either returns
 * the stored image or decodes the file and puts a new entry in front; Trim then drops entries from
 * the back. FUsed has to equal the summed Cost of FEntries, so both change together under FLock.
 * PictureSize uses neither the list nor the lock.
 */
#include "scorelayout/ui/TPictureCache.h"

#include "scorelayout/ui/PictureFiles.h"

#include <sys/stat.h>

namespace {

struct TFileState {
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
};

// Only a regular file has a state worth caching; ReadPictureFile checks
// again on the opened file.
bool RegularFileState(const std::string &path, TFileState &state)
{
    struct stat st {};
    if (IsForeignPicturePath(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    state.Size = st.st_size;
    // Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
    state.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

} // namespace

QImage TPictureCache::Picture(const std::string &path)
{
    // Taken before decoding: if the file is rewritten meanwhile, the entry carries the old state
    // and the next call reads the file again.
    TFileState state;
    if (!RegularFileState(path, state))
        return {};
    {
        std::lock_guard<std::mutex> guard(FLock);
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (it->Path != path)
                continue;
            if (it->FileSize == state.Size && it->ModifiedNs == state.ModifiedNs) {
                // Moves the node to the front without copying it, and the iterator stays valid for
                // the return.
                FEntries.splice(FEntries.begin(), FEntries, it);
                return it->Image;
            }
            FUsed -= Cost(*it);
            FEntries.erase(it);
            break;
        }
    }
    // Decoded outside the lock: another thread may paint meanwhile.
    TEntry entry{path, state.Size, state.ModifiedNs, ReadPictureFile(path)};
    const QImage image = entry.Image;
    std::lock_guard<std::mutex> guard(FLock);
    // Another thread may have stored the same path during the decoding. Removing that entry keeps
    // one entry per path.
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
        if (it->Path == path) {
            FUsed -= Cost(*it);
            FEntries.erase(it);
            break;
        }
    FUsed += Cost(entry);
    FEntries.push_front(std::move(entry));
    Trim();
    return image;
}

bool TPictureCache::PictureSize(const std::string &path, int32_t &width, int32_t &height) const
{
    const auto size = ReadPictureSize(path);
    if (!size)
        return false;
    width = size->width();
    height = size->height();
    return true;
}

// Expects the caller to hold FLock, which is not recursive. With a budget of 100 and costs 60, 30,
// 40 from newest to oldest, only the 40 goes, leaving 90.
void TPictureCache::Trim()
{
    // The newest picture stays even when it alone passes the budget.  The
    // count bounds the entries of files that gave no picture.
    while ((FUsed > FBudget || FEntries.size() > MaxEntries) && FEntries.size() > 1) {
        FUsed -= Cost(FEntries.back());
        FEntries.pop_back();
    }
}

void TPictureCache::Clear()
{
    std::lock_guard<std::mutex> guard(FLock);
    FEntries.clear();
    FUsed = 0;
}

std::size_t TPictureCache::Count() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FEntries.size();
}

int64_t TPictureCache::MemoryUsed() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FUsed;
}

TPictureCache &FreeDrawPictures()
{
    static TPictureCache cache;
    return cache;
}
