#pragma once
// Whether a song is still as it was when the fingerprint was taken: what a
// save would write (its hash), and no undo step pushed since.  Content equal
// again after an edit and its undo is not the same song to a view: the undo
// built new events where the view held the old ones.  The layout the score
// view is to show counts too.

#include <cstdint>

class TTapeSong;

class TSongFingerprint {
public:
    void Take(TTapeSong& song);
    bool Matches(TTapeSong& song) const;

private:
    const TTapeSong* FSong = nullptr; // compared, never followed
    uint64_t FSteps = 0;
    uint64_t FHash = 0;
    int32_t FLayoutIndex = 0;
};
