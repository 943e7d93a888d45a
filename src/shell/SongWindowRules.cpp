#include "shell/SongWindowRules.h"

#include "song/TTickerResolution.h"

namespace {

// A note value with a dotted and a triplet form: the plain code, the dotted
// code and the triplet code.
struct TStepForms {
    int Command, Plain, Dotted, Triplet;
};

constexpr TStepForms ModifiableValues[] = {
    {hkHalfNote, 5, 3, 4},
    {hkQuarterNote, 8, 6, 7},
    {hkEighthNote, 11, 9, 10},
    {hkSixteenthNote, 14, 12, 13},
};

// Commands that choose one code whatever the modifiers say, except the
// whole note, which has a dotted form but no triplet.
struct TFixedValue {
    int Command, Code;
};

constexpr TFixedValue FixedValues[] = {
    {hkDottedHalfNote, 3},       {hkDottedQuarterNote, 6}, {hkDottedEighthNote, 9},
    {hkDottedSixteenthNote, 12}, {hkThirtySecondNote, 15},
};

} // namespace

int StepValueCode(int commandIndex, bool dotted, bool triplet)
{
    if (commandIndex == hkWholeNote)
        return dotted ? 1 : 2;
    for (const TFixedValue& f : FixedValues)
        if (f.Command == commandIndex)
            return f.Code;
    for (const TStepForms& f : ModifiableValues)
        if (f.Command == commandIndex)
            return triplet ? f.Triplet : dotted ? f.Dotted : f.Plain;
    return QuarterValueCode;
}

int32_t StepValueTicks(int code, const TTickerResolution& r)
{
    switch (code) {
    case 1: return r.WholeDotted;
    case 2: return r.Whole;
    case 3: return r.HalfDotted;
    case 4: return r.HalfTriplet;
    case 5: return r.Half;
    case 6: return r.QuarterDotted;
    case 7: return r.QuarterTriplet;
    case 9: return r.EighthDotted;
    case 10: return r.EighthTriplet;
    case 11: return r.Eighth;
    case 12: return r.SixteenthDotted;
    case 13: return r.SixteenthTriplet;
    case 14: return r.Sixteenth;
    case 15: return r.ThirtySecond;
    default: return r.Quarter;
    }
}

int32_t ZoomInStep(int32_t z, const TTickerResolution& r)
{
    if (z == r.Quarter)
        return r.Eighth;
    if (z == r.Eighth)
        return r.Sixteenth;
    if (z == r.Sixteenth)
        return r.ThirtySecond;
    return z;
}

int32_t ZoomOutStep(int32_t z, const TTickerResolution& r)
{
    if (z == r.Eighth)
        return r.Quarter;
    if (z == r.Sixteenth || z == r.ThirtySecond)
        return r.Eighth;
    return z;
}
