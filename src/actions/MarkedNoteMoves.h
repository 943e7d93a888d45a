#pragma once
// Moving and copying the notes marked in a score view: in time, in pitch,
// to another staff, and the accordion-tablature moves of a button between
// rows and bellows directions.  The marks follow their notes, so that the
// view keeps them marked after the move; slurs between moved notes and
// their partners are linked again.

#include "song/TTapeSong.h"

#include <cstdint>
#include <memory>

class TMarkedList;
class TMarkedNotenObj;
class TNoteCounterColl;
class TScoreData;
class TUndoBasisObject;

// How DoMarkedNotesMove changes the pitch.  On accordion tablature staves
// the modes 1 and 2 move the button in diatonic steps; 3-6 are the tool
// actions on a button's row and bellows direction.
enum TMarkedMoveMode : int {
    mmTimeAndPitch = 1,
    mmPitchAndVoice = 2,
    mmRowGroup = 3,
    mmBellows = 4,
    mmRowOnSide = 5,
    mmNextRow = 6,
};

struct TMarkedMoveRequest {
    int32_t Layout = 0; // the layout part whose attributes change
    int Mode = mmTimeAndPitch;
    int32_t VoiceChange = 0;
    int32_t StaffChange = 0;
    int32_t KeyChange = 0; // semitones, button steps or the tool's choice
    int32_t TickChange = 0;
    bool RemoveFirst = true; // a move; false copies
};

// Records every deletion, insertion, part change and slur link in the step.
void DoMarkedNotesMove(TTapeSong &song, TUndoBasisObject &step, const TMarkedMoveRequest &request, TMarkedList &marked,
                       TScoreData &score);

// Links the slurs of a moved note to their partners again (one record,
// made only when a slur was linked).
void RelinkSlursOfMovedNotes(TUndoBasisObject &step, TTapeSong &song, const TMarkedNotenObj &note,
                             const TMarkedList &marked, int32_t layout);

// A copy of the part's notes without the notes marked in that part (their
// places before the move), empty tick entries left out.
std::unique_ptr<TNoteCounterColl> CopyNotesWithoutMarked(const TNoteCounterColl &notes, const TMarkedList &marked,
                                                         int32_t partStart);
