#pragma once
// The edit menu's bar commands on the chord sheet, once the band window's
// dialog has given the bars: each change is one undo step.

#include "actions/UndoCycle.h"

#include <cstdint>
#include <memory>

class TBandClip;
class TTapeSong;

enum class TBandBarOperation { Insert, Delete, Cut, Copy, Paste };

struct TBandBarOutcome {
    std::unique_ptr<TUndoBasisObject> Step; // none for a copy or a refusal
    bool WrongResolution = false;           // a paste from a song of another resolution
};

// firstBar is 1-based; count is the number of bars, for a paste the number
// of repetitions.  Cut copies the bars into the clipboard, then deletes
// them.  The chord-sheet score's symbols follow every change.
TBandBarOutcome RunBandBarOperation(TTapeSong &song, TBandBarOperation operation, int32_t firstBar, int32_t count,
                                    TBandClip &clip);
