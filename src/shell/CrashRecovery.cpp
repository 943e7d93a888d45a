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
        // Dated by the copy, the work that is offered back: the song's own
        // file may be days older than the changes the copy holds.
        songs.push_back({file.Path, name, FileModificationText(file.Path) + "%" + name});
    }
    return songs;
}
