/*
 * Derives the extension, the name test and the export name from the single file kind fkTrack, so
 * they change together.
 */
#include "sequencer/TrackFileNames.h"

#include "base/FileKinds.h"

std::string TrackFileExt() { return std::string(FileKindExt[fkTrack]); }

bool IsTrackFileName(const std::string& name) { return NameHasKindExt(name, fkTrack); }

std::string TrackExportName(const std::string& songName, int trackNr)
{
    return RemoveShortExtension(FileNamePart(songName)) + "_" + std::to_string(trackNr) + "." + TrackFileExt();
}
