/*
 * Answers the file-name questions of song files through the general file-kind helpers.
 */
#include "songfiles/SongFileNames.h"

#include "base/FileKinds.h"

static_assert(SongFileKind == fkSong);

bool HasSongFileExt(std::string_view path)
{
    return NameHasKindExt(path, fkSong);
}

std::string_view SongFileNamePart(std::string_view path)
{
    return FileNamePart(path);
}
