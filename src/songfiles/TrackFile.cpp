/*
 * Stores one track of a song in a file of its own and loads such a file over a track of a song.
 * Loading returns false and leaves the song alone when the number, header or kind does not fit.
 */
#include "songfiles/SongFile.h"

#include "base/QorErrors.h"
#include "song/TTapeSong.h"

void SaveTrackFile(const std::string &path, const TTapeSong &song, int trackNr)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!track)
        throw ERangeError("no track of that number");
    WriteFileAtomically(path, WriteTrackFileBytes(*track, TrackFileFormatVersion));
}

bool LoadTrackFile(const std::string &path, TTapeSong &song, int trackNr)
{
    if (!TTapeSong::ValidTrack(trackNr))
        return false;
    const TBytes data = ReadWholeFile(path);
    TReader reader(data);
    if (!IsFileHeaderAt(reader))
        return false;
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    if (header.Kind != TrackFileKind)
        return false;
    header.MakeCurrent(reader);
    auto track = TTrackHeader::CreateFromReader(reader, false);
    // The place decides the number, not the file: a track loaded as number 3 goes to TrackList[2]
    // and is numbered 3.
    track->TrackNr = uint8_t(trackNr);
    track->Selected = true;
    song.TrackList[std::size_t(trackNr - 1)] = std::move(track);
    song.Modified = true;
    return true;
}
