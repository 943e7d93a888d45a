#pragma once
// The Standard MIDI File reader's table of target tracks: what the reader
// learnt about each song track it fills (channel, first program, volume and
// bank selects, reset seen, the ticks of its newest entries).  The reader
// fills song tracks 2..46; track 1 is the record track.

#include <array>
#include <cstdint>

constexpr int SMFFirstTargetTrack = 2;
constexpr int SMFLastTargetTrack = 46;
constexpr uint8_t SMFUnset = 255;

struct TTrackStructEntry {
    uint8_t Channel = SMFUnset;
    uint8_t Program = SMFUnset;
    uint8_t Volume = SMFUnset;
    uint8_t BankMsb = SMFUnset;
    uint8_t BankLsb = SMFUnset;
    uint8_t Reset = 0;
    int32_t LastNoteTick = -1;
    int32_t LastCtrlTick = -1;
};

class TTrackStruct {
public:
    // The next track number not yet given to a chunk or a channel; above
    // SMFLastTargetTrack when every target track is taken.
    int NextFree = SMFFirstTargetTrack;

    void Reset()
    {
        NextFree = SMFFirstTargetTrack;
        Entries.fill(TTrackStructEntry{});
    }
    // The entry of a target track (2..46); ERangeError for any other number.
    TTrackStructEntry &Entry(int trackNr);
    const TTrackStructEntry &Entry(int trackNr) const;
    static bool IsTarget(int trackNr) { return trackNr >= SMFFirstTargetTrack && trackNr <= SMFLastTargetTrack; }

private:
    std::array<TTrackStructEntry, SMFLastTargetTrack - SMFFirstTargetTrack + 1> Entries{};
};
