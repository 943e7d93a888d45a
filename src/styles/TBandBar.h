#pragma once
// One bar of the chord sheet: its number, the form marks at its start and
// end, the section the accompaniment generator last gave it, and four chord
// slots, one per beat.

#include "styles/TChordData.h"

#include <array>
#include <cstdint>
#include <memory>

// Sheet kinds: the meter the sheet is written for.
constexpr uint8_t SheetKind44 = 0;
constexpr uint8_t SheetKind34 = 1;

// Marks at a bar's start.
constexpr uint8_t StartMarkIntro = 1;
constexpr uint8_t StartMarkRepeatBegin = 2;
constexpr uint8_t StartMarkPartStart = 4;
constexpr uint8_t StartMarkFirstEnding = 8;
constexpr uint8_t StartMarkCoda = 16;
// Marks at a bar's end.
constexpr uint8_t EndMarkFine = 1;
constexpr uint8_t EndMarkRepeatEnd = 2;
constexpr uint8_t EndMarkAlCoda = 4;

constexpr int ChordSlotsPerBar = 4;
constexpr uint16_t BandBarTag = 301;

class TBandBar {
public:
    uint16_t Number = 0;
    uint8_t StartMarks = 0;
    uint8_t EndMarks = 0;
    uint8_t SectionNumber = 0;
    std::array<TChordData, ChordSlotsPerBar> Slots{};

    // Four empty slots whose kinds follow the sheet kind; bar 1 starts a part.
    TBandBar(uint16_t number, uint8_t sheetKind);

    // Number, marks and slots; the section the generator gave starts at 0.
    static std::unique_ptr<TBandBar> CreateCopy(const TBandBar &bar);
    // Whether every style instrument plays on the chord of slot 1..4 (false
    // outside 1..4).
    bool SlotHasAllInstruments(int slot) const;

    static std::unique_ptr<TBandBar> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    bool operator==(const TBandBar &) const = default;

private:
    TBandBar() = default;
};

// The smallest number of bytes one bar record takes in the reader's form.
std::size_t MinBandBarRecordSize(const TReader &reader);
