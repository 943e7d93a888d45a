/*
 * Converts MIDI keys to diatonic staff steps and back with lookup tables, seven steps to twelve
 * semitones, and places steps vertically on a staff.
 */
#include "drawing/StaffPosition.h"

#include "base/QorErrors.h"

const TKeyStep KeyStepTable[12] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0},
                                   {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}};
const uint8_t MiddleLineSteps[13] = {33, 33, 21, 33, 33, 21, 27, 25, 33, 33, 21, 33, 33};

uint8_t StepToKey(uint8_t step)
{
    static const int semis[7] = {0, 2, 4, 5, 7, 9, 11};
    const int key = 12 * (step / 7) + 12 + semis[step % 7];
    if (key > 255)
        throw ERangeError("staff step beyond the key range");
    return uint8_t(key);
}

std::pair<uint8_t, uint8_t> KeyToStaffStep(uint8_t key)
{
    int octave = key / 12 - 1;
    if (octave < 0)
        octave = 0;
    const TKeyStep& ks = KeyStepTable[key % 12];
    return {uint8_t(ks.Degree + 7 * octave), ks.Accidental};
}

// The result is always a natural: key 61 is step 28 with an accidental, and one step up gives step
// 29, key 62.
uint8_t ShiftKeyDiatonic(uint8_t key, int steps)
{
    const int s = KeyToStaffStep(key).first + steps;
    if (s < 0 || s > 255)
        throw ERangeError("diatonic shift outside the staff steps");
    return StepToKey(uint8_t(s));
}

int MiddleLineStep(int keyType)
{
    return (keyType >= 0 && keyType <= 12) ? MiddleLineSteps[keyType] : 33;
}

int StaffBase(int keyType) { return 10 * MiddleLineStep(keyType) + 40; }

// Each step up is 10 units less: with base 370, step 30 lies at 80 and step 38 at 0.
int StepCentreY(int keyType, int step) { return StaffBase(keyType) + 10 - 10 * step; }

int BottomLineStep(int keyType) { return MiddleLineStep(keyType) - 3; }
