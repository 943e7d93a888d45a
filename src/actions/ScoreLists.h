#pragma once
// Lookups of the score layouts of a song for the edit actions and the
// appliers: a register's layout (never built on demand, so an undo does
// not make a layout), its print tracks and their symbol and line-text
// lists.

#include <cstdint>

class TGraficCollection;
class TPrintTrackObject;
class TPrintTrackList;
class TScoreData;
class TStrCounterColl;
class TTapeSong;

// The index by which the edits of the tape view's line view address the
// layout it shows: the song's sequencer notation.
constexpr int32_t SequencerLayoutIndex = -1;
// The layout of the register (SequencerLayoutIndex: the sequencer
// notation), nullptr when there is none.
TScoreData *LayoutOfRegister(const TTapeSong &song, int32_t registerIndex);
// The number of registers of the song.
int32_t RegisterCountOf(const TTapeSong &song);
TPrintTrackList *PrintTracksOf(const TScoreData *layout);
TPrintTrackObject *PrintTrackAt(const TScoreData *layout, int32_t index);
