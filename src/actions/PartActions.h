#pragma once
// Part primitives and the part actions that note edits need: inserting,
// removing, splitting, joining and resizing parts, a new part in a track,
// and a part made or lengthened for a bar.  Each primitive marks the song
// modified; part records are kind 3 (TUndoPartObject).

#include "song/TTapeSong.h"

#include <cstdint>
#include <memory>
#include <string>

// Actions of part records.
enum TPartRecordAction : uint8_t {
    prContainer = 0,
    prCreated = 1,
    prRemoved = 2,
    prMoved = 3,
    prShifted = 4,
    prTrackCopy = 5,
    prRenamed = 6,
    prLengthened = 8,
    prShortened = 9,
    prTransposed = 10,
    prJoined = 11,
    prSplit = 12,
    prContentLater = 13,
    prRangeRemoved = 14,
    prBarRangeReset = 15,
};

// A part info whose Spare holds this carries the ticks the part takes next
// instead of bars to recompute them from: a record made while the meter
// list changes within the same step is applied before the meter records
// on redo and after them on undo, so bars would name the wrong ticks; and
// after a meter change a part's end need not lie where its bars end.
constexpr uint8_t PartInfoExplicitTicks = 1;

// Inserts after every part starting at or before it; returns the part.
TPart *SongInsertPart(TTapeSong &song, int trackNr, std::unique_ptr<TPart> part);
// Takes the part out of its track without freeing it; none when it is not there.
std::unique_ptr<TPart> SongRemovePartFromTrack(TTapeSong &song, int trackNr, TPart *part);
// Splits at the bar line nearest the tick; the new part follows the first
// piece.  None when that bar line is the part's start or lies after its end.
TPart *SongSplitPart(TTapeSong &song, int trackNr, TPart &part, const std::string &name, int32_t tick);
// The following part's events join the part, which takes its end; the
// following part is freed.
void SongJoinParts(TTapeSong &song, int trackNr, TPart &part, TPart &following,
                   TTapeSong::TJoinNotes notes = TTapeSong::TJoinNotes::Repaired);
// Joins the following part into the part.  The step keeps copies of both
// and then the joined part, so undo gives the two back exactly as they
// were: a split on undo would put the boundary on the bar line nearest it,
// and a part that a meter change left off the bar grid would come back
// with other bounds.
void DoPartsJoinRecorded(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, TPart &following);
void SongResizePart(TTapeSong &song, TPart &part, int32_t bars);
void SongShrinkPart(TTapeSong &song, TPart &part, int32_t bars);

// A new part; a free track slot is set up first (its header saved).
TPart *DoNewPartInTrack(TUndoBasisObject &step, TTapeSong &song, int32_t startTick, const std::string &name,
                        int32_t barCount, int32_t firstBar, int trackNr, int32_t endTick);
void DoPartResize(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t bars, TPart &part);
// The name of a part the user makes; it is stored in the song as it is,
// whatever the interface language.
inline constexpr const char* NewPartName = "New";
// The part holding the bar's start; otherwise the last part before it
// lengthened, or a new part "New" between the lower and the upper bar.
// A made step is handed out in step.
TPart *DoEnsurePartAtBar(std::unique_ptr<TUndoBasisObject> &step, TTapeSong &song, int trackNr, int32_t upperBar,
                         int32_t lowerBar, int32_t bar);

// The part of the track starting at the tick, none when there is none.
TPart *PartStartingAt(const TTapeSong &song, int trackNr, int32_t tick, int *index = nullptr);
// The bar line nearest the tick: where a split at the tick divides a part.
int32_t PartSplitTick(const TTapeSong &song, int32_t tick);
// The end tick of a part of the bars: one tick before the bar after them.
int32_t PartEndForBars(const TTapeSong &song, int32_t firstBar, int32_t barCount);
