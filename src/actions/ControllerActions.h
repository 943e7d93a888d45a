#pragma once
// Controller events (control changes, program changes, pressure, pitch
// bend) inside parts with undo.  A controller record (kind 5) names its
// track and part and keeps TCtrlMsg change records with part-relative
// ticks: kind 1 inserted, 2 deleted, 3 changed (first pair the values
// before, second pair the values set).

#include "actions/ActionCodes.h"
#include "song/TCtrlMsg.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TTapeSong;
class TPart;
class TPartClip;
struct ResolvedInstrument;

enum TCtrlChangeKind : uint8_t { ccInserted = 1, ccDeleted = 2, ccChanged = 3 };
constexpr uint8_t ControlChangeStatus = 0xB0;
// The controller view kind whose list edits delete a range first.
constexpr int RangeDeleteViewKind = 9;

// The data1 filter of a change record: its data1 for control changes, any
// (-1) for other statuses.
int ControllerData1Filter(const TCtrlMsg &change);

// A new event (status, data1, data2) at the record's tick, at its recorded
// place among the tick's messages, unless an event of the status (and
// data1, unless the filter is -1) is there already.  True when inserted.
bool SongInsertController(TTapeSong &song, TPart &part, const TCtrlMsg &change, int data1Filter);
// Puts a removed event back at its tick and recorded place, also beside
// another event of its status: it stood there before.
void SongRestoreController(TTapeSong &song, TPart &part, const TCtrlMsg &change);
// Removes the event of the record's status and values at its tick, else
// the first of its status (and data1 unless -1) there; false when none is
// there.  The change record learns the event's values and place.
bool SongDeleteController(TTapeSong &song, TPart &part, TCtrlMsg &change, int data1Filter);
// With send: the value goes out on the track's channel and is stored in
// the control change at the tick.  Without: the event carrying the record's
// second pair (255: its status and data1) takes the first pair, and the
// record's pairs are exchanged.
bool SongSetControllerValue(TTapeSong &song, int trackNr, TPart &part, bool send, uint8_t &value, TCtrlMsg &change);
// With a change record (tick absolute, 255 bytes matching any value) the
// event carrying its second pair takes its first pair; without one, the
// event of the status at the tick exchanges its values with data1 and
// value (true).  The result is sent on the track's channel.
bool SongPreviewControllerEvent(TTapeSong &song, int trackNr, const TCtrlMsg *change, uint8_t &value, uint8_t &data1,
                                uint8_t status, int32_t absoluteTick);
void SongSetTrackVolumeAt(TTapeSong &song, int trackNr, const TCtrlMsg &change, uint8_t value);

// ---- actions; nullptr when the part is not in the track
std::unique_ptr<TUndoBasisObject> DoControllerListEdit(TTapeSong &song, int viewKind, int operation,
                                                       const std::vector<TCtrlMsg> &changes, bool exchange, TPart *part,
                                                       int trackNr);
std::unique_ptr<TUndoNotenObject> DoControllersDelete(TTapeSong &song, const std::vector<TCtrlMsg> &changes,
                                                      bool matchData1, TPart *part, int trackNr);
// The event at the part tick with the status and filters (-1 any) takes
// the new value, which is sent; the record joins the step when it changed.
void DoControllerInsertAndSend(TUndoBasisObject &step, TTapeSong &song, int trackNr, uint8_t newValue, int data2Filter,
                               int data1Filter, uint8_t status, int32_t tick, int partIndex, TPart *part);
// The value the track starts with: its first event of the controller takes
// the value; without one, a new event goes to the start of the track's
// first part.  The records join the step; false when the track has no part.
bool DoTrackStartControllerSet(TUndoBasisObject &step, TTapeSong &song, int trackNr, uint8_t controller,
                               uint8_t value);
// The part's events with start <= PartStart + tick <= start + length.
std::unique_ptr<TUndoNotenObject> DoPartControllersDeleteRange(TTapeSong &song, int trackNr, TPart *part,
                                                               int32_t length, int32_t start);
// The clip's controllers at the absolute target tick; one of a kind (and
// number) the part already holds at its tick is left out.
void PasteClipControllers(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t targetTick,
                          const TPartClip &clip, TPart &part);

// The program change of the track's first part (the last one within the
// first whole note) takes the instrument's program, and the bank selects
// before it are replaced by the instrument's bank; one record (kind 5)
// joins the step.  Nothing for a track without parts or without a program
// change there.
void DoSetTrackInstrumentEvents(TUndoBasisObject &step, TTapeSong &song, int trackNr,
                                const ResolvedInstrument &instrument);

// The applier of kind 5.
uint32_t UndoApplyControllers(TTapeSong &song, TUndoBasisObject &record, bool undo);
