#pragma once
// The song tools that rewrite the whole chord list, with their undo steps:
// the song analyser and the guitar chord grids.  Each step holds a copy of
// the chord list it replaced; applying it exchanges that copy with the
// song's list, so Undo and Redo alternate the two lists.

#include "actions/GlobalActions.h"
#include "actions/SongAnalyser.h"
#include "song/TUndoContainer.h"

#include <memory>
#include <string>

class TTapeSong;

// Global record action of these tools; a changed song key is recorded as
// the key lists record it (gaKeyChanged).
constexpr uint8_t gaChordListReplaced = 10; // entries: the chord list before

// A kind-1 record holding copies of every chord symbol of the song.
std::unique_ptr<TUndoGlobalObject> MakeChordListRecord(const TTapeSong &song, int32_t descriptionId);
// The song's chord list and the record's saved symbols change places.
void SongExchangeChordList(TTapeSong &song, TUndoGlobalObject &record);

struct TAnalyseStep {
    std::unique_ptr<TUndoBasisObject> Step; // always made
    TAnalyseResult Result;
};
// Runs the analyser; the step takes back the chord list and, when the
// analysis set another song key, the key.
TAnalyseStep DoAnalyseSong(TTapeSong &song, int level, bool setKey, const TAnalyseProgress &progress = {});

// Gives every chord symbol its guitar grid (B/H naming when german); the
// step takes the former texts back.  nullptr, and nothing changed, when the
// chord list is empty or no library file exists.  EReadError for a damaged
// library, with the song unchanged.
std::unique_ptr<TUndoBasisObject> DoAttachGuitarChordShapes(TTapeSong &song, bool german,
                                                            const std::string &librarySetting);
