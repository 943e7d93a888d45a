#pragma once
// Moving or copying the song's selected parts by whole tracks and bars, as
// the arrangement's drags ask: which answer the user must give first, and
// the edit itself as one undo step.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TPart;
class TTapeSong;
class TUndoBasisObject;

enum class TMoveCopyCheck {
    NoSelection,
    Free,        // every part has room
    AllCovered,  // every part lands on a part of its target track
    CopyBlocked, // a copy with some part without room
    OneBlocked,  // the one selected part has no room
    SomeBlocked, // some of several parts have no room
};

// The selection's count comes back in count.
TMoveCopyCheck CheckSelectedPartsMoveCopy(const TTapeSong& song, int trackOffset, int32_t barOffset, bool copy,
                                          int& count);

// Moves or copies every selected part whose shifted bars are free on its
// target track; an unused target slot first takes the source track's
// settings.  The parts moved (with their new track) or the copies made
// come back in changed.  nullptr when nothing changed.
std::unique_ptr<TUndoBasisObject> DoSelectedPartsMoveCopy(TTapeSong& song, int trackOffset, int32_t barOffset,
                                                          bool copy,
                                                          std::vector<std::pair<int, TPart*>>* changed = nullptr);

// Replaces, for every selected part, the part its shifted bars land on in
// the target track by a copy of it holding the selected part's events;
// the selected part goes.  nullptr when nothing changed.
std::unique_ptr<TUndoBasisObject> DoSelectedPartsReplace(TTapeSong& song, int trackOffset, int32_t barOffset,
                                                         std::vector<std::pair<int, TPart*>>* changed = nullptr);
