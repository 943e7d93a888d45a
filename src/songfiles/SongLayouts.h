#pragma once
// The score layouts a song builds from its tracks: the default layout in
// register 0, the sequencer's notation layout, the staves newly marked
// tracks add, and the way the sequencer layout's staff settings travel back
// into the tracks before a save.

#include "songfiles/SongLayoutDefaults.h"

#include <cstdint>
#include <string>

class TPart;
class TPrintTrackObject;
class TScoreData;
class TTapeSong;
class TTrackHeader;

// Sequencer flag clear: a new default layout in register 0 when the song
// has no register, else the newly marked tracks join register 0's layout.
// Flag set: the sequencer layout, made when the song has none.  nullptr
// when register 0 holds no layout.
TScoreData *BuildScoreLayout(TTapeSong &song, bool sequencer,
                             const TLayoutDefaults &defaults = ProgramLayoutDefaults());
// The song's title as a new layout's header shows it: the title the file
// holds, else the file's name without folder and extension.
std::string SongTitle(const TTapeSong &song);
// The layout of a register (the default layout is built first when the
// song has no register); -1 gives the sequencer layout.  nullptr when the
// register holds none.
TScoreData *GetScoreData(TTapeSong &song, int index, const TLayoutDefaults &defaults = ProgramLayoutDefaults());

// A staff for the track at the end of the layout's staves, with one line
// info per line.
TPrintTrackObject &AddPrintTrackForTrack(const TTapeSong &song, const TTrackHeader &track, uint8_t keyType,
                                         int32_t yFirst, TScoreData &layout, int32_t yChord, int32_t yText,
                                         int32_t ySec, int32_t yNext, const TLayoutDefaults &defaults);
// Chooses the staff distances (and for wide ranges a grand staff) from the
// keys of the part's notes; false when the part has no notes.
bool FitStaffToPartRange(TTrackHeader &track, const TPart &part, int32_t &yFirst, int32_t &yNext);

void DropScoreMarksOfMissingTracks(TTapeSong &song);
bool HasTracksToAddToScore(const TTapeSong &song);
// Before a save: the tracks take the staff settings of the sequencer
// layout (nothing happens without one).
void CopyLayoutSettingsToTracks(TTapeSong &song);
// The same without first taking the staff types from the tracks: the
// staves were just set (the score options of the tape view's notation).
void CopyLayoutStavesToTracks(TTapeSong &song);
// After the song analyser wrote chord symbols: when the layout has staves
// and none shows its chord row, the first staff shows it, with its top
// distance twice and its chord distance half the layout's chord font size.
// True when it was switched on.
bool ShowChordRowWhereNone(TScoreData &layout);

// The number before the first "," of a "$TS:" list, taken off the text;
// -1 for an empty text.  A number too large for a track reads as 9999.
int NextTrackNumberFromList(std::string &text);

// Landscape page and the section settings of chord-sheet product songs.
void ApplyKuveloLayoutDefaults(TScoreData &layout);
// Accordion button labels under the track's staff in register 0, from the
// notes of the track with parts on channel 1.
void LabelKuveloHarmonica(TTapeSong &song, int trackNr, const TLayoutDefaults &defaults = ProgramLayoutDefaults());
// The same for the track's staff in the given layout (the layout being
// built, before it becomes register 0).
void LabelKuveloHarmonicaIn(TTapeSong &song, TScoreData &layout, int trackNr, const TLayoutDefaults &defaults);

// ---- new layouts made from one of the song's layouts: a copy under another
// name, and the copies that split a layout of several staves into one
// layout per staff (the parts of an ensemble score).  Each is a new
// register at the end of the song's list; the notes and chord texts that
// carry attributes for the source layout carry them for the copy too.

// The source's register index names the attributes copied; keepStaff is
// the index of the only staff the copy keeps (-1: all of them).  Returns
// the new register's index.
int AddLayoutCopy(TTapeSong &song, const TScoreData &source, const std::string &name, bool copyAttributes,
                  int keepStaff = -1);
// One layout per staff, in staff order, named the source's name, " - " and
// the staff's track name; -1 (nothing made) for a layout of fewer than two
// staves, else the first new register's index.
int SplitLayoutByStaff(TTapeSong &song, const TScoreData &source, const std::string &name);
