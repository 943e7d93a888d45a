#pragma once
// Small random songs and part clips for the paste tests: parts whose notes
// of one key touch each other, controllers, sysex events, lyrics, texts and
// score symbols; clips whose notes of one key overlap and touch each other
// and the parts' notes, with the same kinds of events beside them.  The
// notes use a few keys on a coarse grid so that these meetings are common.

#include "SongBuilder.h"

#include <cstdint>
#include <random>

class TPartClip;

class TRandomPasteSong {
public:
    static constexpr int32_t Bars = 12;
    static constexpr int32_t BarTicks = 384;
    // The tracks the song fills; the tracks after them stay free.
    static constexpr int FirstTrack = 2;
    static constexpr int LastTrack = 4;

    explicit TRandomPasteSong(uint32_t seed);

    TTapeSong &Song() { return Builder.Song(); }
    // A number in [0, n).
    int Below(int n) { return int(FRng() % uint32_t(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    // A clip of the given length (a whole number of bars) filled at random.
    void FillClip(TPartClip &clip, int32_t length);
    // Random events in a part (part ticks below its length), notes of one
    // key touching but never overlapping.
    void FillPart(TPart &part);

    TSongBuilder Builder{96, Bars};

private:
    int32_t GridTick(int32_t below);
    void AddNotes(TNoteCounterColl &notes, int32_t length, bool overlapping);
    void AddOtherEvents(TCtrlCounterColl &ctrls, TSysexCounterColl &sysex, TStrCounterColl &lyrics,
                        TGraficCollection &symbols, int32_t length);
    std::mt19937 FRng;
};
