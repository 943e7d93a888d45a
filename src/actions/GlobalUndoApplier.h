#pragma once
// The applier of kind-1 records: the song-wide lists.

#include <cstdint>

class TTapeSong;
class TUndoBasisObject;

// Applies a kind-1 record in the direction given (undo true, redo false)
// and returns the refresh flags; rfNothing for an action it does not know.
uint32_t ApplyGlobalUndoRecord(TTapeSong &song, TUndoBasisObject &record, bool undo);
