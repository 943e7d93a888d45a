#include "shell/CrashRecovery.h"

#include "base/FileUtils.h"
#include "base/RecentFiles.h"
#include "songfiles/SongFile.h"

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
        // A song that has a file of its own is dated by it, as the user
        // knows it; one never saved by its auto-save copy.
        std::string date = FileModificationText(name);
        if (date.empty())
            date = FileModificationText(file.Path);
        songs.push_back({file.Path, name, date + "%" + name});
    }
    return songs;
}
