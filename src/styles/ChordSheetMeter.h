#pragma once
// The chord sheet under the song's meter.  The generator plays sheet bar n
// in song bar n, each bar's chords on that bar's chord beats, whatever the
// meter the sheet was typed in.

#include "styles/TBandBar.h"

#include <array>
#include <cstdint>

class TTaktArtListe;
class TTapeSong;

// The sheet kind that records a meter in the band song file: 0 for four
// beats and 1 for three, as every band song file has them, and kinds of
// their own for the other meters of band styles, so that a sheet laid out
// in them reads back in them.  Another meter gives 0; an unknown kind reads
// as 4/4.
uint8_t SheetKindOfMeter(uint16_t meter);
uint16_t MeterOfSheetKind(uint8_t kind);

// The beat the chord slots of a bar stand on: a dotted quarter in the
// compound eighth meters (3/8, 6/8, 9/8, 12/8), so that the second chord
// of a six-eight bar stands on its fourth eighth, where the band editor
// puts it; else a quarter.
int32_t ChordSlotStep(uint16_t meter, int32_t quarter);
// The same for the bar that holds the tick.
int32_t ChordSlotStepAt(const TTaktArtListe &meters, int32_t tick, int32_t quarter);

// The chord slots a bar of that length holds: one a step from its start,
// at most four.
int ChordSlotsInBar(int32_t barTicks, int32_t step);

// Where the chords of a bar stand in a bar of beats chord beats (at most
// four): each slot's 0-based beat, -1 for an empty slot.  A change of meter
// leaves the sheet as it is, so that going back gives it back whole; its
// chords keep their order and their own beats where the bar has them, and
// those past the bar's last beat move onto the beats before it.  A bar of
// more chords than beats sounds its first ones; the sheet keeps the others.
using TSlotBeats = std::array<int, ChordSlotsPerBar>;
TSlotBeats ChordSlotBeats(const TBandBar &bar, int beats);
// The 0-based slot whose chord stands on the beat; where none does, the
// beat's own slot, which is empty then (slot 0 past the fourth beat).
int ChordSlotOfBeat(const TBandBar &bar, int beats, int beat);
// The chord beats of the song's 1-based bar (ChordSlotsInBar).
int ChordBeatsOfBar(const TTaktArtListe &meters, int32_t bar, int32_t quarter);
// How many chords of the sheet find no beat in the song's meters.
int ChordsWithoutBeat(TTapeSong &song);
