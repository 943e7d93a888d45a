#pragma once
// The song's meter map: which time signature holds in which bar, and the
// conversions between bars, beats and ticks.  Bars count from 1.  Tick
// lengths come from the program-wide tick resolution.
//
// A meter word is 16 bits: numerator in the low byte, denominator in the high
// byte, both at least 1 (0x0404 is 4/4).  A 0 in either byte gives no bar
// length; such meters are refused (ERangeError, or EReadError from a file).

#include "base/QorStream.h"
#include "base/TQorList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr uint16_t MeterRegionTag = 255;
constexpr uint16_t DefaultMeter = 0x0404;

constexpr uint16_t MakeMeter(uint8_t numerator, uint8_t denominator)
{
    return uint16_t(numerator | (denominator << 8));
}
constexpr uint8_t MeterNumerator(uint16_t meter) { return uint8_t(meter & 0xFF); }
constexpr uint8_t MeterDenominator(uint16_t meter) { return uint8_t(meter >> 8); }

class TTaktArtFeld {
public:
    int32_t beginC = 0;
    int32_t endC = 0;
    uint8_t Numerator = 4;
    uint8_t Denominator = 4;
    int32_t Aufteilung = 0;
    int32_t FirstNum = 1;
    int32_t LastNum = 1;
    int32_t TicksPerBar = 0;

    // ERangeError for a meter with a 0 byte.
    TTaktArtFeld(int32_t beginC, int32_t endC, uint16_t meter, int32_t firstNum, int32_t lastNum,
                 int32_t aufteilung);

    uint16_t Meter() const { return MakeMeter(Numerator, Denominator); }
    // Sets the meter and works out TicksPerBar again.
    void SetMeter(uint16_t meter);
    void RecalcTicksPerBar();

    // EReadError for a truncated record or a meter with a 0 byte.
    static std::unique_ptr<TTaktArtFeld> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Reads the lines after lineIndex up to one holding "</TaktArtField>".
    void ReadText(const std::vector<std::string> &lines, int &lineIndex);
};

class TTaktArtListe : public TQorList<TTaktArtFeld> {
public:
    // One region from bar 1 on; a new song passes 0x0404.
    explicit TTaktArtListe(uint16_t meter = DefaultMeter);
    struct TEmpty {};
    explicit TTaktArtListe(TEmpty) {}

    // The bar cursor for walking bars in order (GetBarMeterAndTick, NextBar);
    // valid until the map changes.
    int32_t CurBar = 0;
    int32_t CurTick = 0;
    int32_t CurTicksPerBar = 0;
    uint16_t CurMeter = 0;
    int NextFieldIndex = -1; // -1: none
    TTaktArtFeld *NextField() const { return NextFieldIndex >= 0 ? Items(NextFieldIndex) : nullptr; }

    static std::unique_ptr<TTaktArtListe> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const std::vector<std::string> &lines, int &lineIndex, const std::string &endText);

    // Queries.
    int32_t BarToTick(int32_t bar) const;
    void GetBarMeterAndTick(int32_t bar, uint16_t &meter, int32_t &tick);
    void GetBarMeterTickAndGrouping(int32_t bar, uint16_t &meter, int32_t &tick, int32_t &grouping);
    void NextBar(int32_t &bar, uint16_t &meter, int32_t &tick);
    int32_t GetBarLengthTicks(int32_t bar) const;
    void TickToBarStart(int32_t tick, int32_t &bar, int32_t &barStart) const;
    int32_t TickToBar(int32_t tick) const;
    // Returns the rounded tick.
    int32_t RoundTickToGrid(int32_t tick, bool toBeat, int32_t &bar) const;
    void TickToBarBeatTick(int32_t tick, int32_t &bar, int32_t &beat, int32_t &rest) const;
    std::string TickToBarBeatText(int32_t tick) const;
    int32_t BarBeatToTick(int32_t bar, int32_t beat, int32_t tickOffset) const;
    bool SameMeterInBars(int32_t fromBar, int32_t toBar) const;

    // Changes.
    void RemoveFieldsFrom(int32_t tick, int numerator, int denominator);
    void InsertFieldSorted(std::unique_ptr<TTaktArtFeld> region);
    void InsertMeterField(int32_t beginC, int32_t bar, int32_t aufteilung, uint16_t meter, int32_t barCount);
    void SetMeterAt(int32_t tick, uint16_t meter);
    void ShiftFieldsAfterBar(int32_t bar, int32_t tickDelta, uint16_t meter);
    void PullFieldsAfterBar(int32_t bar, int32_t tickDelta);
    void PullFieldsAfterTick(int32_t tick, int32_t tickDelta);
    // Fields after the tick move on, and the one at it when atTickToo.
    void ShiftFieldsFromTick(int32_t tick, int32_t tickDelta, bool atTickToo);
    void RenumberFields();
    void MergeEqualFields();
    void RecalcForResolution(uint16_t ppq);

private:
    const TTaktArtFeld *RegionAtOrBeforeTick(int32_t tick) const;
    const TTaktArtFeld *RegionAtOrBeforeBar(int32_t bar) const;
};

TTaktArtFeld *LastItemAtOrBeforeTick(const TTaktArtListe &map, int32_t tick);
bool FirstItemAfterTick(const TTaktArtListe &map, int32_t tick, TTaktArtFeld *&region);
int CountItemsInTickRange(const TTaktArtListe &map, int32_t fromTick, int32_t toTick);
