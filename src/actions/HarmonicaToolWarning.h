#pragma once
// The warning of the accordion labelling tool: whether the tracks the
// labels would go to already hold events in the chosen range.

#include <cstdint>

class TScoreData;
class TTapeSong;

struct THarmonicaToolRange {
    int SearchTrack = -1;  // target tracks are searched from this track number on
    int TrebleChannel = 0; // MIDI channels (0-15) of the layout's two sides
    int BassChannel = 0;
    bool WholeTrack = false; // else the current section
    int32_t FirstBar = 0;    // the current section, counted from 0
    int32_t LastBar = 0;
};

enum class THarmonicaWarning {
    NotApplicable, // no search track
    EventsPresent,
    RangeEmpty,
};

// The treble and bass targets are the first tracks from the search track
// up to 64 on the two channels.  The range is the section, or the layout's
// bars for the whole track: from the start of its first bar to the start of
// the bar after its last.
THarmonicaWarning HarmonicaToolWarning(const TTapeSong &song, const TScoreData &layout,
                                       const THarmonicaToolRange &range);
