#pragma once
// Quantising the notes of a recording before they join the part.  The
// caller (recording) reads the options from the program settings.

#include "song/TTapeSong.h"

struct TQuantizeOptions {
    bool CloseGaps = true;      // close gaps to any next note
    bool Staccato = false;      // mark short notes made long as staccato
    int32_t FineLengthGrid = 1; // 0: lengths by quarters
    bool QuantizeLengths = false;
    bool AutoTriplets = false;
    int32_t Grid = 0; // 0 eighths, 1 sixteenths, 2 eighth triplets, other quarters
};

// The gap left before a following note; tuned for 96 ticks per quarter.
constexpr int32_t QuantizeGap = 6;

// Rebuilds the list (ticks relative to the part) quantised.
void QuantizeRecordedNotes(TTapeSong &song, const TPart &part, TNoteCounterColl &notes,
                           const TQuantizeOptions &options);
// The same result with every placed note inserted into the list as it is
// placed: slower, the plain form the fast one is checked against.
void QuantizeRecordedNotesByInserts(TTapeSong &song, const TPart &part, TNoteCounterColl &notes,
                                    const TQuantizeOptions &options);
