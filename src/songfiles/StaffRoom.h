#pragma once
// The room a score gives each staff for what it draws on a line: the
// distance between two staves grows with what the upper one draws below
// its lines (notes on ledger lines, stems, the "8" of an octave clef, its
// lyric row) and the lower one above them (high notes, cymbal heads above
// a drum staff, stems), so that no head, stem or syllable of one staff lies
// in another's lines.  The distances a layout is made with come first; a
// staff only gets more room where they are too small.

#include "scorelayout/TLineInfoList.h"

#include <cstdint>
#include <optional>
#include <vector>

class TPrintTrackObject;
class TScoreData;
class TTapeSong;

// The room a line of a layout needs beyond the distances its staves are
// given: per print track (by its index in the layout) what the line adds to
// the staff's distances, and how far the line's last staff reaches into the
// room above the next line's first staff.
struct TLineRoom {
    std::vector<TStaffCorrection> Staves;
    int32_t Overhang = 0;
};

// What the staves of a line of the song's ticks from..to (both held) need:
// a staff with lyrics moves its lyric row below its lowest note, a staff
// with chord names its chord row above its highest note, stem and beam,
// and a staff whose drawing would reach the next staff's on the line gets
// more room below.  Only the notes struck on the line count, so a low note
// in one line leaves the others as they are.  A line below another on its
// page keeps its first staff clear of what that line reaches below it.
TLineRoom RoomOfLine(const TTapeSong &song, const TScoreData &layout, int32_t fromTick, int32_t toTick,
                     std::optional<int32_t> overhangBefore);

// Moves the staff's lyric row down below its lowest note, stem and clef,
// as a new layout places it; a row lower already stays.  Staves whose
// lines this room does not know keep their row.
void LowerLyricRowBelowNotes(const TTapeSong &song, TPrintTrackObject &staff);
