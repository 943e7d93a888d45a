/*
 * Builds, copies, reads and writes band styles. The meter code is what a record stores; numerator
 * and denominator are derived from it, so reading and construction both finish through
 * SetMeterFromCode. The class version in the reader's format decides which parts of a record
 * follow, while writing knows just one layout, with instrument list and tempo. The fields carry no
 * marks of their own, so reader and writer must keep the same order.
 */
#include "styles/TStyleObject.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

namespace {

// Class-version slot of the style record: below 2 the oldest form (three
// pattern lists), from 3 on with the tempo.
constexpr TClassSlot StyleSlot = TClassSlot(0);
constexpr uint8_t FirstStyleWithInstruments = 2;
constexpr uint8_t FirstStyleWithTempo = 3;
constexpr int OldestFormPatternLists = 3;
// Comes to 21 bytes. It serves only to test an instrument count against the bytes left, so it must
// not exceed the size of any real record.
constexpr std::size_t MinInstrRecordSize = 2 + 6 + 3 + 1 + 3 * 1 + 1 + 2 + 3;

struct TMeterCodeEntry {
    uint8_t Code;
    TStyleMeter Meter;
};
constexpr TMeterCodeEntry MeterCodes[] = {{2, {2, 4}},  {3, {3, 4}},  {5, {5, 4}},  {21, {3, 8}},
                                          {23, {5, 8}}, {24, {6, 8}}, {25, {7, 8}}, {27, {9, 8}}};

const char *const DefaultInstrumentName = "acoustic Grand Piano";

} // namespace

// Code 24 gives 6/8; code 4, the default, is not in the table and gets its 4/4 from the defaults
// of TStyleMeter.
TStyleMeter StyleMeterOfCode(uint8_t meterCode)
{
    for (const TMeterCodeEntry &entry : MeterCodes)
        if (entry.Code == meterCode)
            return entry.Meter;
    return {};
}

TStyleObject::TStyleObject(std::string name, uint8_t meterCode, uint8_t beatStyle)
    : Name(std::move(name)), MeterCode(meterCode), BeatStyle(beatStyle)
{
    SetMeterFromCode();
    AddDefaultInstruments();
}

std::unique_ptr<TStyleObject> TStyleObject::CreateCopy(const TStyleObject &style)
{
    // The private constructor adds no instruments, so the list holds just the copies made below.
    std::unique_ptr<TStyleObject> copy(new TStyleObject());
    copy->Name = style.Name;
    copy->MeterCode = style.MeterCode;
    copy->Numerator = style.Numerator;
    copy->Denominator = style.Denominator;
    copy->BeatStyle = style.BeatStyle;
    for (const auto &instrument : style.Instruments)
        copy->Instruments.Add(TStyleInstr::CreateCopy(*instrument));
    copy->FileName = style.FileName;
    // Set explicitly because the member starts at 120. A caller that needs the tempo takes it from
    // the source style.
    copy->Tempo = 0;
    return copy;
}

void TStyleObject::SetMeterFromCode()
{
    const TStyleMeter meter = StyleMeterOfCode(MeterCode);
    Numerator = meter.Numerator;
    Denominator = meter.Denominator;
}

void TStyleObject::AddDefaultInstruments()
{
    struct TDefault {
        const char *Name;
        uint8_t Generator;
        const char *Family;
        uint8_t Channel;
        int32_t Transpose;
        uint8_t Active;
        uint8_t NotationMode;
        uint8_t PatternFamily;
    };
    static const TDefault Defaults[] = {
        {"Drum  ", gtDrum, "GM Drumset", DrumChannel, 0, 1, 0, PatternFamilyDrum},
        {"Bass  ", gtBass, "Piano", 0, -4, 1, 2, PatternFamilyTonal},
        {"Piano ", gtChord, "Piano", 1, 0, 1, 1, PatternFamilyTonal},
        {"Instr1", gtChord, "Piano", 2, 0, 0, 0, PatternFamilyTonal},
        {"Instr2", gtChord, "Piano", 3, 0, 0, 0, PatternFamilyTonal},
    };
    // Entries are appended without clearing the list. Drum, bass and piano must stay the first
    // three, since the oldest file form reads its pattern lists into indices 0 to 2.
    for (const TDefault &d : Defaults)
        Instruments.Add(std::make_unique<TStyleInstr>(d.PatternFamily, d.Name, d.Generator, OutputDeviceName, d.Family,
                                                      DefaultInstrumentName, d.Active, d.Transpose, DefaultStyleVolume,
                                                      d.Channel, d.NotationMode));
}

// An empty list gives 0 too, so the result does not prove that an active instrument exists.
int TStyleObject::FirstActiveInstrument() const
{
    for (int i = 0; i < Instruments.Count(); ++i)
        if (Instruments[i]->Active)
            return i;
    return 0;
}

int32_t TStyleObject::GetInstrumentTranspose(int index) const
{
    return index >= 0 && index < Instruments.Count() ? Instruments[index]->Transpose : 0;
}

void TStyleObject::CopyInstrumentKeyTable(int index, std::array<int8_t, KeyTableSize> &table) const
{
    // An index outside the list leaves the caller's table as it was.
    if (index >= 0 && index < Instruments.Count())
        table = Instruments[index]->KeyTable;
}

std::unique_ptr<TStyleObject> TStyleObject::CreateFromReader(TReader &reader)
{
    std::unique_ptr<TStyleObject> style(new TStyleObject());
    reader.ReadWord(); // tag, not tested
    style->Name = ReadStringFieldFixed(reader, StyleNameFieldSize);
    style->MeterCode = reader.ReadByte();
    style->BeatStyle = reader.ReadByte();
    const uint8_t form = reader.Format().Slot(StyleSlot);
    if (form < FirstStyleWithInstruments) {
        // The oldest form: the patterns of drum, bass and piano only.
        style->AddDefaultInstruments();
        for (int i = 0; i < OldestFormPatternLists; ++i)
            ReadPatternList(reader, style->Instruments[i]->Patterns);
    } else {
        style->Instruments.CreateFromReader(reader);
        const int32_t count = style->Instruments.StreamCount;
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        // With 210 bytes left at most 10 instruments pass; 11 raise the error before any is read.
        if (count < 0 || std::size_t(count) > reader.Remaining() / MinInstrRecordSize)
            throw EReadError("the style lists more instruments than the file holds");
        for (int32_t i = 0; i < count; ++i)
            style->Instruments.Add(TStyleInstr::CreateFromReader(reader));
    }
    if (form >= FirstStyleWithTempo) {
        // Format-2 files give the low two bytes, without sign.
        const int32_t tempo = ReadIntField(reader);
        // A stored 0xFFFF thus gives 65535 instead of -1. Records below version 3 skip this block
        // and keep the default of 120.
        style->Tempo = reader.Format().Widths.IntWidth == 2 ? int32_t(uint16_t(tempo)) : tempo;
    }
    style->SetMeterFromCode();
    style->Modified = 0;
    style->Origin = StyleOriginFile;
    return style;
}

// Numerator, denominator, file name, Modified and Origin are not stored. The class version is not
// written here either; it has to be at least 3 for the reader to expect the tempo.
void TStyleObject::WriteToStream(TWriter &writer)
{
    writer.WriteWord(StyleObjectTag);
    WriteStringFieldFixed(writer, Name, StyleNameFieldSize);
    writer.WriteByte(MeterCode);
    writer.WriteByte(BeatStyle);
    Instruments.WriteHeader(writer);
    for (const auto &instrument : Instruments)
        instrument->WriteToStream(writer);
    writer.WriteInt32(Tempo);
}
