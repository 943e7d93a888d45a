#pragma once
// Time inserted into and removed from the song-wide lists.  In bar mode the
// position is a bar: the meter list follows and, when the time is a whole
// number of bars, the keys and every score layout (global symbols, bar
// fields, print-track lists) follow too.  In tick mode the position is a
// tick and only the tempo map, chords, lyrics and meta texts move.  Each
// list is walked once.

#include <cstdint>

class TPulledTicks;
class TTapeSong;

enum class TTimeMode { Bars, Ticks };

// Entries at or after the position's tick move on by count.  In bar mode
// a meter field standing at the bar moves too when its meter differs from
// meter.
void SongInsertTime(TTapeSong &song, int32_t position, int32_t count, TTimeMode mode, uint16_t meter);
// Entries after the position's tick move back by count (never below 0).
void SongRemoveTime(TTapeSong &song, int32_t position, int32_t count, TTimeMode mode);
// Tick mode: before the removal of count ticks at the tick, the ticks of
// the entries it pulls out of reach of the insertion that undoes it; after
// that insertion, those ticks given back.
void SavePulledTicks(TTapeSong &song, int32_t tick, int32_t count, TPulledTicks &pulled);
void RestorePulledTicks(TTapeSong &song, const TPulledTicks &pulled);

// Bars of time placed on the meter map: their start tick and the song bar
// holding it, and the whole bars the keys and score layouts move by (0:
// they stay where they are).
struct TBarsTime {
    int32_t Bar = 1;
    int32_t Tick = 0;
    int32_t Count = 0;
    int32_t WholeBars = 0;
    int32_t LayoutBars = 0;
};

// Placed as SongRemoveTime places them, on the map before the removal.
TBarsTime PlaceBarsToRemove(TTapeSong &song, int32_t bar, int32_t count);
// SongRemoveTime of placed bars: the meter fields after the tick move back.
void SongRemoveBarsTime(TTapeSong &song, const TBarsTime &time);
// Its reverse: the meter fields after the tick move on, and the one at it
// unless it is the field at tick 0.
void SongInsertBarsTime(TTapeSong &song, const TBarsTime &time);

// Score layouts: layoutIndex -1 moves every layout's global symbols,
// bar fields and print-track lists; an index moves that layout's global
// symbols only.
void ScoreInsertTime(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex);
void ScoreRemoveTime(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex);

// The meter word bars inserted at a bar are given: the meter in force
// there, with the denominator byte 1 after bar 1, so that a meter field
// standing at the bar moves with the inserted time, while at bar 1 the
// field at tick 0 stays.
uint16_t InsertedBarsMeterWord(TTapeSong &song, int32_t bar);

class TUndoBasisObject;

// The bar fields of every score layout, kept in a bar record.  Bar fields
// do not always come back from a removal by an insertion (a field emptied
// by the removal is gone), so each application of the record puts back the
// fields the other direction left and keeps the ones it found.
void SaveLayoutBarFields(TTapeSong &song, TUndoBasisObject &record);
// Call after the time was inserted or removed: the fields the record holds
// replace the layouts' (when it holds any), and the record takes `before`.
void ExchangeLayoutBarFields(TTapeSong &song, TUndoBasisObject &record, TUndoBasisObject &before);
