#pragma once
// A band style: the program's own accompaniment recipe of a meter, a beat
// style, a tempo and a small band of instruments with their patterns.

#include "base/TQorList.h"
#include "styles/TStyleInstr.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr uint16_t StyleObjectTag = 250;
constexpr int32_t DefaultStyleTempo = 120;
// The tempos a style plays at; a generated song takes them.
constexpr int32_t MinStyleTempo = 30;
constexpr int32_t MaxStyleTempo = 240;
constexpr uint8_t DefaultMeterCode = 4;
// Where a style came from, which decides how the style maker saves it.
constexpr uint8_t StyleOriginNew = 0;
constexpr uint8_t StyleOriginFile = 1;
constexpr uint8_t StyleOriginUserFolder = 2;
constexpr uint8_t StyleOriginAskName = 3;

// The meter of a meter code; codes outside the table give 4/4.
struct TStyleMeter {
    uint8_t Numerator = 4;
    uint8_t Denominator = 4;
};
TStyleMeter StyleMeterOfCode(uint8_t meterCode);

class TStyleObject {
public:
    std::string Name;
    uint8_t MeterCode = DefaultMeterCode;
    uint8_t Numerator = 4;
    uint8_t Denominator = 4;
    uint8_t BeatStyle = 1;
    TQorList<TStyleInstr> Instruments;
    int32_t Tempo = DefaultStyleTempo;
    std::string FileName;
    uint8_t Modified = 0;
    uint8_t Origin = StyleOriginNew;

    // The five default instruments, tempo 120.
    TStyleObject(std::string name, uint8_t meterCode, uint8_t beatStyle);
    // Tempo, Modified and Origin of the copy are 0.
    static std::unique_ptr<TStyleObject> CreateCopy(const TStyleObject &style);

    // Reads a style record by the reader's class versions; a damaged record
    // raises EReadError.
    static std::unique_ptr<TStyleObject> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);

    void AddDefaultInstruments();
    // The first instrument switched on; 0 when none is.
    int FirstActiveInstrument() const;
    // 0 for an index past the list.
    int32_t GetInstrumentTranspose(int index) const;
    // Nothing for an index past the list.
    void CopyInstrumentKeyTable(int index, std::array<int8_t, KeyTableSize> &table) const;

private:
    TStyleObject() = default;
    void SetMeterFromCode();
};
