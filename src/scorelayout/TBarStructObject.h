#pragma once
// The rhythm flags of one bar, staff and voice, set by the engine's
// pre-scan: one record per beat, per beam group and for the bar.  Records
// are 32-bit words, the record's first byte in the low bits.

#include "scorelayout/TableIndex.h"

#include <array>
#include <cstdint>

// Beat record bits.
enum : uint32_t {
    brEighths = 1u << 0,            // first byte bit 0: quantise to eighths
    brNoJoin = 1u << 1,             // first byte bit 1: not joined to a beam group
    brSixteenthTriplets = 1u << 2,  // first byte bit 2
    brSixteenthTripletAt0 = 1u << 3, // first byte bits 3-5: allowed start eighths
    brRestNoJoin = 1u << 9,         // second byte bit 1
    brEighthTriplets = 1u << 10,    // second byte bit 2
    brEighthsJoin = 1u << 11,       // second byte bit 3
    brSplitRead = 1u << 12,         // second byte bit 4
    brSplitMark = 1u << 15,         // second byte bit 7
};
// Whole beat records written by the note split.
constexpr uint32_t BeatRecordSixteenths = 512;
constexpr uint32_t BeatRecordEighths = 2048;
constexpr uint32_t BeatRecordShort = 2;

// Group record bits.
enum : uint32_t { grQuarterTriplets = 1u << 13, grSplit = 1u << 15 };
// Bar record bits.
enum : uint32_t { bbHalfTriplets = 1u << 14, bbEngine = 1u << 15 };

constexpr int BeatRecordCount = 12;
constexpr int GroupRecordCount = 5;

class TBarStructObject {
public:
    int32_t Reserved = 0;
    std::array<uint32_t, BeatRecordCount> BeatRecords{};
    std::array<uint32_t, GroupRecordCount> GroupRecords{};
    uint32_t BarRecord = 0;
    uint16_t MeterWord = 0;

    // ERangeError for an index outside the records.
    uint32_t &Beat(int index);
    uint32_t &Group(int index);
    // Read on every note, so they stay inline.
    uint32_t BeatFlags(int index) const { return BeatRecords[TableIndex(index, BeatRecords.size())]; }
    // Meters with more beam groups than records, or none at all, read as
    // plain groups.
    uint32_t GroupFlags(int index) const
    {
        return index >= 0 && index < GroupRecordCount ? GroupRecords[std::size_t(index)] : 0;
    }
    bool HalfTripletBar() const { return BarRecord & bbHalfTriplets; }
};
