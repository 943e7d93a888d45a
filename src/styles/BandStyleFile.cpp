/*
 * Builds the bytes of a band style file, a header followed by one style record, and turns such
 * bytes back into a style. Loading goes through the byte reader into a separate object, and the
 * caller's pointer is replaced only at the end, by that object or by a default style. Saving runs
 * the other way and then marks the style as unmodified.
 */
#include "styles/BandStyleFile.h"

#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "styles/TStyleObject.h"

#include <algorithm>
#include <array>

namespace {

// Kinds whose files hold a band style: "ust", "stp" and "sty".
constexpr std::array<uint8_t, 3> StyleHeaderKinds{2, 3, 11};
constexpr uint8_t DefaultBeatStyle = 1;

bool IsStyleKind(uint8_t kind)
{
    for (uint8_t k : StyleHeaderKinds)
        if (k == kind)
            return true;
    return false;
}

} // namespace

TBytes WriteBandStyleBytes(TStyleObject &style)
{
    TWriter writer(BandStyleWriteVersion);
    TFileHeader(BandStyleFileKind, BandStyleWriteVersion).WriteTo(writer);
    style.WriteToStream(writer);
    return writer.TakeData();
}

std::unique_ptr<TStyleObject> ReadBandStyleBytes(const TBytes &data)
{
    TReader reader(data);
    if (!IsFileHeaderAt(reader))
        return nullptr;
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    if (!IsStyleKind(header.Kind))
        return nullptr;
    header.MakeCurrent(reader);
    return TStyleObject::CreateFromReader(reader);
}

std::unique_ptr<TStyleObject> DefaultBandStyle(const std::string &path)
{
    return std::make_unique<TStyleObject>(path, DefaultMeterCode, DefaultBeatStyle);
}

bool LoadBandStyle(const std::string &givenPath, std::unique_ptr<TStyleObject> &style, std::string *error)
{
    // Link lists written elsewhere separate folders with "\".
    std::string path = givenPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Read into a new style: a damaged file must not leave the caller
    // without one.
    std::unique_ptr<TStyleObject> read;
    try {
        if (FileExists(path))
            read = ReadBandStyleBytes(ReadWholeFile(path));
    } catch (const EQorError &e) {
        if (error)
            *error = e.what();
        read.reset();
    }
    // Empty here after a missing file, a file of another kind or a caught error. Only the caught
    // error writes to error, so a caller who tells the cases apart by that string must pass it in
    // empty.
    if (!read) {
        style = DefaultBandStyle(path);
        return false;
    }
    read->FileName = path;
    style = std::move(read);
    return true;
}

void SaveBandStyle(const std::string &path, TStyleObject &style)
{
    // The write comes first: when it throws, Modified keeps its value and the style still counts
    // as unsaved.
    WriteFileAtomically(path, WriteBandStyleBytes(style));
    style.Modified = 0;
}
