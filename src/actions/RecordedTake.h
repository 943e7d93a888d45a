#pragma once
// A recording taken into a part: the engine's buffers checked and turned
// into note, controller and sysex lists, cleaned (latency, channels, short
// notes, pairs, quantising) and merged into the target part as records of
// one undo step.  The song window finds the part and asks the questions;
// everything here is plain model work, so it runs headless in tests and
// benchmarks.
//
// Recorded ticks count from the recording start: with P the punch-in field
// (start tick + 1), a recorded tick t is the song tick P - 1 + t.

#include "actions/QuantizeRecordedNotes.h"
#include "song/TTapeSong.h"

#include <cstdint>
#include <memory>
#include <vector>

class TInstrLib;
struct TStatusSet;

// A system message from the engine's other-event list.
struct TRecordedBytes {
    int32_t Tick = 0;
    std::vector<uint8_t> Bytes;
};

// How the recording is cleaned; the song window reads them from the settings.
struct TTakeOptions {
    bool Latency = false;
    int32_t LatencyMs = 0;
    bool RemoveShortNotes = false;
    bool Short64ths = false; // else shorter than a 32nd
    bool Quantize = false;
    TQuantizeOptions QuantizeOptions;
};

class TRecordedTake {
public:
    // Packed 8-byte engine records (status, data 1, data 2, spare, tick).
    // Records of a wrong status, a data byte of 128 or more, a tick below 0
    // or a status the filter (when given) leaves out are dropped; a
    // trailing partial record is ignored.  Note-offs are paired with their
    // note-ons.
    void AddNotes(const std::vector<uint8_t> &packed, const TStatusSet *filter);
    void AddControllers(const std::vector<uint8_t> &packed, const TStatusSet *filter);
    // Only complete system-exclusive messages (F0 .. F7, data bytes below
    // 128 between) are kept.
    void AddOther(const std::vector<TRecordedBytes> &events);

    bool Empty() const;
    // Count of the events the checks dropped.
    int Dropped() const { return FDropped; }

    // Channels, latency, range and channel split (every note on channel 1);
    // the song gives the meters and the tempo at tick 0.
    void Prepare(const TTapeSong &song, int32_t punchIn, const TTakeOptions &options);

    bool MultiChannel() const { return FMultiChannel; }
    int Channel() const { return FChannel; }
    // Song ticks of the first and the last recorded event.
    int32_t FirstTick() const { return FFirst; }
    int32_t LastTick() const { return FLast; }
    // The bar-rounded start (S) with its bar, and the start of the bar after
    // the last event's bar (E) with that bar; bars counted from 0 as parts
    // count them.
    int32_t StartTick() const { return FStartTick; }
    int32_t StartBar() const { return FStartBar; }
    int32_t EndTick() const { return FEndTick; }
    int32_t EndBar() const { return FEndBar; }

    // Whether the part holds notes or controllers in the recorded range.
    bool OverlapsContent(const TPart &part) const;

    // Merges the take into the part of the track, every record into the
    // step: with clear the recorded range is cleared first; a part ending
    // before the last event grows by whole bars; a multi-channel take sets
    // the track's volume, instrument (with a library) and channel.  The
    // lists are consumed.
    void MergeInto(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, bool clear,
                   const TTakeOptions &options, const TInstrLib *library);

    TNoteCounterColl &Notes() { return *FNotes; }
    TCtrlCounterColl &Controllers() { return *FCtrls; }
    TSysexCounterColl &Other() { return *FOther; }

private:
    void AddPacked(TMidiCounterColl &list, const std::vector<uint8_t> &packed, const TStatusSet *filter, bool notes);
    void ShiftToPart(int32_t delta);
    void GrowPartToLastEvent(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part);
    void SetUpTrack(TUndoBasisObject &step, TTapeSong &song, int trackNr, const TInstrLib *library);

    std::unique_ptr<TNoteCounterColl> FNotes = std::make_unique<TNoteCounterColl>();
    std::unique_ptr<TCtrlCounterColl> FCtrls = std::make_unique<TCtrlCounterColl>();
    std::unique_ptr<TSysexCounterColl> FOther = std::make_unique<TSysexCounterColl>();
    int FDropped = 0;
    bool FMultiChannel = false;
    int FChannel = 0;
    int32_t FPunchIn = 1;
    int32_t FFirst = 0, FLast = 0;
    int32_t FStartTick = 0, FStartBar = 1, FEndTick = 0, FEndBar = 1;
};
