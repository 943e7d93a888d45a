#pragma once
// One chord slot of a chord-sheet bar: the chord that starts on one beat and
// the instruments of the band style that play while it sounds.

#include "base/QorStream.h"

#include <cstdint>
#include <string>
#include <string_view>

// Longest chord name and transposition extra a slot stores, in file bytes.
constexpr int ChordNameMaxLength = 20;
constexpr int ChordExtraMaxLength = 5;
// All five instruments of a band style.
constexpr uint16_t AllInstrumentsMask = 31;

// The longest start of a name that a slot's file field holds whole: cut
// before the character whose file bytes would pass ChordNameMaxLength, so
// that the sheet never shows more of a name than its band song keeps.
std::string FittedChordName(std::string_view utf8);

struct TChordData {
    uint8_t SlotKind = 0;
    // UTF-8 in memory; a guitar chord code after "@" holds its bytes as
    // CP1252 code points, so it survives the round trip unchanged.
    std::string ChordName;
    std::string ChordExtra;
    uint16_t InstrumentMask = AllInstrumentsMask;
    // Work value of the accompaniment generator; never stored.
    uint16_t GenWork = 0;

    bool AllInstruments() const { return InstrumentMask == AllInstrumentsMask; }

    // The slot form follows the reader's class-version slot csChordData: 0
    // is the oldest form (its mask comes from three strategy strings), any
    // other value the current 38-byte form.
    static TChordData CreateFromReader(TReader &reader);
    // Always the current form.
    void WriteToStream(TWriter &writer) const;

    bool operator==(const TChordData &) const = default;
};

// Bytes of one slot record in either form.
constexpr std::size_t ChordSlotRecordSize = 38;
constexpr std::size_t OldChordSlotRecordSize = 1 + 21 + 6 + 3 * 21;
