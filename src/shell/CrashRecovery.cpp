#include "shell/CrashRecovery.h"

#include "base/FileUtils.h"
#include "base/RecentFiles.h"
#include "songfiles/SongFile.h"

#include <filesystem>
#include <system_error>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The identity files are made with: the user's, or the one a caller took
// (setfsuid) for its file access.
uid_t FileOwnerId() { return uid_t(::setfsuid(uid_t(-1))); }

// A folder of the user's own that nobody else can enter or change: the
// temporary folder is everybody's, and a folder or link someone else put
// there under this name must not receive the user's songs.
bool IsPrivateFolder(const std::string &path, bool make)
{
    if (make)
        ::mkdir(path.c_str(), 0700);
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == FileOwnerId() &&
           (st.st_mode & 077) == 0;
}

} // namespace

std::vector<TRecoverableSong> ListRecoverableSongs(const std::string& folder)
{
    std::vector<TRecoverableSong> songs;
    if (folder.empty() || !IsDirectory(folder))
        return songs;
    std::vector<TFoundFile> files;
    FindFilesInFolder(files, folder, "temp*.tsn", false, false, false);
    for (const TFoundFile& file : files) {
        const std::string name = SongFileStoredName(file.Path);
        if (name.empty())
            continue;
        // Dated by the copy, the work that is offered back: the song's own
        // file may be days older than the changes the copy holds.
        songs.push_back({file.Path, name, FileModificationText(file.Path) + "%" + name});
    }
    return songs;
}

std::string EmergencyAutoSaveFolder(bool make)
{
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec || temp.empty())
        return {};
    const std::string own = (temp / ("melvado-" + std::to_string(::getuid()))).string();
    const std::string folder = own + "/AutoSave";
    if (!IsPrivateFolder(own, make) || !IsPrivateFolder(folder, make))
        return {};
    return folder + "/";
}
