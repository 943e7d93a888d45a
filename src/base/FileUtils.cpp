/*
 * Matches names against wildcards, walks folder trees, cuts up paths and queries folder state
 * through POSIX calls. A folder search lower-cases the mask once, then passes one result list and
 * one set of visited folders down a recursive scan. The path cutters work on the text alone and do
 * not ask the disk. The MIDI port functions share one installed callback, which is called anew for
 * every query, so nothing is cached.
 */
#include "base/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>
#include <utility>

namespace {

TMidiOutPortLister GMidiOutPorts;

// Changes only ASCII letters, so the bytes of multi-byte UTF-8 characters stay intact; accented
// letters still match by exact case.
std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

using TDirId = std::pair<dev_t, ino_t>;

// The folder must already end in '/', because entry names are appended to it directly.
void Scan(std::vector<TFoundFile> &list, const std::string &folder, const std::string &mask, bool recursive,
          bool listFolders, bool allFolders, std::set<TDirId> &visited)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Device and inode identify a folder whatever path led to it. As stat follows symbolic links,
    // a link back to a parent would otherwise recurse without end.
    if (!visited.insert({st.st_dev, st.st_ino}).second)
        return;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    // Collecting the names first lets the directory be closed before descending, so a deep tree
    // does not hold one open handle per level.
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const std::string path = folder + name;
        struct stat est {};
        // Dangling links and entries deleted since the listing fail here and are passed over.
        if (::stat(path.c_str(), &est) != 0)
            continue;
        if (S_ISDIR(est.st_mode)) {
            if (listFolders && (allFolders || MatchesWildcard(Lower(name), mask)))
                list.push_back({path, true});
            if (recursive)
                Scan(list, path + "/", mask, recursive, listFolders, allFolders, visited);
        } else if (MatchesWildcard(Lower(name), mask)) {
            list.push_back({path, false});
        }
    }
}

} // namespace

bool MatchesWildcard(std::string_view name, std::string_view mask)
{
    // Iterative matcher with one backtrack point: linear in practice, and
    // no recursion depth to exhaust on long masks.
    std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            // Lets the last '*' swallow one more character and retries the mask after it. With
            // "abcb" and "*b", the 'b' at 1 matches first, but "cb" is left over, so the star
            // grows until the final 'b' fits.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

void FindFilesInFolder(std::vector<TFoundFile> &list, const std::string &folder, std::string_view mask,
                       bool recursive, bool listFolders, bool allFolders)
{
    std::set<TDirId> visited;
    const std::string base = (folder.empty() || folder.back() == '/') ? folder : folder + "/";
    Scan(list, base, Lower(mask), recursive, listFolders, allFolders, visited);
}

bool IsDirectory(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string StripFileExt(std::string_view name)
{
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    // "a.b/c" stays whole because its dot lies before the slash; "x.tar.gz" becomes "x.tar".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string NameAfterLastBackslash(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string SplitPathAtLastBackslash(std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    std::string name = path.substr(slash + 1);
    path.erase(slash);
    return name;
}

int GetDriveState(const std::string &folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR || errno == ENOMEDIUM || errno == EIO) ? 1 : 2;
    if (!S_ISDIR(st.st_mode))
        return 1;
    // Listing a folder needs read permission, reaching its entries needs search permission, so
    // both are required for 0.
    return ::access(folder.c_str(), R_OK | X_OK) == 0 ? 0 : 2;
}

bool PointMovedBeyond(int tolerance, int x, int y, int startX, int startY)
{
    // Widening to 64 bits keeps the difference of extreme coordinates from overflowing. With
    // tolerance 4 and start 10, 14 is still near and 15 is beyond.
    const auto far = [&](int a, int b) { return (int64_t(a) - b > tolerance) || (int64_t(b) - a > tolerance); };
    return far(x, startX) || far(y, startY);
}

void SetMidiOutPortLister(TMidiOutPortLister lister)
{
    GMidiOutPorts = std::move(lister);
}

std::vector<TMidiOutPortInfo> GetMidiOutPorts()
{
    // Calling an empty std::function would throw, so a missing lister yields an empty list.
    return GMidiOutPorts ? GMidiOutPorts() : std::vector<TMidiOutPortInfo>{};
}

int GetMidiOutPortCount()
{
    return int(GetMidiOutPorts().size());
}
