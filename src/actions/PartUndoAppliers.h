#pragma once
// Undo appliers of part records (kind 3) and track records (kind 2).  Parts
// are found again by their start tick in the info's track; an info whose
// part is gone is passed over.

#include "actions/UndoCycle.h"

// Kind 3: the record's own infos by its action, then its records from the
// last to the first.  0x800; 0x85E with infos of its own; 0x4E more with
// records inside.
uint32_t UndoApplyParts(TTapeSong &song, TUndoBasisObject &record, bool undo);
// Kind 2: 0xC68 for actions 1, 4 and 6, else 0xC28.
uint32_t UndoApplyTracks(TTapeSong &song, TUndoBasisObject &record, bool undo);
