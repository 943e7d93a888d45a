#pragma once
// The undoable changes of the chord sheet: a chord slot, a bar mark,
// inserted, deleted and pasted bars, and all chords transposed.  Each
// action changes the song's sheet at once and returns a step (the text id,
// kind 0) holding one band record (kind 13) with the band items; the song
// window pushes it.  Undo and redo run BandUndoApply over the items.
//
// Every item also keeps what its change overwrote, so that applying it puts
// that back and keeps the other side in its place: undo, redo and undo again
// give back each state exactly.

#include "actions/UndoCycle.h"

#include <cstdint>
#include <memory>
#include <string>

class TBandBar;
class TBandClip;
class TBandSong;
class TTapeSong;
class TUndoBandObject;

// Action bytes of the band items.
enum TBandItemAction : uint8_t {
    biChordChanged = 2,
    biStartMarkSet = 3,
    biStartMarkCleared = 4,
    biEndMarkSet = 5,
    biEndMarkCleared = 6,
    biBarInserted = 7,
    biBarDeleted = 8,
    biChordsTransposed = 9,
};

// Undo texts of the band steps.
constexpr int32_t BandPasteBarsText = 13360;
constexpr int32_t BandChordChangeText = 13361;
constexpr int32_t BandInsertBarsText = 13362;
constexpr int32_t BandDeleteBarsText = 13363;
constexpr int32_t BandSetMarkText = 13364;
constexpr int32_t BandClearMarkText = 13365;
constexpr int32_t BandTransposeText = 13366;

// Commands of the actions.
constexpr int BandChordCommand = 3;
constexpr int BandMarkSet = 1;
constexpr int BandMarkClear = 2;
constexpr int BandBarsInsert = 1;
constexpr int BandBarsDelete = 2;
constexpr int MaxBandPasteRepetitions = 49;

// Start mark indices (Intro, repeat begin, part start, first ending, Coda)
// and end mark indices (Fine, repeat end, al Coda).
constexpr int StartMarkIndexIntro = 0;
constexpr int StartMarkIndexRepeatBegin = 1;
constexpr int StartMarkIndexPartStart = 2;
constexpr int StartMarkIndexFirstEnding = 3;
constexpr int StartMarkIndexCoda = 4;
constexpr int EndMarkIndexFine = 0;
constexpr int EndMarkIndexRepeatEnd = 1;
constexpr int EndMarkIndexAlCoda = 2;

// Slot 1..4 of the bar at a 0-based index takes the new text (cut to 20
// characters) and mask; commands other than BandChordCommand give a step
// without items.
std::unique_ptr<TUndoBasisObject> DoChangeBandChord(TTapeSong &song, int command, int32_t barIndex, uint16_t newMask,
                                                    uint16_t formerMask, const std::string &newText,
                                                    const std::string &formerText, int slot);
std::unique_ptr<TUndoBasisObject> DoBandStartMark(TTapeSong &song, int command, int32_t barIndex, int markIndex);
std::unique_ptr<TUndoBasisObject> DoBandEndMark(TTapeSong &song, int command, int32_t barIndex, int markIndex);
// New empty bars before the 1-based first bar, or that many bars from it
// deleted.
std::unique_ptr<TUndoBasisObject> DoInsertDeleteBandBars(TTapeSong &song, int command, int32_t firstBar, int32_t count);
// The clipboard's bars, repeated (at most 49 times), before the 1-based bar.
std::unique_ptr<TUndoBasisObject> DoPasteBandBars(TTapeSong &song, int32_t bar, int32_t repetitions,
                                                  const TBandClip &clip);
std::unique_ptr<TUndoBasisObject> DoTransposeBandChords(TTapeSong &song, int semitones);

// The single-item operations; each does nothing for a position outside the
// sheet.  The chord and mark operations set the song's sheet-changed flag.
void SetBandStartMark(TTapeSong &song, int32_t position, int markIndex);
void ClearBandStartMark(TTapeSong &song, int32_t position, int markIndex);
void SetBandEndMark(TTapeSong &song, int32_t position, int markIndex);
void ClearBandEndMark(TTapeSong &song, int32_t position, int markIndex);
// A copy of the saved bar, or a new empty bar numbered position + 1, goes
// in at the position; the sheet is renumbered.
void InsertBandBarItem(TTapeSong &song, int32_t position, const TBandBar *saved);
void DeleteBandBarItem(TTapeSong &song, int32_t position);

// Every slot whose text is a chord moves by the semitones; the transposer's
// root text goes into ChordExtra.  Other texts stay.
void TransposeBandChords(TBandSong &sheet, int semitones, bool german);

// Applies a band record's items from the last to the first and turns their
// order round for the next application.  rfBandWindow when an item was
// applied, else rfNothing.
uint32_t BandUndoApply(TTapeSong &song, TUndoBasisObject &record, bool undo);
void RegisterBandUndoApplier(TUndoAppliers &appliers);
