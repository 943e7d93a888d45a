#pragma once
// Where a note ends up when the grids insert, move or quantise it: notes of
// one key never overlap (a note touching others of its key is merged with
// them into one), and starts and ends snap to a grid counted from the bar's
// start, straight or with a swing bias.  Plain functions of one part, so
// the grids, their commands and the tests share them without a window.
//
// Ticks are relative to the part's start.  The 6-tick gap before a snapped
// end and the swing thresholds were tuned at 96 ticks per quarter and are
// kept as they are at every resolution.

#include "sequencer/TGridHost.h"

#include <cstdint>

class TAttributeList;
class TNoteCounterColl;
class TTaktArtListe;

// The gap a quantised end keeps before the grid line.
constexpr int32_t QuantiseGapTicks = 6;
// A dragged note that starts this close to the part's end is not shortened
// to fit but stays where it was.
constexpr int32_t PartEndMargin = 6;

// What the rules need of the part and the grid.
struct TNoteGridRules {
    int32_t PartStart = 0;           // absolute tick of the part's start
    TTaktArtListe *Meters = nullptr; // the song's meter list
    int32_t StartQuantum = 0;        // 0: starts stay
    int32_t LengthQuantum = 0;       // 0: lengths stay
    bool DrumGrid = false;           // drum notes snap by the note list's grid rule
};

struct TNoteSpan {
    int32_t On = 0;
    int32_t Off = 0;
};

// How InsertNoteMerged ended.
enum class TMergeResult {
    Added,     // the merged note is in the added list
    Swallowed, // the note lay inside one note of its key: nothing to insert
    Refused,   // the merged note would leave the part: nothing changed
};

// Straight quantising of one note.  With the neighbour test (notes must be
// given), a note that would reach back over the previous note of its key
// keeps its place, and its end stops short of the next one.
TNoteSpan QuantiseNote(const TNoteGridRules &rules, TNoteCounterColl *notes, int key, int32_t on, bool neighbourTest,
                       int32_t off);

// Swing quantising; the key grid calls it with the start quantum (and a
// non-zero length quantum) set to one eighth triplet.
TNoteSpan SwingQuantiseNote(const TNoteGridRules &rules, TNoteCounterColl &notes, int key, int32_t on, int32_t off);

// Optional quantising, then the note goes to the added list unless it
// starts before the part or ends at or after its length.  True when added.
bool AddNewNote(const TNoteGridRules &rules, int32_t &start, int32_t &end, TNoteCounterColl &notes,
                const TAttributeList *attributes, TNoteMsgList &added, bool quantise, uint8_t releaseVelocity,
                uint8_t velocity, uint8_t key, int32_t partLength);

// Merges the note start..end of the key with the notes of its key in the
// list that it touches: they go to the removed list, the merged note (start
// and end widened to them) to the added list.  The list itself is not
// changed.  End becomes -1 when nothing is inserted; a refused merged note
// leaves both lists as they were.
TMergeResult InsertNoteMerged(const TNoteGridRules &rules, int32_t &start, int32_t &end,
                              const TAttributeList *attributes, TNoteCounterColl &notes, TNoteMsgList &added,
                              TNoteMsgList &removed, bool quantise, uint8_t releaseVelocity, uint8_t velocity,
                              uint8_t key, int32_t partLength);

// Working-copy edits of a drop: the note of the key starting at the tick
// leaves the list with its note-off (ticks left empty go too); a note goes
// in as its note-on and note-off.
void TakeNoteOut(TNoteCounterColl &notes, int32_t on, uint8_t key);
void PutNoteIn(TNoteCounterColl &notes, const TNoteMsg &note);
