/*
 * Reads and writes libraries of guitar fingerings, sorts them into a table by root and chord
 * family, and picks one for a parsed chord. When loading, the file's bytes pass the header check,
 * the list reader and the record reader; copies then go into the table and the list is dropped. A
 * lookup tries the chord's name first and falls back on a family and variant derived from its
 * flags. The table owns its fingerings, so a pointer handed out must not be kept across another
 * load, which empties the table. Record reader and writer must keep the same field order.
 */
#include "scorelayout/TGitiLibrary.h"

#include "base/FileFields.h"
#include "base/FileKinds.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"

#include <algorithm>
#include <cctype>

namespace {

// The name field of a record: at most 11 characters plus the terminator.
constexpr int NameFieldSize = GuitarNameMax + 1;
// Tag, the shortest name field, four bytes and the fingering.
constexpr std::size_t FingeringTripleSize = 3;
// The four bytes are root, family, grid and position, so a record takes at least 2 + 2 + 4 + 31 =
// 39 bytes.
constexpr std::size_t MinRecordBytes = 2 + 2 + 4 + GuitarFingeringMax;

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // tolower is undefined for negative values other than EOF, which a signed char yields for
    // bytes above 127, hence the casts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// C++ keeps the sign in a remainder, so it is folded twice: root 9 and bass 0 give -9, then 3. The
// result lies in 0-11 and can index the SlashVariant tables.
int IntervalAbove(int root, int bass) { return ((bass - root) % 12 + 12) % 12; }

// The first matching test wins, so their order matters: Seventh with Ninth gives family 3, while
// Ninth alone gets down to family 1, variant 1. A bass note counts when none of the flags above it
// matched.
TGuitarFamily MajorFamily(const ChordRecord &r, int interval)
{
    if (r.Power)
        return {r.Root, 6, r.Seventh ? 1 : 0};
    if (r.Sus4)
        return {r.Root, 5, r.Seventh ? 1 : 0};
    if (r.Seventh) {
        if (r.Ninth)
            return {r.Root, 3, r.NinthAlt < 0 ? 1 : r.NinthAlt > 0 ? 2 : 0};
        if (r.Eleventh)
            return {r.Root, 3, 3};
        if (r.Thirteenth)
            return {r.Root, 3, 4};
        return {r.Root, 2, 0};
    }
    if (r.Sixth)
        return {r.Root, 1, r.Ninth ? 1 : 0};
    if (r.Maj7)
        return {r.Root, 4, r.Ninth ? 1 : r.Eleventh ? 2 : 0};
    if (r.Ninth)
        return {r.Root, 1, 1};
    if (!r.BassName.empty()) {
        // Indexed by the semitones from root up to bass: root 0 with bass 7 gives variant 3.
        // Intervals without a variant of their own take 0.
        static constexpr int SlashVariant[12] = {0, 0, 0, 0, 4, 0, 0, 3, 0, 2, 1, 0};
        return {r.Root, 7, SlashVariant[interval]};
    }
    return {r.Root, 0, 0};
}

TGuitarFamily MinorFamily(const ChordRecord &r, int interval)
{
    if (r.Dim)
        return {r.Root, 11, r.Seventh ? 1 : 0};
    if (r.Seventh)
        return {r.Root, 10, r.Power ? 2 : r.Ninth ? 1 : 0};
    if (r.Sixth)
        return {r.Root, 9, 0};
    if (r.Maj7)
        return {r.Root, 9, 1};
    if (!r.BassName.empty()) {
        // Here -1 marks intervals without a slash variant; they fall back to the plain family 8
        // instead of family 12.
        static constexpr int SlashVariant[12] = {-1, -1, -1, -1, -1, -1, -1, 4, -1, 2, 1, 0};
        const int v = SlashVariant[interval];
        return v < 0 ? TGuitarFamily{r.Root, 8, 0} : TGuitarFamily{r.Root, 12, v};
    }
    if (r.Ninth)
        return {r.Root, 9, 2};
    return {r.Root, 8, 0};
}

} // namespace

