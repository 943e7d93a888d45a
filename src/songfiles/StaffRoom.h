#pragma once
// The room a new score layout gives each staff for what it draws: the
// distance between two staves grows with what the upper one draws below
// its lines (notes on ledger lines, stems, the "8" of an octave clef, its
// lyric row) and the lower one above them (high notes, cymbal heads above
// a drum staff, stems), so that no head, stem or syllable of one staff lies
// in another's lines.  The distances a layout is made with come first; a
// staff only gets more room where they are too small.

#include <cstdint>

class TPrintTrackObject;
class TScoreData;
class TTapeSong;

// Gives the staves of a new layout the room their drawing needs: a staff
// with lyrics moves its lyric row below its lowest note, a staff with chord
// names its chord row above its highest note, stem and beam, and a staff whose
// drawing would reach the next staff's (or, at the system's end, the next
// system's first staff's) gets more room below.
void KeepStavesApart(const TTapeSong &song, TScoreData &layout);

// Moves the staff's lyric row down below its lowest note, stem and clef,
// as a new layout places it; a row lower already stays.  Staves whose
// lines this room does not know keep their row.
void LowerLyricRowBelowNotes(const TTapeSong &song, TPrintTrackObject &staff);
