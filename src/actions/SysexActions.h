#pragma once
// System-exclusive events of parts and of the song with undo.  A sysex
// record (kind 12) names its track and part (-1 and -1 for the song's own
// list) and keeps TUndoSysexMsg items: the event's index in its list and a
// copy of it.

#include "actions/ActionCodes.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>

class TTapeSong;
class TPart;
class TPartClip;
class TSysexCounterColl;

enum TSysexRecordAction : uint8_t { saInserted = 1, saDeleted = 2, saExchanged = 3 };
constexpr int SongSysexTrack = -1;

// The part's list, or the song's when there is no part.
TSysexCounterColl &SysexListOf(TTapeSong &song, TPart *part);

// A fresh copy of the event at its tick: at the index when that keeps the
// list in tick order, else after the events already at the tick.  Returns
// the index it took.
int SongInsertSysex(TTapeSong &song, TPart *part, const TSysexCounter &event, int32_t index = -1);
// Removes the event at its tick whose message equals the event's (the one
// at the index first); returns the index it had, -1 when none matched.
int SongDeleteSysex(TTapeSong &song, TPart *part, const TSysexCounter &event, int32_t index = -1);
// The list item at the index and the event change places; nothing when the
// index is outside the list or the event's tick would break the tick order.
// True when exchanged.
bool SongSwapSysex(TTapeSong &song, TPart *part, std::unique_ptr<TSysexCounter> &event, int32_t index);

// Operations 1 insert, 2 delete, 3 change (the event takes the place of the
// list's event at the index), 4 replace; nullptr for other operations, a
// part that is not in the track, or an exchange that cannot be made.
std::unique_ptr<TUndoBasisObject> DoPartSysexEdit(TTapeSong &song, int operation, int32_t index,
                                                  const TSysexCounter &event, TPart *part, int trackNr);
// The part's events with start <= PartStart + tick < start + length.
std::unique_ptr<TUndoNotenObject> DoPartSysexDeleteRange(TTapeSong &song, int trackNr, TPart *part, int32_t length,
                                                         int32_t start);
void PasteClipSysex(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t targetTick, const TPartClip &clip,
                    TPart &part);

// The applier of kind 12.
uint32_t UndoApplySysex(TTapeSong &song, TUndoBasisObject &record, bool undo);
