#pragma once
// The chord sheet of a song and its score: filling the sheet from the
// song's chord symbols, and the score layout that shows the sheet with its
// form marks and chords above one staff.

#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/SongLayouts.h"

#include <cstdint>

class TBandBar;
class TBandSong;
class TScoreData;
class TTapeSong;

// Score symbols of the chord-sheet marks.
constexpr uint8_t SymbolPartEnd = 130; // before a bar that starts a part or the coda
constexpr uint8_t SymbolIntro = 128;
constexpr uint8_t SymbolRepeatBegin = 126;
constexpr uint8_t SymbolPartStart = 129;
constexpr uint8_t SymbolFirstEnding = 132;
constexpr uint8_t SymbolCoda = 101;
constexpr uint8_t SymbolFine = 131;
constexpr uint8_t SymbolRepeatEnd = 127;
constexpr uint8_t SymbolAlCoda = 106;
constexpr int32_t SheetSymbolValue = 16;

// The song's chord sheet; nullptr when it has none.
TBandSong *ChordSheetOf(TTapeSong &song);

// Fills the chord sheet (made when missing) from the chord texts on the
// beats of the song's bars, up to two bars past the song end.  Starting
// afresh empties it first and marks its first bar as a part start and its
// last as the end.  Returns the number of bars filled less one.
int32_t FillChordSheetFromChords(TTapeSong &song, bool afresh);
// The sheet kind records the song's first meter (SheetKindOfMeter).
void SyncChordSheetMeter(TTapeSong &song);
// The meter of the chord-sheet score: the song's first meter in quarters,
// 3/4 or 4/4.
uint16_t ChordSheetScoreMeter(const TTapeSong &song);

// The symbols and chord texts of one sheet bar in a layout: the marks at
// the bar's first tick (the part-end mark on the tick before) and its last
// tick, and the chords on the bar's beats (ChordSlotBeats), a beat a slot
// step (a quarter, a dotted quarter in six-eight).
void AddBandBarSymbols(TScoreData &layout, const TBandBar &bar, int32_t tick, int32_t barTicks, int beats,
                       int32_t step);

// A new chord-sheet score: the song's ChordSheetScore, returned.
TScoreData *BuildChordSheetScore(TTapeSong &song, const TLayoutDefaults &defaults = ProgramLayoutDefaults());
// Rebuilds the symbols and texts of the chord-sheet score in the song's
// meters; nothing without a score or a sheet.
void BuildBandScoreSymbols(TTapeSong &song);
