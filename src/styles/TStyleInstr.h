#pragma once
// One instrument of a band style: its generator, its sound, its channel
// and volume, and its patterns.

#include "base/TQorList.h"
#include "devices/TInstrLib.h"
#include "styles/TPattern.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

enum TGeneratorType : uint8_t {
    gtDrum = 1,
    gtBass = 2,
    gtSingleNote = 3,
    gtChord = 4,
};

constexpr uint16_t StyleInstrTag = 256;
constexpr uint8_t DrumChannel = 9;
constexpr uint8_t DefaultStyleVolume = 100;
constexpr int KeyTableSize = 128;
// NotationMode 1: generated notes below key 54 go to the lower staff.
constexpr uint8_t LowerStaffNotation = 1;

class TStyleInstr {
public:
    std::string Name;
    uint8_t GeneratorType = gtChord;
    TInstrDef InstrDef;
    TQorList<TPattern> Patterns;
    uint8_t Active = 1;
    int32_t Transpose = 0;
    uint8_t Volume = DefaultStyleVolume;
    uint8_t Channel = 0;
    uint8_t NotationMode = 0;
    // Per-key velocity offsets of the drum generator; neither stored nor
    // copied.
    std::array<int8_t, KeyTableSize> KeyTable{};

    // One empty pattern of the family (range 0, use 0, priority 10).
    TStyleInstr(uint8_t firstPatternFamily, std::string name, uint8_t generatorType, std::string deviceName,
                std::string familyName, std::string instrumentName, uint8_t active, int32_t transpose, uint8_t volume,
                uint8_t channel, uint8_t notationMode);
    static std::unique_ptr<TStyleInstr> CreateCopy(const TStyleInstr &instrument);

    // Counts beyond the bytes left raise EReadError.
    static std::unique_ptr<TStyleInstr> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);

private:
    TStyleInstr() = default;
};

// Reads a pattern list (header and records) in place of the list's items.
void ReadPatternList(TReader &reader, TQorList<TPattern> &patterns);
