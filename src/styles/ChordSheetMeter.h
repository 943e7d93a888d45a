#pragma once
// The chord sheet under a new meter.  The generator plays sheet bar n in
// song bar n, so when the song takes a style's meter the sheet is laid out
// again in bars of that meter: every chord stays at the time it had and
// every form mark at the time its bar began or ended, so that no chord is
// doubled on a bar line or lost past a shorter bar's end.

#include "actions/UndoCycle.h"

#include <cstdint>
#include <memory>
#include <vector>

class TBandBar;
class TBandSong;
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

struct TRebarredSheet {
    std::vector<std::unique_ptr<TBandBar>> Bars;
    // Chords whose time falls on a beat no slot holds (beat 5 and later):
    // moved to their bar's last slot or the next bar's first when that was
    // free, else dropped.
    int Moved = 0;
    int Dropped = 0;
};

// A copy of a meter list, kept to read the sheet in the meters it had.
std::unique_ptr<TTaktArtListe> CopyOfMeters(const TTaktArtListe &meters);

// The sheet's bars, read in the old meters, laid into bars of the new
// meters over the same length.
TRebarredSheet RebarChordSheet(const TBandSong &sheet, const TTaktArtListe &oldMeters, const TTaktArtListe &newMeters,
                               int32_t quarter);

// The song's sheet, read in the old meters, laid into the song's present
// meters as one undo step (its bars deleted and the new ones inserted).
// Moved and dropped report what RebarChordSheet did; no sheet gives no step.
std::unique_ptr<TUndoBasisObject> DoRebarChordSheet(TTapeSong &song, const TTaktArtListe &oldMeters, int &moved,
                                                    int &dropped);
