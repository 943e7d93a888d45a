#include "shell/BandSheetHooks.h"

#include "song/TUndoContainer.h"

std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong&, int)> TransposeBandChordSheet;
