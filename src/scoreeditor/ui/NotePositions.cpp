/*
 * Turns a position counted in step units into a key number, and looks up the base position of a
 * clef and the grid for a note's end. PositionToKey runs the chain: PositionToStep finds octave
 * and step, NaturalKey the unaltered key, and KeyAccidental the shift the key signature adds.
 */
#include "scoreeditor/ui/NotePositions.h"

#include "base/CheckedMath.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace notepos {

namespace {

constexpr std::array<int, 7> StepPitch = {0, 2, 4, 5, 7, 9, 11};

// Key indexes as bits: which keys raise and which lower each step.
constexpr uint16_t Keys(std::initializer_list<int> indexes)
{
    uint16_t bits = 0;
    for (int i : indexes)
        bits = uint16_t(bits | (1u << i));
    return bits;
}

struct TStepAccidentals {
    uint16_t Raised;
    uint16_t Lowered;
};

// Index 3 stands in the raised sets of C and F alone, so it raises these two steps; index 0 is in
// no set and alters nothing.
constexpr std::array<TStepAccidentals, 7> Accidentals = {{
    {Keys({1, 3, 5, 7, 11, 13, 14}), Keys({8, 15})},             // C
    {Keys({1, 5, 7, 13, 14}), Keys({2, 8, 10, 15})},             // D
    {Keys({1, 7}), Keys({2, 4, 8, 10, 12, 15})},                 // E
    {Keys({1, 3, 5, 7, 9, 11, 13, 14}), Keys({15})},             // F
    {Keys({1, 5, 7, 11, 13, 14}), Keys({2, 8, 15})},             // G
    {Keys({1, 7, 13, 14}), Keys({2, 4, 8, 10, 15})},             // A
    {Keys({1}), Keys({2, 4, 6, 8, 10, 12, 15})},                 // B
}};

constexpr int MaxKey = 127;
constexpr uint8_t KeyIndexCount = 16;

} // namespace

int32_t ClefBase(int clef)
{
    switch (clef) {
    case 2:
    case 10: return 335;
    case 3:
    case 9: return 385;
    case 4:
    case 8:
    case 12: return 525;
    case 5: return 265;
    case 6: return 390;
    case 7: return 375;
    default: return 455;
    }
}

void PositionToStep(int32_t position, int &octave, int &step)
{
    // Floor, unlike truncation, keeps the remainder positive below zero: -5 gives octave -1 and
    // value 65, step 6.
    octave = int(std::floor(double(position) / OctaveUnits));
    const int32_t value = RoundHalfEven((double(position) / OctaveUnits - octave) * OctaveUnits);
    // 0-10 C, 11-20 D, ... 61-70 B; above 70 the next C.
    step = value <= StepUnits ? 0 : std::min(6, (value - 1) / StepUnits);
    if (value > OctaveUnits) {
        ++octave;
        step = 0;
    }
}

int NaturalKey(int octave, int step) { return 12 * octave + StepPitch[std::size_t(std::clamp(step, 0, 6))]; }

int KeyAccidental(int step, uint8_t keyIndex)
{
    // Keeps the table index and the bit shift in range; input outside counts as unaltered.
    if (keyIndex >= KeyIndexCount || step < 0 || step > 6)
        return 0;
    const TStepAccidentals &a = Accidentals[std::size_t(step)];
    if (a.Raised & (1u << keyIndex))
        return 1;
    if (a.Lowered & (1u << keyIndex))
        return -1;
    return 0;
}

// Position 375 is octave 5, value 25, step 2, so natural key 64; key index 8 lowers it to 63.
// Clamping last also catches an accidental that leaves the range.
int PositionToKey(int32_t position, uint8_t keyIndex)
{
    int octave = 0, step = 0;
    PositionToStep(position, octave, step);
    return std::clamp(NaturalKey(octave, step) + KeyAccidental(step, keyIndex), 0, MaxKey);
}

// Triplets are matched first by exact length, or the limits below would give them a straight grid.
// Otherwise shorter notes get finer grids: a quarter uses eighths, an eighth sixteenths.
int32_t NoteEndGrid(int32_t noteLength)
{
    const TTickerResolution &r = TickerResolution();
    if (noteLength == r.HalfTriplet || noteLength == r.QuarterTriplet || noteLength == r.EighthTriplet ||
        noteLength == r.SixteenthTriplet)
        return noteLength == r.SixteenthTriplet ? r.SixteenthTriplet : r.EighthTriplet;
    if (noteLength <= r.SixteenthDotted)
        return r.ThirtySecond;
    if (noteLength <= r.EighthDotted)
        return r.Sixteenth;
    return r.Eighth;
}

} // namespace notepos
