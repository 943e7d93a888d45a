#pragma once
// The rhythm flags of one voice of one bar: which beats and groups hold
// triplets, and where inside each beat notes start or end on the straight
// or on the triplet grid.  The bar-note model reads the marks when it
// builds the notated items.  The routines keep no state of their own, so
// engines on several threads may run them at once.

#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TBarStructObject.h"
#include "song/TMidiCounterColl.h"
#include "song/TTickerResolution.h"

#include <cstdint>

class TEntryWindow;
class TPrintTrackObject;

// Flag values of the beat, group and bar words.
enum : uint32_t {
    rfEmpty = 1,
    rfSixteenthTriplets = 4,
    rfSixteenthTripletFirst = 8,
    rfSixteenthTripletSecond = 16,
    rfSixteenthTripletThird = 32,
    rfStraightFirst = 64,
    rfStraightSecond = 128,
    rfStraightThird = 256,
    rfStraight = 512,
    rfEighthTriplets = 1024,
    rfSwingEighths = 2048,
    rfSwingPending = 4096,
    rfQuarterTriplets = 8192,
    rfHalfTriplets = 16384,
    rfSettled = 32768,
};

// What the flags of one voice of one bar are computed from.
struct TRhythmContext {
    const TTickerResolution &Res;
    const TBarInfoObject &Bar;        // beats, groups and length
    const TMidiCounterColl &Notes;    // the part's events, ticks from PartStart
    int32_t PartStart = 0;
    int32_t BarStart = 0;             // song ticks
    int32_t BarEnd = 0;
    uint16_t Meter = 0;               // numerator low byte, denominator high byte
    bool Swing = false;
    int VoiceClass = 0;
    bool VoiceFilter = false;
    int32_t LayoutIndex = 0;
    uint8_t KeyType = 0;
    const TPrintTrackObject *Track = nullptr;  // its note map decides on drum staves
};

bool IsCompoundNumerator(int numerator);

// Every beat word, group word and the bar word back to "no triplets yet".
void ResetBarFlags(TBarStructObject &flags);

// The offset of a tick from the bar start as the analysis sees it: kept on
// the 16th-triplet grid (where a tick or two next to a place of it stands on
// it, OntoTripletPlace), else rounded to the nearest 16th (halves to even).
int32_t QuantiseBarOffset(const TTickerResolution &res, int32_t offset);

// The events at one tick of the part's list (entry) with the tick's
// quantised offset u from the bar start.  A caller that walks the bar in a
// window of the list (entries) passes the entry's index in it, which spares
// the searches finding it.
void CheckNoteTriplets(const TRhythmContext &ctx, TBarStructObject &flags, const TMidiCounter &entry, int32_t u,
                       const TEntryWindow *entries = nullptr, int index = -1);

// After all ticks of the bar: bars of compound meter.
void ApplyCompoundMeterFlags(const TRhythmContext &ctx, TBarStructObject &flags);

// Whether an event at a tick of the part belongs to the voice being
// analysed (voice filter, and the note map on drum staves).
bool EventInVoice(const TRhythmContext &ctx, const TMidiMsg &msg, int32_t tick);
