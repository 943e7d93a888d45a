#include "base/TFileHeader.h"

#include <algorithm>

TFileHeader::TFileHeader(uint8_t kind, int16_t version)
    : Kind(kind)
    , FormatVersion(version)
{
    switch (version) {
    case 2:
        ClassVersions = ProgramClassVersions2;
        break;
    case 3:
        ClassVersions = ProgramClassVersions3;
        break;
    case 4:
    case 5:
        ClassVersions = ProgramClassVersions4;
        break;
    default:
        break;
    }
}

TFileHeader TFileHeader::CreateFromReader(TReader &reader)
{
    TFileHeader h;
    reader.ReadWord(); // magic
    h.Kind = reader.ReadByte();
    h.FormatVersion = reader.ReadInt16();
    FileFieldWidths = {2, 6};
    switch (h.FormatVersion) {
    case 1:
        h.Title = ReadFixedString(reader, 31);
        h.Comment.clear();
        break;
    case 2:
        h.Title = ReadFixedString(reader, 51);
        h.Comment = ReadFixedString(reader, 201);
        reader.ReadRaw(h.Reserved.data(), h.Reserved.size());
        reader.ReadRaw(h.ClassVersions.data(), h.ClassVersions.size());
        break;
    default:
        h.Title = reader.ReadString();
        h.Comment = reader.ReadString();
        reader.ReadRaw(h.Reserved.data(), h.Reserved.size());
        reader.ReadRaw(h.ClassVersions.data(), h.ClassVersions.size());
        FileFieldWidths = {4, 8};
        break;
    }
    return h;
}

void TFileHeader::MakeCurrent() const
{
    FileClassVersions.fill(0);
    std::copy_n(ClassVersions.begin(), 33, FileClassVersions.begin());
    FileFormatVersion = FormatVersion;
}

void TFileHeader::WriteTo(TWriter &writer)
{
    uint8_t slot10, slot18, slot19 = 0;
    switch (FormatVersion) {
    case 3:
    case 4:
        slot10 = 3; slot18 = 2; FileFieldWidths.IntWidth = 4;
        break;
    case 5:
        slot10 = 4; slot18 = 2; FileFieldWidths.IntWidth = 4;
        break;
    default:
        slot10 = 2; slot18 = 0; FileFieldWidths.IntWidth = 2;
        break;
    }
    // The device-library writers decide their record layout from slot 10
    // of the program's vector, so the header keeps it in step.
    for (TClassVersions *v : {&ClassVersions, &ProgramClassVersions4}) {
        (*v)[csSysexDef] = slot10;
        (*v)[csStringFlag] = slot18;
        (*v)[csWave] = slot19;
    }

    writer.WriteWord(FileHeaderMagic);
    writer.WriteByte(Kind);
    writer.WriteInt16(FormatVersion);
    WriteStringFieldFixed(writer, WriteFormatVersion, Title, 51);
    WriteStringFieldFixed(writer, WriteFormatVersion, Comment, 201);
    writer.WriteRaw(Reserved.data(), Reserved.size());
    writer.WriteRaw(ClassVersions.data(), ClassVersions.size());
}

bool IsFileHeaderAt(const TReader &reader)
{
    return reader.Remaining() >= 2 && reader.PeekWord() == FileHeaderMagic;
}
