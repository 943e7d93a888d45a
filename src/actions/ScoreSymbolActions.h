#pragma once
// Score symbols and line texts of score layouts with undo: the symbols of a
// layout's global list and of its print tracks, and the line texts of the
// print tracks.  The records are outer records (kind 11, action 0) holding
// symbol and line-text records (action 4) that the score applier applies:
// the sub-action in Value, the layout's register index in Value3, the print
// track in TrackNr (-1: the layout's global symbols) and the staff in
// Value4 (-1: the print track's own list).

#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMarkedObjBase;

// An outer record (code 13240) with one record holding a copy of the
// symbol; the caller makes the change itself.
std::unique_ptr<TUndoNotenObject> MakeScoreSymbolUndo(int subAction, int32_t layoutIndex,
                                                      const TGraficCharCounter &symbol, int32_t staffIndex,
                                                      int32_t printTrackIndex);
// 6 inserts a copy of the symbol into the print track's symbols (after the
// symbols of its tick), 7 deletes the matching one.  nullptr for a missing
// layout or print track, another sub-action, or nothing to delete.
std::unique_ptr<TUndoNotenObject> DoScoreTrackSymbolEdit(TTapeSong &song, int subAction, int32_t layoutIndex,
                                                         const TGraficCharCounter &symbol, int32_t printTrackIndex);
// 13 inserts a copy of the text into the print track's line texts, 14
// deletes the matching one, 15 only records: the caller has changed the
// text at its tick, and text is the line text as it was before.
std::unique_ptr<TUndoNotenObject> DoScoreLineTextEdit(TTapeSong &song, int subAction, int32_t layoutIndex,
                                                      const TStrCounter &text, int32_t printTrackIndex);
// After the symbol at index of the list was deleted with the step's first
// record: the code-111 symbols that follow it bar by bar (each one found
// lets the run go one bar further, starting with the next two bars) go as
// well, saved in that record.
void AddFollowingSymbolRunDelete(TTapeSong &song, TUndoBasisObject &step, TGraficCollection &list,
                                 const TGraficCharCounter &symbol, int32_t index);
// Marked line texts (kinds 8 and 9) moved by a position and a tick delta,
// or copied; the position delta is the distance the text is drawn moved
// by, at its staff's size; with snap the position lands on the grid.  Appends one outer
// record (code 13245) when anything moved.
void DoScoreTextsMove(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t grid, int32_t positionDelta,
                      int32_t tickDelta, bool copy, bool snap, const std::vector<TMarkedObjBase *> &marks);
// Marked print-track symbols (kind 7) moved by a yPos delta and a tick
// delta, or in offset mode by a yPos and an xDelta delta each landing on
// the grid; or copied.  Appends one outer record (code 13254) when anything
// moved.
void DoScoreSymbolsMove(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t grid, int32_t yDelta,
                        int32_t tickOrOffsetDelta, bool copy, bool offsetMode,
                        const std::vector<TMarkedObjBase *> &marks);