TGitiObject::TGitiObject(uint8_t grid, uint8_t family, uint8_t root) : Root(root), Family(family), Grid(grid) {}

std::unique_ptr<TGitiObject> TGitiObject::CreateCopy(const TGitiObject &source)
{
    return std::make_unique<TGitiObject>(source);
}

std::unique_ptr<TGitiObject> TGitiObject::CreateFromReader(TReader &reader)
{
    auto g = std::make_unique<TGitiObject>(GuitarGridAtNut, 0, 0);
    reader.ReadWord(); // tag
    g->Name = ReadStringFieldFixed(reader, NameFieldSize);
    if (g->Name.size() > std::size_t(GuitarNameMax))
        g->Name.resize(GuitarNameMax);
    g->Root = reader.ReadByte();
    g->Family = reader.ReadByte();
    g->Grid = reader.ReadByte();
    g->Position = reader.ReadByte();
    const TBytes raw = reader.ReadBytes(GuitarFingeringMax);
    // Fret row 0 (open and muted strings) is a zero byte inside a triple, so
    // only a zero where a string number would stand ends the fingering; one
    // without its terminator ends with the field.
    std::size_t end = 0;
    // Bytes 6 0 231 5 1 229 0 move end from 0 to 3 to 6, where the zero stops it. The min matters
    // at the last step, where 30 + 3 is held at 31.
    while (end < raw.size() && raw[end] != 0)
        end = std::min(end + FingeringTripleSize, raw.size());
    g->Fingering.assign(raw.begin(), raw.begin() + std::ptrdiff_t(end));
    return g;
}

void TGitiObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(0);
    WriteStringFieldFixed(writer, Name.substr(0, GuitarNameMax), NameFieldSize);
    writer.WriteByte(Root);
    writer.WriteByte(Family);
    writer.WriteByte(Grid);
    writer.WriteByte(Position);
    uint8_t raw[GuitarFingeringMax] = {};
    // At most 30 bytes, ten triples, are copied, so the zeroed field keeps the end mark that
    // CreateFromReader looks for.
    std::copy_n(Fingering.begin(), std::min<std::size_t>(Fingering.size(), GuitarFingeringMax - 1), raw);
    writer.WriteRaw(raw, sizeof raw);
}

std::string TGitiObject::ChordCode() const
{
    // The fingering is appended as a string with its length, since fret row 0 puts zero bytes
    // inside it.
    return std::string(1, char(Grid)) + char(Position) + Fingering;
}

std::unique_ptr<TGitiLibrary> TGitiLibrary::CreateFromReader(TReader &reader)
{
    auto lib = std::make_unique<TGitiLibrary>();
    reader.ReadWord(); // tag
    lib->ReadHeader(reader);
    const std::size_t count = std::size_t(lib->StreamCount);
    // Checked before Reserve, so a damaged count cannot request huge memory. Dividing avoids the
    // overflow a product could have; 390 bytes left admit at most 10 records.
    if (count > reader.Remaining() / MinRecordBytes)
        throw EReadError("guitar chord library: " + std::to_string(count) + " records do not fit the file");
    lib->Reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lib->Add(TGitiObject::CreateFromReader(reader));
    return lib;
}

void TGitiLibrary::WriteToStream(TWriter &writer)
{
    writer.WriteWord(0);
    WriteHeader(writer);
    for (const auto &g : *this)
        g->WriteToStream(writer);
}

std::unique_ptr<TGitiLibrary> TGitiLibrary::LoadFromBytes(const TBytes &data)
{
    TReader reader(data);
    if (!IsFileHeaderAt(reader))
        throw ENotOwnFileError("not a guitar chord library: the file header is missing");
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    header.MakeCurrent(reader);
    return CreateFromReader(reader);
}

