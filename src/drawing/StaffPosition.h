#pragma once
// Pitch and staff position: MIDI keys against diatonic staff steps, the
// lines of each staff kind and the vertical place of a step.

#include <cstdint>
#include <utility>

struct TKeyStep { uint8_t Degree; uint8_t Accidental; };
extern const TKeyStep KeyStepTable[12];
extern const uint8_t MiddleLineSteps[13];

// Throws ERangeError for steps whose key does not fit a byte (above 141).
uint8_t StepToKey(uint8_t step);
// (step, accidental); keys 0..11 count as octave 0.
std::pair<uint8_t, uint8_t> KeyToStaffStep(uint8_t key);
// Accordion layouts: shift a key by diatonic steps, dropping the accidental.
uint8_t ShiftKeyDiatonic(uint8_t key, int steps);

int MiddleLineStep(int keyType);  // 33 for key types outside 0..12
int StaffBase(int keyType);       // 10 x M + 40: 370, 250, 310 or 290
// Centre of step s below the staff's top line at zoom 1.
int StepCentreY(int keyType, int step);
// Lowest line step of the five lines of a staff kind.
int BottomLineStep(int keyType);
