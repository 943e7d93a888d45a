/*
 * Tells whether a song is unchanged since Take by its address, pushed undo steps, layout index and
 * content hash. Matches computes the hash last, after the cheap comparisons have passed.
 */
#include "shell/TSongFingerprint.h"

#include "shell/SavedSongStates.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

namespace {

uint64_t StepsPushed(const TTapeSong& song) { return song.Undo ? song.Undo->StepsPushed : 0; }

} // namespace

void TSongFingerprint::Take(TTapeSong& song)
{
    FSong = &song;
    FSteps = StepsPushed(song);
    FLayoutIndex = song.ViewState.ArrangeIndex1;
    FHash = SongContentHash(song);
}

bool TSongFingerprint::Matches(TTapeSong& song) const
{
    return FSong == &song && FSteps == StepsPushed(song) && song.ViewState.ArrangeIndex1 == FLayoutIndex &&
           SongContentHash(song) == FHash;
}
