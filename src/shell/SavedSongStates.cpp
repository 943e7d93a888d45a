/*
 * Tells whether a song again matches its file by comparing a hash of what a save would write with
 * the one remembered. The newest undo step is compared first, which spares writing out the whole
 * song when the undo stack already differs.
 */
#include "shell/SavedSongStates.h"

#include "base/QorStream.h"
#include "base/TFileHeader.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongFileNames.h"

namespace {

constexpr uint64_t FnvOffset = 14695981039346656037ull;
constexpr uint64_t FnvPrime = 1099511628211ull;
constexpr std::size_t HashPieceBytes = std::size_t(256) << 10;

} // namespace

uint64_t SongContentHash(TTapeSong& song)
{
    uint64_t hash = FnvOffset;
    TWriter writer(SongFileFormatVersion);
    // The sink folds each piece into the hash and drops it; the product wraps modulo 2^64, as
    // FNV-1a expects. The hash is complete only after Finish.
    writer.SetSink(
        [&hash](const uint8_t* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i)
                hash = (hash ^ data[i]) * FnvPrime;
        },
        HashPieceBytes);
    // Writing leaves the song's own format as it was: only a save changes it.
    const int32_t sourceFormat = song.SourceFormat;
    TFileHeader(SongFileKind, SongFileFormatVersion).WriteTo(writer);
    WriteToStream(song, writer);
    writer.Finish();
    song.SourceFormat = sourceFormat;
    return hash;
}

// A song without an undo container and one with an empty list both give null, so they compare
// equal.
const void* TSavedSongStates::NewestStep(const TTapeSong& song)
{
    return !song.Undo || song.Undo->UndoList.Empty() ? nullptr : song.Undo->UndoList.First();
}

void TSavedSongStates::Remember(TTapeSong& song) { FStates[&song] = {SongContentHash(song), NewestStep(song)}; }

void TSavedSongStates::ClearChangesWhenAsSaved(TTapeSong& song) const
{
    const auto state = FStates.find(&song);
    if (state == FStates.end() || state->second.NewestStep != NewestStep(song))
        return;
    if (SongContentHash(song) != state->second.Hash)
        return;
    song.Modified = false;
    song.AutoSaved = false;
}
