/*
 * Reads and writes the header at the start of a binary file and turns its version numbers into
 * settings for the records that follow. On reading, the format version picks one of three layouts
 * and the reader's field widths; MakeCurrent then passes the class-version vector and the version
 * on to the reader's format. On writing, the header's own vector and the writer's are adjusted
 * before the first byte goes out.
 */
#include "base/TFileHeader.h"

#include <algorithm>

TFileHeader::TFileHeader(uint8_t kind, int16_t version)
    : Kind(kind)
    , FormatVersion(version)
{
    // Outside 2 to 5 the vector keeps the zeros of its member initialiser.
    if (version >= 2 && version <= 5)
        ClassVersions = ProgramClassVersionsOf(version);
}

TFileHeader TFileHeader::CreateFromReader(TReader &reader)
{
    TFileHeader h;
    reader.ReadWord(); // magic
    h.Kind = reader.ReadByte();
    h.FormatVersion = reader.ReadInt16();
    TFieldWidths &widths = reader.Format().Widths;
    // widths refers into the reader's format, so the choice outlives this call. Versions 1 and 2
    // keep these values.
    widths = {2, 6};
    switch (h.FormatVersion) {
    case 1:
        // Version 1 stores nothing after the title, so Reserved and ClassVersions stay zero. The
        // comment is cleared because a new header starts with a blank one.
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
        widths = {4, 8};
        break;
    }
    return h;
}

void TFileHeader::MakeCurrent(TReader &reader) const
{
    TFileFormat &format = reader.Format();
    // Slots beyond the 33 copied ones must not keep values of a file read earlier.
    format.ClassVersions.fill(0);
    std::copy_n(ClassVersions.begin(), 33, format.ClassVersions.begin());
    format.Version = FormatVersion;
}

void TFileHeader::WriteTo(TWriter &writer)
{
    TFileFormat &format = writer.Format();
    SetHeaderSlots(ClassVersions, FormatVersion);
    SetHeaderSlots(format.ClassVersions, FormatVersion);
    format.Widths.IntWidth = FormatVersion >= 3 && FormatVersion <= 5 ? 4 : 2;

    writer.WriteWord(FileHeaderMagic);
    writer.WriteByte(Kind);
    writer.WriteInt16(FormatVersion);
    WriteStringFieldFixed(writer, Title, 51);
    WriteStringFieldFixed(writer, Comment, 201);
    writer.WriteRaw(Reserved.data(), Reserved.size());
    writer.WriteRaw(ClassVersions.data(), ClassVersions.size());
}

bool IsFileHeaderAt(const TReader &reader)
{
    // The length is tested first, so PeekWord is not asked for bytes past the end.
    return reader.Remaining() >= 2 && reader.PeekWord() == FileHeaderMagic;
}

std::string FileVersionText(const TFileHeader &header)
{
    switch (header.FormatVersion) {
    case 1: return "Version 1";
    case 2:
        // Format 2 covers several program versions, which only the song and MIDI message slots
        // tell apart: 5 with 2 gives "Version 3".
        switch (header.ClassVersions[csSong]) {
        case 5: return header.ClassVersions[csMidiMsg] == 2 ? "Version 3" : "Version 2.5";
        case 6: return "Version 4";
        default: return "Version 2";
        }
    case 3: return "Version 5";
    case 4: return "Version 6";
    default: return "Version ???";
    }
}
