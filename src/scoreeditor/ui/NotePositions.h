#pragma once
// The staff-position arithmetic of note entry: a vertical position on a
// staff as a position value (10 units a diatonic step, 70 an octave,
// counted upwards), the base of each clef, the natural key of a position
// and the accidental the key signature gives a step.

#include <cstdint>

namespace notepos {

constexpr int32_t StepUnits = 10;
constexpr int32_t OctaveUnits = 70;

// The position value of a staff's top line for the clef (the treble clef's
// when the clef is unknown).
int32_t ClefBase(int clef);
// The diatonic step of a position (0 C .. 6 B) and its octave; a position
// just above a B counts as the C of the next octave.
void PositionToStep(int32_t position, int &octave, int &step);
// The natural key of the step in the octave (unclamped).
int NaturalKey(int octave, int step);
// +1, -1 or 0: what the key signature (key index 0-15 of the key list)
// does to the step.
int KeyAccidental(int step, uint8_t keyIndex);
// The key of the position under the key signature (none: keyIndex 255),
// kept within 0-127.
int PositionToKey(int32_t position, uint8_t keyIndex);
// The grid a note placed at the end of another note is rounded to, for the
// length of the note tool.
int32_t NoteEndGrid(int32_t noteLength);

} // namespace notepos
