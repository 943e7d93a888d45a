#pragma once
// Part actions over tick ranges and the whole song: splitting at a tick,
// removing the parts of a range, shifting and moving parts in time, moving
// content inside a part, fitting single parts to a new bar grid, renaming
// and transposing parts, and the part records of a time insertion.

#include "actions/PartActions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPulledTicks;

// ---- primitives (each marks the song modified; a part that is not in
// its track is left alone)
// First bar += bars, loop-end bar reset, start and end += ticks.
void SongShiftPart(TTapeSong &song, int trackNr, int32_t bars, TPart &part, int32_t ticks);
// To the bar (first bar + bars + 1) of the track trackNr + trackDelta; the
// end is the start plus the old length rounded up to a bar start, minus 1.
void SongMovePart(TTapeSong &song, int trackNr, int trackDelta, TPart &part, int32_t bars);
// A deep copy moved by the bars into the track trackNr + trackDelta; none
// when the part is not in its track.
TPart *SongCopyPartToTrack(TTapeSong &song, int trackNr, int trackDelta, const TPart &part, int32_t bars);
void SongSetPartBarRange(TTapeSong &song, int trackNr, TPart &part, int32_t barCount, int32_t firstBar);
// Entries of the part's event lists at or after the absolute tick move on
// by delta.
void SongShiftPartContent(TTapeSong &song, int trackNr, TPart &part, int32_t delta, int32_t absoluteTick);
// Entries after the absolute tick move back by delta, not below 0.
void SongPullPartContent(TTapeSong &song, int trackNr, TPart &part, int32_t delta, int32_t absoluteTick);
// Before that pull, the ticks of the entries it moves out of reach of the
// shift that undoes it; after the shift, those ticks given back.
void SavePulledPartContent(TPart &part, int32_t delta, int32_t absoluteTick, TPulledTicks &pulled);
void RestorePulledPartContent(TTapeSong &song, int trackNr, TPart &part, const TPulledTicks &pulled);
void SongRenamePart(TTapeSong &song, TPart &part, const std::string &name);
// The track becomes a free slot.
void SongResetTrack(TTapeSong &song, int trackNr);

// ---- actions
void DoTrackPartsSplitAt(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t tick);
void DoAllTracksPartsSplitAt(TUndoBasisObject &step, TTapeSong &song, int32_t tick);
// The parts of the selection split at the tick; a step without records
// when nothing is selected.
std::unique_ptr<TUndoBasisObject> DoSelectedPartsSplit(TTapeSong &song, int32_t tick);
// Parts with start >= startTick and end < endTick go into one record.
void DoTrackPartsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t endTick, int32_t startTick);
void DoAllTracksPartsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int32_t startTick, int32_t endTick);
// Parts starting after fromTick move by the ticks and bars.
void DoTrackPartsShift(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t ticks, int32_t bars,
                       int32_t fromTick);
void DoAllTracksPartsShift(TUndoBasisObject &step, TTapeSong &song, int32_t fromTick, int32_t ticks, int32_t bars);
// 1 when joined, 0 when an index lies outside the track's parts.
int DoPartJoinNext(TUndoBasisObject &step, TTapeSong &song, int trackNr, int followingIndex, int index);
// Parts after the tick move by the bars; a part holding the tick grows by
// them and its content from the tick moves on by count.  nullptr when no
// part was touched.  Meant for after the meter list has taken the bars.
std::unique_ptr<TUndoPartObject> DoSongPartsTimeShift(TTapeSong &song, int32_t tick, int32_t count, int32_t bars);
// Every track holding exactly one part: the part fits the bars around it
// again, its events keeping their song positions; the records go to the
// front of the step.
void DoFitSinglePartsToBars(TUndoBasisObject &step, TTapeSong &song);
// Every part whose first bar and bar count no longer match its ticks (the
// meter list changed under it) takes those of its ticks; the ticks stay.
// The records go to the front of the step.
void DoRenumberPartBars(TUndoBasisObject &step, TTapeSong &song);
std::unique_ptr<TUndoBasisObject> DoPartsRename(TTapeSong &song, const std::vector<TPart *> &parts,
                                                const std::string &name);

// Space of length ticks at the tick for the bars starting at bar: the
// part grows when its content would no longer fit (record action 8) and
// its content from the tick moves later (action 13), both in a container
// appended to the step.  False, with the step as it was, when the track
// has no room after the part.
bool DoPartInsertSpace(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t tick, int32_t bars,
                       int32_t bar, TPart &part);
// Bars of one track: parts after the tick move, the part holding it grows
// and its content from the tick moves on.
void DoTrackBarsInsert(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t tick,
                       int32_t bars);
// The part's events of [start, start + length): notes, controllers and
// sysex, and unless soundingOnly its symbols, strings and lyrics; with
// closeGap the later content moves back (action 14).
void DoPartRangeContentDelete(TUndoBasisObject &step, TTapeSong &song, int trackNr, bool closeGap, bool soundingOnly,
                              int32_t length, int32_t start, TPart &part);
// The same after the notes crossing the range ends were split there.
void DoPartRangeClear(TUndoBasisObject &step, TTapeSong &song, int trackNr, bool closeGap, bool soundingOnly,
                      int32_t length, int32_t start, TPart &part);
// A range of one track: within one part its content goes (with cut the
// part loses the bars when closing the gap); across parts the parts are
// split at the ends and those inside removed, and with cut the later
// parts move back.
void DoTrackRangeDelete(TUndoBasisObject &step, TTapeSong &song, int trackNr, bool closeGap, bool cut, int32_t length,
                        int32_t start, int32_t bars);
