#pragma once
// What the voice note pass hands the renderer of one item of a voice (a
// rest, a chord, a beam group or a tuplet group), and the bellows state of
// an accordion staff that the renderers carry from item to item.  Each
// renderer draws its item and moves Tick past it.

#include "engraving/NoteGroupRecord.h"

#include <cstdint>
#include <string>

class TPrintTrackObject;

// The pull bar of an accordion-tablature staff: open while the bellows are
// pulled; StartX is where the open bar began (surface units, before the
// engine's x offset).
struct TPullBarState {
    uint8_t Open = 0;
    int32_t StartX = 0;
};

struct TVoiceItemArgs {
    int32_t X = 0;           // x of the tick where the pass stands, before FXOffset
    int32_t XCorrection = 0; // drum and accordion staves: the shift of their map columns
    int32_t Y = 0;           // the staff part's first line
    int Staff = 0;
    int StaffPartKind = 0;   // the clef in force (the stem class)
    int FirstVoiceCode = 0;  // 4 on the lower staff of a grand staff, else 0
    int VoiceCode = 9;       // the voice role: 9 (13) a single voice, else first code + 0..3
    int32_t VoiceOffset = 0; // rests: -40 x F for the first voice, +40 x F for the others
    int32_t TabGap = 0;      // first tablature line below a note staff (kinds 9, 10)
    int32_t TabHalf = 0;     // half the tablature line count
    bool DrawTab = false;    // a tablature part under the note staff
    bool Draw = true;        // rests are drawn
    int GroupingValue = 0;   // the item's grouping kind
    int32_t BeatUnit = 0;    // beam groups: ticks of the beat unit, 0 for the bar's own
    int32_t ChordBase = 0;   // octave shift in force, in steps
    int32_t Tick = 0;        // where the pass stands; the renderer moves it past its item
    TPullBarState *Pull = nullptr;
    const TPrintTrackObject *Track = nullptr;
    std::string RowText; // accordion: the row text of the chord just drawn
};

// One chord of a voice while its notes are drawn: the single chord
// renderer and the group renderers fill it, DrawChordNotes draws the heads,
// fret numbers, ties and slurs of the chord under the voice's iterator.
struct TChordFrame {
    const NoteGroupRecord *Record = nullptr;
    int Position = 1;   // the chord's entry in the record
    int32_t HeadX = 0;  // head column on the surface
    int ChordShift = 0; // the first sideways head shift of the chord
    int ElementKind = 0;
    int Direction = 1;    // stem code 1..4
    double G = 1.0;       // glyph scale
    bool InGroup = false; // drawn under a beam: the tablature stem is the group's
};
