/*
 * Builds, copies and streams one chord-sheet bar. Reading and writing use the same field order:
 * tag, number, marks, section, then the four slots. Old slot records can be read, but writing
 * produces the current slot form.
 */
#include "styles/TBandBar.h"

namespace {

// Slot kinds 1 to 4 by sheet kind; other kinds leave them 0.
constexpr std::array<uint8_t, ChordSlotsPerBar> SlotKinds44{1, 0, 1, 0};
constexpr std::array<uint8_t, ChordSlotsPerBar> SlotKinds34{3, 3, 3, 0};

constexpr std::size_t BarFieldsSize = 2 + 2 + 3; // tag, number, marks, section

} // namespace

TBandBar::TBandBar(uint16_t number, uint8_t sheetKind)
    : Number(number), StartMarks(number == 1 ? StartMarkPartStart : 0)
{
    for (int i = 0; i < ChordSlotsPerBar; ++i) {
        if (sheetKind == SheetKind44)
            Slots[std::size_t(i)].SlotKind = SlotKinds44[std::size_t(i)];
        else if (sheetKind == SheetKind34)
            Slots[std::size_t(i)].SlotKind = SlotKinds34[std::size_t(i)];
    }
}

std::unique_ptr<TBandBar> TBandBar::CreateCopy(const TBandBar &bar)
{
    auto copy = std::make_unique<TBandBar>(bar);
    // The section is the generator's result for the source bar, so the copy does not carry it
    // over.
    copy->SectionNumber = 0;
    return copy;
}

bool TBandBar::SlotHasAllInstruments(int slot) const
{
    // Slots are numbered from 1 but stored from 0; the range test must come before the array
    // access.
    return slot >= 1 && slot <= ChordSlotsPerBar && Slots[std::size_t(slot - 1)].AllInstruments();
}

std::unique_ptr<TBandBar> TBandBar::CreateFromReader(TReader &reader)
{
    std::unique_ptr<TBandBar> bar(new TBandBar());
    reader.ReadWord(); // tag, not tested
    bar->Number = reader.ReadWord();
    bar->StartMarks = reader.ReadByte();
    bar->EndMarks = reader.ReadByte();
    bar->SectionNumber = reader.ReadByte();
    for (TChordData &slot : bar->Slots)
        slot = TChordData::CreateFromReader(reader);
    return bar;
}

void TBandBar::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(BandBarTag);
    writer.WriteWord(Number);
    writer.WriteByte(StartMarks);
    writer.WriteByte(EndMarks);
    writer.WriteByte(SectionNumber);
    for (const TChordData &slot : Slots)
        slot.WriteToStream(writer);
}

std::size_t MinBandBarRecordSize(const TReader &reader)
{
    // The slot form decides the size: 7 + 4 * 38 = 159 bytes for the current one, 7 + 4 * 91 = 371
    // for the oldest. TBandSong uses this to check a bar count before reading.
    const std::size_t slot = reader.Format().Slot(csChordData) == 0 ? OldChordSlotRecordSize : ChordSlotRecordSize;
    return BarFieldsSize + ChordSlotsPerBar * slot;
}
