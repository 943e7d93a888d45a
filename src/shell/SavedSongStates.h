#pragma once
// What each open song's file holds, so that undoing every edit since the
// file was read or written leaves the song without unsaved changes (and
// closing it asks nothing).  A song counts as unchanged only when the file
// it would save now is the one it was read from or saved as, byte for byte
// by a 64-bit hash: an edit that made no undo step (a track renamed) keeps
// it changed, however many steps are undone.

#include <cstdint>
#include <unordered_map>

class TTapeSong;

// The hash of the bytes a save of the song would write, made without
// holding them (FNV-1a, 64 bits).
uint64_t SongContentHash(TTapeSong& song);

class TSavedSongStates {
public:
    // The song as it is now is what its file holds.
    void Remember(TTapeSong& song);
    void Forget(const TTapeSong& song) { FStates.erase(&song); }
    // After an undo or redo: a song back at its file's content has no
    // unsaved changes any more.  Only where the undo stacks stand as they
    // did at the save is the content hashed.
    void ClearChangesWhenAsSaved(TTapeSong& song) const;

private:
    struct TState {
        uint64_t Hash = 0;
        const void* NewestStep = nullptr; // compared, never followed
    };
    static const void* NewestStep(const TTapeSong& song);
    std::unordered_map<const TTapeSong*, TState> FStates;
};
