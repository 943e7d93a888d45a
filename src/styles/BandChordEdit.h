#pragma once
// What the band editor's chord edit does to the chord sheet, apart from the
// window: where a tick lands on the sheet, the mask a new chord inherits,
// where the edit moves on after a chord is stored, and the stored chord as
// one undoable step.  Ticks are the song's, bars those of its meter list.

#include "actions/UndoCycle.h"

#include <cstdint>
#include <memory>
#include <string>

class TTaktArtListe;
class TTapeSong;

// A chord slot of the sheet: the 0-based bar index and the slot 1..4;
// BarIndex -1 when the tick lies outside the sheet.
struct TSheetSlot {
    int32_t BarIndex = -1;
    int Slot = 0;
    bool Valid() const { return BarIndex >= 0; }
};

// The bar holding the tick and the slot whose chord stands on its beat b
// (ChordSlotOfBeat): slot b + 1 where no chord stands, up to beat 3, else
// slot 1.
TSheetSlot FindSheetSlotAtTick(TTapeSong &song, int32_t tick);
// The mask a chord at the tick starts with: the slot's own when it holds a
// chord, else that of the first chord of the bar up to the tick, else of
// the first chord of the bar before (not from bar 1), else all five.
uint16_t ChordEditMaskAt(TTapeSong &song, int32_t tick);
// The chord text of the slot at the tick ("" for none); text after "@" is
// the guitar code and is left off.
std::string SheetChordTextAt(TTapeSong &song, int32_t tick);
// The next edit position: a half note on in a meter of quarters, a dotted
// quarter in compound meters (3, 6, 9, 12 of eighths or sixteenths), else a
// quarter; never past the bar's end, so the next bar starts on its beat 1.
int32_t NextChordEditTick(const TTaktArtListe &meters, int32_t tick);
// The typed text as the chord formatter writes it back (a text it cannot
// parse stays as written).
std::string NormaliseChordText(const std::string &text, bool german, bool chordFont);
// What the user is told of a chord name the band cannot read: the name,
// that the chord before it plays on, and why the name is not read ("#"
// begins the second line); empty for a name that reads.
std::string UnreadableChordMessage(const std::string &text, bool german);
// Stores the text and mask in the slot at the tick; nullptr when the tick is
// off the sheet or the slot holds them already.
std::unique_ptr<TUndoBasisObject> StoreSheetChord(TTapeSong &song, int32_t tick, const std::string &text,
                                                  uint16_t mask);
// Whether the tick lies in the sheet's last bar.
bool TickInLastSheetBar(TTapeSong &song, int32_t tick);
// Empty bars numbered on after the last one, slot kinds of sheet kind 0;
// the sheet-changed flag is set.  Not undoable.
void AppendSheetBars(TTapeSong &song, int count);
constexpr int AppendedSheetBars = 4;
