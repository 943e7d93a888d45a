/*
 * Searches a folder tree for files matching a wildcard, in the calling thread or on TFileScan's
 * worker. While it runs, the worker shares the atomic cancel flag and counter; at the end it moves
 * its list into FResults under the lock and sets FFinished last, which TakeResults waits to see.
 * Start, TakeResults and the destructor may each join the thread, so they belong to one owning
 * thread.
 */
#include "shell/FileScan.h"

#include "base/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

} // namespace

std::string ScanMaskPart(const std::string& mask) { return mask.substr(0, mask.find('.')); }

std::vector<std::string> ScanFolderForFiles(const std::string& folder, const std::string& mask,
                                            const std::string& extension, const std::atomic<bool>& cancel,
                                            std::atomic<int>& count)
{
    std::vector<std::string> found;
    const std::string pattern = Lower(mask + extension);
    std::error_code ec;
    fs::recursive_directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return found;
    for (const fs::recursive_directory_iterator end; it != end && !cancel; it.increment(ec)) {
        if (ec) {
            // An entry that vanished or cannot be read: go on with the next.
            ec.clear();
            continue;
        }
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            // The loop's increment enters a folder unless recursion is switched off before it.
            if (name.empty() || name.front() == '.' || it->is_symlink(typeError))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(typeError) || !MatchesWildcard(Lower(name), pattern))
            continue;
        found.push_back(it->path().string());
        ++count;
    }
    std::sort(found.begin(), found.end());
    return found;
}

TFileScan::~TFileScan()
{
    // Destroying a std::thread that is still joinable ends the program, hence the join; cancelling
    // first keeps the wait short.
    FCancel = true;
    Join();
}

void TFileScan::Join()
{
    if (FThread.joinable())
        FThread.join();
}

void TFileScan::Start(const std::string& folder, const std::string& mask, const std::string& extension)
{
    // The flag stays set until the old worker has been joined; cleared earlier, it would let that
    // scan run on. After the join no worker touches the members, so they can be reset.
    FCancel = true;
    Join();
    FCancel = false;
    FFinished = false;
    FCount = 0;
    {
        std::lock_guard lock(FLock);
        FResults.clear();
    }
    FThread = std::thread([this, folder, mask, extension] {
        std::vector<std::string> found = ScanFolderForFiles(folder, mask, extension, FCancel, FCount);
        {
            std::lock_guard lock(FLock);
            FResults = std::move(found);
        }
        FFinished = true;
    });
}

std::vector<std::string> TFileScan::TakeResults()
{
    if (!FFinished)
        return {};
    Join();
    std::lock_guard lock(FLock);
    // Moved out, so a second call returns an empty list.
    return std::move(FResults);
}
