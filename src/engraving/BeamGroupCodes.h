#pragma once
// The decisions a beam group takes before anything is drawn: which beams
// each entry carries (its beam code, read by the stem and beam routines),
// which rests at the group's ends stay outside the beam, the group's stem
// direction and whether the beam slopes.  Plain logic on the group record,
// so the rules can be tested without a surface.

#include "engraving/NoteGroupRecord.h"

#include <cstdint>
#include <functional>

// Element kind that stands for "no next entry".
constexpr int NoNextKind = 99;

// Tick lengths the beam codes test positions against.
struct TBeamTicks {
    int32_t Eighth = 0;
    int32_t ThirtySecond = 0;
    int32_t SixteenthTriplet = 0;
};

// One entry as SetBeamCode sees it.
struct TBeamCodeEntry {
    int Kind = 0;              // element kind k
    int NextKind = NoNextKind; // the next entry's element kind
    bool Rest = false;         // a rest inside the group
    bool BeamRest = false;     // the rest belongs to the beam (item flag)
    int32_t Tick = 0;
    int32_t BeatStart = 0; // start tick of the beat holding Tick
};

// The beam code of entry position 1..Count of the group; mode is 0 for the
// first entry and the returned value for every later one.  Reads the
// previous entry's element kind and beam code from the record, writes the
// entry's beam code.
int SetBeamCode(NoteGroupRecord &group, const TBeamCodeEntry &entry, int position, int mode, const TBeamTicks &ticks);

// Each of count values from position first on is strictly greater
// (smaller) than the one before; the walk starts below 1 (above 127).
bool IsStrictlyRising(int first, int count, const TGroupEntries<int32_t> &steps);
bool IsStrictlyFalling(int first, int count, const TGroupEntries<int32_t> &steps);

// What SetGroupDirection needs of its caller besides the record.
struct TGroupDirectionInput {
    bool RestsInBeam = false;   // section options NBInBeam
    bool RestsAtEnds = false;   // NBInStart
    bool RestsInMiddle = false; // NBInMid
    // The stem direction (1-4) of a chord or group with these extremes, by
    // the caller's staff part, voice and direction change.
    std::function<int(int highestStep, int lowestStep)> StemDirection;
};

// Trims rests off the group's ends (giving the new last entry the end form
// of its beam code), finds the extremes, the stem direction, the slope and
// the extreme step, and gives every counted entry the stem code.
void SetGroupDirection(NoteGroupRecord &group, const TGroupDirectionInput &in);

// The end form a beam code takes when the rest after it is trimmed off the
// group; afterBeamRest: that rest was of entry kind 6.
int BeamCodeEndForm(int code, bool afterBeamRest);
