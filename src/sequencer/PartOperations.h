#pragma once
// The part palette's and the part area's edits beyond moving and copying:
// lengthening and shortening the selected parts by whole bars, deleting
// and transposing them, and pasting the part clipboard at a bar.  Each
// makes one undo step; which question comes first is asked separately.

#include "actions/GlobalActions.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TInPartClip;
class TPart;
class TTapeSong;
class TUndoBasisObject;

enum class TLengthCheck {
    NoChange, // nothing selected, or 0 bars
    Free,     // every selected part changes in full
    OneLacks, // the one selected part lacks room or would lose events
    SomeLack, // some of several parts lack room or would lose events
};

// The selected parts as track and part, in the order of the selection list.
std::vector<TTrackPart> SelectedTrackParts(TTapeSong& song);

TLengthCheck CheckSelectedPartsLength(const TTapeSong& song, int32_t bars, int& count);

// Lengthens (bars > 0) or shortens (bars < 0) every selected part as far as
// it can.  With full, a part that lacks room swallows the unselected part
// after it, and a part that would lose events is split at its new end, the
// tail becoming a part "New".  The changed parts come back in changed.
// nullptr when nothing changed.
std::unique_ptr<TUndoBasisObject> DoSelectedPartsLength(TTapeSong& song, int32_t bars, bool full,
                                                        std::vector<std::pair<int, TPart*>>* changed = nullptr);

// Every selected part leaves its track into one record that owns it.
std::unique_ptr<TUndoBasisObject> DoSelectedPartsDelete(TTapeSong& song,
                                                        std::vector<std::pair<int, TPart*>>* removed = nullptr);

// The clipboard's part placed at the bar (counted from 1) of the track:
// whether its bars are free there, selected parts counting.
bool CanPastePartClip(const TTapeSong& song, const TInPartClip& clip, int trackNr, int32_t bar);
// A copy of the clipboard's part at the bar, selected; an unused or empty
// track is first set up from the clipboard's track, named after it with
// the track number appended.  nullptr when the bars are not free.
std::unique_ptr<TUndoBasisObject> DoPartClipPaste(TTapeSong& song, const TInPartClip& clip, int trackNr, int32_t bar,
                                                  TPart** made = nullptr);

// The selected track's parts transposed, as the track palette does it.
std::unique_ptr<TUndoBasisObject> DoTrackPartsTranspose(TTapeSong& song, int trackNr, int semitones);

// Moves or copies a track onto an unused slot: the slot takes the track's
// settings and its parts; a move leaves the track's own slot unused.
// nullptr when a number lies outside 1..64, both are one track or the
// target slot is used.
std::unique_ptr<TUndoBasisObject> DoTrackMoveCopy(TTapeSong& song, int source, int target, bool copy);

// The song's master delta made part of the stored volumes: the delta
// becomes 0 and every control change of each used track's volume
// controller takes the delta, all without sending anything.  The step
// holds the delta's record first; the caller writes and sends each track's
// value at the play position after it.
std::unique_ptr<TUndoBasisObject> DoMasterDeltaIntoEvents(TTapeSong& song);
