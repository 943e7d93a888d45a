#include "styles/TChordData.h"

#include "base/AnsiText.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t ReservedSlotBytes = 8;
constexpr int OldStrategyStringCount = 3;
constexpr std::string_view StrategyAllOn = "[Strategie]";

// A length byte followed by maxLength bytes.  A length beyond the field keeps
// the whole field; the text is cut in file bytes before it becomes UTF-8.
std::string ReadLengthPrefixed(TReader &reader, int maxLength)
{
    const uint8_t length = reader.ReadByte();
    const TBytes bytes = reader.ReadBytes(std::size_t(maxLength));
    const std::size_t used = std::min<std::size_t>(length, bytes.size());
    return AnsiToUtf8(std::string_view(reinterpret_cast<const char *>(bytes.data()), used));
}

void WriteLengthPrefixed(TWriter &writer, std::string_view utf8, int maxLength)
{
    std::string ansi = Utf8ToAnsi(utf8);
    if (ansi.size() > std::size_t(maxLength))
        ansi.resize(std::size_t(maxLength));
    writer.WriteByte(uint8_t(ansi.size()));
    ansi.resize(std::size_t(maxLength), '\0');
    writer.WriteRaw(ansi.data(), ansi.size());
}

} // namespace

std::string FittedChordName(std::string_view utf8)
{
    // The file keeps one byte per character (Windows-1252).
    return std::string(Utf8Prefix(utf8, std::size_t(ChordNameMaxLength)));
}

TChordData TChordData::CreateFromReader(TReader &reader)
{
    TChordData c;
    c.SlotKind = reader.ReadByte();
    c.ChordName = ReadLengthPrefixed(reader, ChordNameMaxLength);
    c.ChordExtra = ReadLengthPrefixed(reader, ChordExtraMaxLength);
    if (reader.Format().Slot(csChordData) == 0) {
        // The oldest form names a strategy per instrument; only the first
        // three instruments could be switched off.
        for (int i = 0; i < OldStrategyStringCount; ++i)
            if (ReadLengthPrefixed(reader, ChordNameMaxLength) != StrategyAllOn)
                c.InstrumentMask &= uint16_t(~(1u << i));
        return c;
    }
    c.InstrumentMask = reader.ReadWord();
    reader.Skip(ReservedSlotBytes);
    return c;
}

void TChordData::WriteToStream(TWriter &writer) const
{
    writer.WriteByte(SlotKind);
    WriteLengthPrefixed(writer, ChordName, ChordNameMaxLength);
    WriteLengthPrefixed(writer, ChordExtra, ChordExtraMaxLength);
    writer.WriteWord(InstrumentMask);
    const std::array<uint8_t, ReservedSlotBytes> reserved{};
    writer.WriteRaw(reserved.data(), reserved.size());
}
