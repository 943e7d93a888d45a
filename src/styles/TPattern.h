#pragma once
// One pattern of a band-style instrument: a bar of notes and controllers
// (96 ticks per quarter) and the codes that tell the accompaniment
// generator where in an arrangement it may be used.

#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Families: drum patterns, and the patterns of bass, single-note and chord
// instruments.
constexpr uint8_t PatternFamilyDrum = 1;
constexpr uint8_t PatternFamilyTonal = 2;
constexpr uint8_t DefaultPatternPriority = 10;
constexpr uint16_t PatternTag = 252;
constexpr int StyleNameFieldSize = 31;

// Drum ranges (RangeCode of family 1).
constexpr uint8_t DrumRangeIntro = 0;
constexpr uint8_t DrumRangeFirst = 1;
constexpr uint8_t DrumRangeRepeat = 2;
// Groups of the family-2 RangeCode: group + application index.
constexpr uint8_t TonalGroupIntro = 0;
constexpr uint8_t TonalGroupFirst = 20;
constexpr uint8_t TonalGroupRepeat = 40;

// Bits of a pattern note's flag word.
constexpr int NoteFlagVoicing = 10;   // the note stands for a voicing of the chord
constexpr int NoteFlagNextChord = 11; // it follows the next chord
// It continues a held note of its key that ends where it starts, instead
// of striking the key again.
constexpr int NoteFlagTie = 12;
constexpr int NoteFlagFixedKey = 13; // it moves with the root but is not mapped

// The five chord-rhythm names (texts 9880-9884) the family-2 pattern names
// use; empty until LoadChordRhythmTexts.
std::array<std::string, 5> &ChordRhythmTexts();
void LoadChordRhythmTexts();

// The display name of a pattern of these codes.
std::string PatternName(uint8_t family, uint8_t rangeCode, uint8_t useCode, uint8_t priority);

class TPattern {
public:
    std::string Name;
    uint8_t Family = PatternFamilyTonal;
    uint8_t RangeCode = 0;
    uint8_t UseCode = 0;
    uint8_t Reserved1 = 0;
    uint8_t Priority = DefaultPatternPriority;
    uint8_t Reserved2 = 0;
    std::unique_ptr<TNoteCounterColl> Notes;
    std::unique_ptr<TCtrlCounterColl> Controllers;

    TPattern(uint8_t family, uint8_t rangeCode, uint8_t useCode, uint8_t reserved, uint8_t priority);
    static std::unique_ptr<TPattern> CreateCopy(const TPattern &pattern);

    // Stores the five bytes and rebuilds the name.
    void SetKind(uint8_t family, uint8_t rangeCode, uint8_t useCode, uint8_t reserved, uint8_t priority);

    // The controllers are read only when class-version slot 1 is above 1.
    // Counts beyond the bytes left raise EReadError.
    static std::unique_ptr<TPattern> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
};
