#pragma once
// Bars of the whole song: deleting a range of bars from every list,
// inserting empty bars with their own meter, pasting the song-bar
// clipboard, and moving the song-wide lists by a number of ticks.  Each
// action returns one step that the appliers can undo and redo.

#include "actions/ActionCodes.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>

class TPrintTrackClip;
class TScoreData;
class TTapeClip;
class TTapeSong;

// Score records of a time shift: a whole layout's lists (12) or one print
// track's (13).
enum TScoreTimeAction : uint8_t { srScoreTimeShift = 12, srPrintTrackTimeShift = 13 };

// Paste modes (setting 7120).
enum TBarPasteMode : int { bpInsert = 0, bpMix = 1, bpOverwrite = 2 };

// Bars startBar .. startBar + barCount - 1 (length ticks) leave the song;
// with closeGap the rest of the song moves back.
std::unique_ptr<TUndoBasisObject> DoSongBarsDelete(TTapeSong &song, int32_t startBar, int32_t barCount, bool closeGap,
                                                   int32_t length);
// The chords, lyrics, global score symbols, keys (not the song key), tempo
// changes and meta texts with first <= tick <= last.
void DoRangeGlobalsDelete(TUndoBasisObject &step, TTapeSong &song, int32_t first, int32_t last);
// copies copies of the clipboard at the bar, by the paste mode; layoutIndex
// -1 leaves the score layouts' print-track and global symbols alone.
// nullptr when nothing changed.
std::unique_ptr<TUndoBasisObject> DoSongClipboardPaste(TTapeSong &song, int32_t layoutIndex, const TTapeClip &clip,
                                                       int32_t copies, int32_t bar, int mode);
// The pieces of a clipboard paste, copies times from the tick on, one clip
// length apart, their records appended to the step.  A staff's symbols and
// line texts into a print track of the layout (nothing without either):
void DoPrintTrackClipPaste(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int printTrack,
                           const TPrintTrackClip &entry, int32_t tick, int32_t copies, int32_t length);
// the clipboard's global score symbols into the layout's global list;
void DoScoreClipSymbolsPaste(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, const TTapeClip &clip,
                             int32_t tick, int32_t copies);
// the clipboard's meta texts into the song's, one record each.
void DoRangeMetaPaste(TUndoBasisObject &step, TTapeSong &song, const TTapeClip &clip, int32_t tick, int32_t copies);
// barCount empty bars of the meter (length ticks) before the bar.
std::unique_ptr<TUndoBasisObject> DoBarsInsertWithMeter(TTapeSong &song, int32_t bar, int32_t barCount, uint16_t meter,
                                                        int32_t length);
// Tempo map, chords, lyrics and meta texts from the tick on by the signed
// count (a negative count pulls back, never below tick 0).
std::unique_ptr<TUndoGlobalObject> DoGlobalListsTimeShift(TTapeSong &song, int32_t tick, int32_t count);
// A layout's global symbols (layoutIndex -1: every layout's lists and bar
// fields) from the tick on; nothing when the layout has no global symbols.
void DoScoreTimeInsert(TUndoBasisObject &step, TTapeSong &song, int32_t count, int32_t tick, int32_t layoutIndex);
void DoScoreTimeRemove(TUndoBasisObject &step, TTapeSong &song, int32_t count, int32_t tick, int32_t layoutIndex);
// One print track's symbols and line texts at or after the tick move on.
void DoScoreTrackTimeInsert(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t count, int32_t tick,
                            int32_t printTrack);

// The score records of time shifts (kind 11, actions 12 and 13); the
// result is what the score applier had.
uint32_t ApplyScoreTimeRecord(TTapeSong &song, TUndoNotenObject &record, bool undo, uint32_t current);
