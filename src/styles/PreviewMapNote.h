#pragma once
// How the style preview follows its two chords: a pattern key becomes the
// chord's tone, and a chord instrument's voicing note brings the rest of
// the chord along.

#include "styles/TPattern.h"

#include <array>
#include <cstdint>

struct ChordRecord;

// Generator kinds of a style instrument that follow the chord.
constexpr int GenKindBass = 2;
constexpr int GenKindChord = 4;

struct TMappedNote {
    int Key = 0;
    // Added keys of a voicing note; 0 = none.
    std::array<int, 4> Added{};
};

TMappedNote PreviewMapNote(int key, int kind, const ChordRecord &current, const ChordRecord &next, uint16_t flags);
