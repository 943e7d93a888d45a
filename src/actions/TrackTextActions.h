#pragma once
// Texts of a whole track over a bar range: the button labels of a note map
// written as verse texts under a staff, and the verse texts of a range
// removed.  Bars are counted from 0; the range runs from the start of the
// first bar to the end of the last.

#include "scorelayout/TPrintSectionData.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>

class TNotenMap;
class TNotenMapList;
class TTapeSong;

constexpr uint8_t NoteMapStaffAction = 2;

// Kind 14: a staff switched to show a note map, and the section's verse
// font.  The record holds the values that the next application puts back,
// and takes the current ones in their place.
class TUndoNoteMapStaffObject : public TUndoPrintSectionObject {
public:
    TUndoNoteMapStaffObject();
    bool Strophen = false;
    bool Kuvelo = false;
    uint8_t MapTyp = 0;
    std::unique_ptr<TNotenMap> NoteMap;
    int32_t nMapLine = 0;
    bool NoSign = false;
    TSectionFont VerseFont;
};

// The staff of the target track in the register's layout shows the map whose
// name holds "Kuvelo" (from maps); each note-on group of the source track
// in the range becomes a verse text of up to six button labels in the
// target track's part of that bar (one record per part, 13325).  Nothing
// without such a map or without a score layout in the register.
void DoNoteMapTextsWrite(TUndoBasisObject &step, TTapeSong &song, int32_t registerIndex, int32_t lastBar,
                         int32_t firstBar, int sourceTrackNr, int targetTrackNr, const TNotenMapList *maps);
// The same with the program's note maps.
void DoNoteMapTextsWrite(TUndoBasisObject &step, TTapeSong &song, int32_t registerIndex, int32_t lastBar,
                         int32_t firstBar, int sourceTrackNr, int targetTrackNr);
// Verse texts of lowestVerse and above leave every part of the track; one
// record per part that lost some (13224).
void DoPartTextsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t lastBar, int32_t firstBar,
                            int32_t lowestVerse);

// The applier of the note-map staff record; 0x4E, or 1 for other records.
uint32_t ApplyNoteMapStaffRecord(TTapeSong &song, TUndoBasisObject &record, int32_t &registerIndex);
