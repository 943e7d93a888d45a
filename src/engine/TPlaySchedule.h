#pragma once
// What the engine plays: a snapshot built from the song on the main thread
// when playback starts, relocates, the loop changes or the song is edited
// during playback.  The engine's thread reads only this, never the song.

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"

constexpr uint32_t NoSysexBlock = UINT32_MAX;

struct TScheduleEvent {
    int32_t Tick = 0;
    uint16_t Track = 0;                  // 1..64, 0 for none
    uint8_t Port = 0;
    uint8_t Size = 0;                    // bytes of a short message
    std::array<uint8_t, 3> Data{};
    uint32_t Sysex = NoSysexBlock;       // index into SysexBlocks

    uint8_t Status() const { return Data[0]; }
    uint8_t Channel() const { return Data[0] & 0x0F; }
};

struct TTempoPoint {
    int32_t Tick = 0;
    double Bpm = 120.0;
};

// Meter changes fall on bar starts; the denominator is the note value (4 for
// quarters).
struct TMeterPoint {
    int32_t Tick = 0;
    uint8_t Numerator = 4;
    uint8_t Denominator = 4;
};

// Controllers the mixer follows during playback: volume, pan, reverb and
// chorus; the song window adds its extra controller.  Inline, as the song
// model builds schedules without linking the engine.
inline std::bitset<128> DefaultMixerControllers()
{
    constexpr uint8_t Volume = 7, Pan = 10, Reverb = 91, Chorus = 93;
    std::bitset<128> set;
    for (uint8_t c : {Volume, Pan, Reverb, Chorus}) set.set(c);
    return set;
}

// How a track's volume events play: the number of its device's volume
// controller and the percentage (master delta plus boost) by which their
// values change on the way out.
struct TTrackVolumeChange {
    uint8_t Controller = 7;
    int32_t Percent = 0;
};
using TTrackVolumeChanges = std::array<TTrackVolumeChange, 65>; // by track 1..64

struct TPlaySchedule {
    int32_t TicksPerQuarter = 0;             // 0: the engine's tick resolution
    std::vector<TScheduleEvent> Events;      // sorted by tick (Sort)
    std::vector<std::vector<uint8_t>> SysexBlocks;
    std::vector<TTempoPoint> Tempos;         // sorted by tick
    std::vector<TMeterPoint> Meters;         // sorted by tick; none means 4/4
    int32_t PlayStart = 0;
    int32_t PlayEnd = NoTick;          // played up to and including this tick
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;                     // inclusive
    int32_t LoopMode = 0;                    // 0 no loop
    int32_t RecordStart = NoTick;      // NoTick when not recording
    int32_t RecordEnd = EngineOpenRecordEnd; // inclusive; EngineOpenRecordEnd for open
    std::array<uint8_t, 65> TrackCondition{};  // by track 1..64: NTC_ bits
    TTrackVolumeChanges VolumeChanges{};
    TActivitySink* Activity = nullptr;       // the song's ring; outlives playback
    TMetronomeSetup Metronome;
    // A control change of one of these on a track 1-64 is reported as
    // notification 131 when it is played.
    std::bitset<128> MixerControllers = DefaultMixerControllers();

    // Adds a short message; the channel is merged into a channel status.
    void AddShort(int32_t tick, uint16_t track, uint8_t port, uint8_t status, uint8_t data1,
                  uint8_t data2 = 0);
    // Adds a complete system-exclusive block (F0 ... F7).
    void AddSysex(int32_t tick, uint16_t track, uint8_t port, std::vector<uint8_t> bytes);
    // Sorts by tick, keeping the order of events at one tick, and the
    // tempo and meter lists likewise.
    void Sort();
};
