/*
 * Builds, copies, reads and writes one instrument of a style together with the patterns it holds.
 * The record layout is given by the order of the calls in CreateFromReader and WriteToStream, so a
 * field moved in one must move in the other. The patterns come right after the tag, before the
 * name, and ReadPatternList rebuilds them from a list header and the records behind it.
 */
#include "styles/TStyleInstr.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

namespace {

// The smallest pattern record: tag, an empty note list, the name in its
// smallest form and six bytes.
constexpr std::size_t MinPatternRecordSize = 2 + 6 + 1 + 6;

} // namespace

// The old patterns go first, so a read that throws does not bring them back.
void ReadPatternList(TReader &reader, TQorList<TPattern> &patterns)
{
    patterns.FreeItems();
    patterns.CreateFromReader(reader);
    const int32_t count = patterns.StreamCount;
    // The count is checked before the loop builds anything: with 100 bytes left, 100 / 15 allows
    // at most 6 patterns, and a count of 7 throws.
    if (count < 0 || std::size_t(count) > reader.Remaining() / MinPatternRecordSize)
        throw EReadError("the style lists more patterns than the file holds");
    for (int32_t i = 0; i < count; ++i)
        patterns.Add(TPattern::CreateFromReader(reader));
}

TStyleInstr::TStyleInstr(uint8_t firstPatternFamily, std::string name, uint8_t generatorType, std::string deviceName,
                         std::string familyName, std::string instrumentName, uint8_t active, int32_t transpose,
                         uint8_t volume, uint8_t channel, uint8_t notationMode)
    : Name(std::move(name)), GeneratorType(generatorType),
      InstrDef(std::move(deviceName), std::move(familyName), std::move(instrumentName)), Active(active),
      Transpose(transpose), Volume(volume), Channel(channel), NotationMode(notationMode)
{
    Patterns.Add(std::make_unique<TPattern>(firstPatternFamily, 0, 0, 0, DefaultPatternPriority));
}

std::unique_ptr<TStyleInstr> TStyleInstr::CreateCopy(const TStyleInstr &instrument)
{
    // The default constructor is private, out of reach of std::make_unique, and it adds no first
    // pattern, so the copy gets just the source's patterns.
    std::unique_ptr<TStyleInstr> copy(new TStyleInstr());
    copy->Name = instrument.Name;
    copy->GeneratorType = instrument.GeneratorType;
    copy->InstrDef = instrument.InstrDef;
    // Each pattern is copied into an object of its own, so later edits of the copy leave the
    // source alone.
    for (const auto &pattern : instrument.Patterns)
        copy->Patterns.Add(TPattern::CreateCopy(*pattern));
    copy->Active = instrument.Active;
    copy->Transpose = instrument.Transpose;
    copy->Volume = instrument.Volume;
    copy->Channel = instrument.Channel;
    copy->NotationMode = instrument.NotationMode;
    return copy;
}

std::unique_ptr<TStyleInstr> TStyleInstr::CreateFromReader(TReader &reader)
{
    std::unique_ptr<TStyleInstr> instrument(new TStyleInstr());
    reader.ReadWord(); // tag, not tested
    ReadPatternList(reader, instrument->Patterns);
    instrument->Name = ReadStringField(reader);
    instrument->GeneratorType = reader.ReadByte();
    instrument->InstrDef = *TInstrDef::CreateFromReader(reader);
    instrument->Active = reader.ReadByte();
    instrument->Transpose = ReadIntField(reader);
    instrument->Volume = reader.ReadByte();
    // The notation mode stands before the channel in the record, the reverse of the member order.
    instrument->NotationMode = reader.ReadByte();
    instrument->Channel = reader.ReadByte();
    return instrument;
}

void TStyleInstr::WriteToStream(TWriter &writer)
{
    writer.WriteWord(StyleInstrTag);
    Patterns.WriteHeader(writer);
    for (const auto &pattern : Patterns)
        pattern->WriteToStream(writer);
    WriteStringField(writer, Name);
    writer.WriteByte(GeneratorType);
    InstrDef.WriteToStream(writer);
    writer.WriteByte(Active);
    WriteIntField(writer, Transpose);
    writer.WriteByte(Volume);
    writer.WriteByte(NotationMode);
    writer.WriteByte(Channel);
}
