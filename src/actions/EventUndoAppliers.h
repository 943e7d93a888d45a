#pragma once
// Undo appliers of the event lists of parts: notes (kind 4), part strings
// (6), part lyrics (7), part score symbols (8) and part meta events (9),
// and the score applier (kind 11) with its container walk and its symbol
// and line-text records (action 4).  Each record names a track and the
// index of a part in it; a part that is no longer there skips the record.

#include "actions/UndoCycle.h"

constexpr uint32_t NotesRefresh = 0x4E;
constexpr uint32_t PartEventsRefresh = 0xC4E;
constexpr uint32_t PartMetaRefresh = rfSelectionList;

uint32_t UndoApplyNotes(TTapeSong &song, TUndoBasisObject &record, bool undo);
uint32_t UndoApplyPartStrings(TTapeSong &song, TUndoBasisObject &record, bool undo);
uint32_t UndoApplyPartLyrics(TTapeSong &song, TUndoBasisObject &record, bool undo);
uint32_t UndoApplyPartSymbols(TTapeSong &song, TUndoBasisObject &record, bool undo);
uint32_t UndoApplyPartMeta(TTapeSong &song, TUndoBasisObject &record, bool undo);

// Kind 11.  A record holding records applies them from the last to the
// first and returns the flags of the one applied last; a leaf record is
// applied itself.  Symbol and line-text records (action 4) carry the
// sub-action in Value, the layout's register index in Value3 and the print
// track in TrackNr (-1: the layout's global symbols); part symbol records
// (kind 8) inside a score container go to UndoApplyPartSymbols by their
// sub-action, in the direction asked for.
uint32_t ApplyScoreUndoStep(TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &registerIndex);

// Sets the appliers of kinds 2, 3, 4, 6, 7, 8, 9 and 11.
void RegisterEventUndoAppliers(TUndoAppliers &appliers);