TBytes TGitiLibrary::SaveToBytes(int16_t formatVersion)
{
    // Writer and header get the same version, so the header announces the format the writer was
    // set to.
    TWriter writer(formatVersion);
    TFileHeader header(fkChordLib, formatVersion);
    header.WriteTo(writer);
    WriteToStream(writer);
    return writer.TakeData();
}

void FreeGuitarChordTable(TGuitarChordTable &table)
{
    for (auto &row : table)
        for (auto &cell : row)
            cell.FreeItems();
}

bool LoadGuitarChordTable(const std::string &path, TGuitarChordTable &table)
{
    // Emptied before anything can fail: when a damaged file throws, the table holds no fingerings
    // rather than the former ones.
    FreeGuitarChordTable(table);
    if (path.empty() || !FileExists(path)) {
        // Placeholders know their cell, but keep the blank name and empty fingering of a new
        // object.
        for (int root = 0; root < GuitarRootCount; ++root)
            for (int family = 0; family < GuitarFamilyCount; ++family)
                for (int i = 0; i < GuitarPlaceholdersPerCell; ++i)
                    table[root][family].AddNew<TGitiObject>(GuitarGridAtNut, uint8_t(family), uint8_t(root));
        return false;
    }
    const auto lib = TGitiLibrary::LoadFromBytes(ReadWholeFile(path));
    for (auto &row : table)
        for (auto &cell : row)
            cell.Reserve(11);
    // The list is destroyed on return, so the table needs copies. Root and Family are raw file
    // bytes and are tested before they index the table.
    for (const auto &g : *lib)
        if (g->Root < GuitarRootCount && g->Family < GuitarFamilyCount)
            table[g->Root][g->Family].Add(TGitiObject::CreateCopy(*g));
    return true;
}

std::string GuitarChordLibraryPath(const std::string &settingPath)
{
    // A setting that names no existing file is passed over silently. The fallback path is returned
    // untested; LoadGuitarChordTable copes with a missing file.
    if (!settingPath.empty() && FileExists(settingPath))
        return settingPath;
    return ProgramDataFolder + GuitarLibraryFileName;
}

TGuitarFamily GuitarFamilyOfRecord(const ChordRecord &record)
{
    const int interval = IntervalAbove(record.Root, record.Bass);
    return record.Minor ? MinorFamily(record, interval) : MajorFamily(record, interval);
}

TGitiObject *FindGuitarChordForRecord(const ChordRecord &record, const TGuitarChordTable &table)
{
    TGuitarFamily f = GuitarFamilyOfRecord(record);
    // Roots come as -1 (C flat) to 12 (B sharp).
    const int root = ((f.Root % GuitarRootCount) + GuitarRootCount) % GuitarRootCount;
    if (f.Family < 0 || f.Family >= GuitarFamilyCount)
        f.Family = 0;
    // A name match in any family of the root beats the derived family, and the first one found
    // wins.
    for (const auto &cell : table[root])
        for (const auto &g : cell)
            if (SameNameIgnoringCase(g->Name, record.Text))
                return g.get();
    const auto &cell = table[root][f.Family];
    if (cell.Empty())
        return nullptr;
    // A cell may hold fewer fingerings than the variant asks for: with 3 of them, variant 4 falls
    // back to the first.
    return cell[f.Variant < cell.Count() ? f.Variant : 0];
}

int GuitarGridOfChordText(std::string_view text)
{
    if (text.empty())
        return GuitarGridAtNut;
    if (text.size() < 4)
        return 0;
    const std::string code = GetChordCodeSuffix(text);
    if (code.size() < 4)
        return 0;
    // The cast keeps a grid byte above 127 from coming back negative.
    return static_cast<unsigned char>(code[0]);
}

std::string GetChordCodeSuffix(std::string_view text)
{
    std::string suffix;
    GetChordVariantSuffix(text, suffix);
    return suffix;
}
