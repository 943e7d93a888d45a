#pragma once
// The condition bits of a track header.  The track model keeps them and the
// engine reads them to decide which tracks sound, so both use this one set.

#include <cstdint>

// A set held in one byte, element n at bit n.
enum TTrackConditionBit : uint8_t {
    NTC_None = 1,
    NTC_Hide = 2,
    NTC_SoloHide = 4,
    NTC_BandHide = 8,
    NTC_DeleteTrack = 16,
    NTC_BoostTrack = 32,
};

// The conditions that silence a track: unused, hidden, solo-hidden, band-hidden.
constexpr uint8_t TrackSilencedMask = NTC_None | NTC_Hide | NTC_SoloHide | NTC_BandHide;
