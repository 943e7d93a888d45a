/*
 * Converts between the bytes of a CASM chunk and a flat list of tables, each tagged with one style
 * section. Reading splits the nested chunks, parses each table once and copies it for every
 * section its CSEG names. Writing goes the other way: entries are grouped by section, groups with
 * equal tables are merged under a joined name list, sizes are computed, and only then are the
 * bytes written, because each size stands ahead of its data. The groups point into the entry list,
 * which must stay alive and unchanged meanwhile.
 */
#include "song/CasmData.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"

#include <algorithm>
#include <cstring>

// The position is the section index, and the spelling is both matched when reading and written
// into "Sdec". Changing either alters how files are read and written.
const char *const StyleSectionNames[16] = {
    "Main A", "Intro A", "Fill In AA", "Ending A", "Main B", "Intro B", "Fill In BB", "Ending B",
    "Main C", "Intro C", "Fill In CC", "Ending C", "Main D", "Fill In BA", "Fill In DD", ""};

const char *const ChordTypeNames[34] = {
    "Dur",      "Maj6",     "Maj7",      "M7#11",     "Madd9",    "M7(9)",    "M6(9)",
    "aug",      "moll",     "m6",        "m7",        "m7b5",     "m(9)",     "m7(9)",
    "m7(11)",   "mM7",      "mM7(9)",    "dim",       "dim7",     "Dur7",     "Dur7sus",
    "Dur7b5",   "Dur7(9)",  "Dur7(#11)", "Dur7(13)",  "Dur7(b9)", "Dur7(b13)", "Dur7(#9)",
    "M7aug",    "7aug",     "1+8",       "1+5",       "sus4",     "1+2+5"};

const char *const RootNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

const char *const NttNamesClassic[6] = {"Bypass", "Melody", "Chord", "Bass", "Mel_min", "Harm_min"};

const char *const NttNamesCtb2[11] = {"Bypass",    "Melody",   "Chord",   "Mel-min",
                                      "Mel-min5",  "Harm_min", "Harm_min5", "Nat_min",
                                      "Nat_min5",  "Dorian",   "Dor_min5"};

const char *const NttNamesGuitar[3] = {"All-Purpose", "Stroke", "Arpeggio"};

const char *const RtrNames[6] = {"Stop", "PitchShift", "PShiftToRoot", "Retrigger", "RetrToRoot",
                                 "NoteGen"};

namespace {

// The id must have at least four characters; a terminating zero is not written.
void PutId(TBytes &out, const char *id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(id[i]));
}

void PutBE32(TBytes &out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Each byte is widened before the shift, as a byte of 128 or more shifted by 24 would not fit a
// signed int. The bytes 0, 0, 0, 27 give 27.
uint32_t GetBE32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The six bytes must keep the order that GetRange reads.
void PutRange(TBytes &out, const TCtabRange &r)
{
    out.insert(out.end(), {r.NTR, r.NTT, r.HighestKey, r.LowLimit, r.HighLimit, r.RTR});
}

TCtabRange GetRange(const uint8_t *p)
{
    return TCtabRange{p[0], p[1], p[2], p[3], p[4], p[5]};
}

// The bytes from SourceChannel to SourceChordType, offsets 0..19.
void PutCommon(TBytes &out, const TCtab_Data &e)
{
    // 1 + 8 + 1 + 1 + 2 + 5 + 1 + 1 bytes make 20, so the part that depends on the kind starts at
    // offset 20. GetCommon relies on the same layout.
    out.push_back(e.SourceChannel);
    out.insert(out.end(), e.Name.begin(), e.Name.end());
    out.push_back(e.DestChannel);
    out.push_back(e.Editable);
    out.insert(out.end(), e.NoteMute.begin(), e.NoteMute.end());
    out.insert(out.end(), e.ChordMute.begin(), e.ChordMute.end());
    out.push_back(e.SourceRoot);
    out.push_back(e.SourceChordType);
}

void GetCommon(const uint8_t *p, TCtab_Data &e)
{
    e.SourceChannel = p[0];
    std::copy(p + 1, p + 9, e.Name.begin());
    e.DestChannel = p[9];
    e.Editable = p[10];
    std::copy(p + 11, p + 13, e.NoteMute.begin());
    std::copy(p + 13, p + 18, e.ChordMute.begin());
    e.SourceRoot = p[18];
    e.SourceChordType = p[19];
}

// Section, kind and Reserved are not compared here; CtabDataEqual deals with the last two.
bool CommonEqual(const TCtab_Data &a, const TCtab_Data &b)
{
    return a.SourceChannel == b.SourceChannel && a.Name == b.Name && a.DestChannel == b.DestChannel
        && a.Editable == b.Editable && a.NoteMute == b.NoteMute && a.ChordMute == b.ChordMute
        && a.SourceRoot == b.SourceRoot && a.SourceChordType == b.SourceChordType;
}

// Index 15 and anything out of range give an empty name, so the array is not read outside its
// bounds.
std::string SectionName(int index)
{
    return (index >= 0 && index < StyleSectionCount) ? StyleSectionNames[index] : "";
}

} // namespace

// Only the part belonging to the entry's kind is copied; the other part keeps its defaults. A new
// field must be added here too, or it is lost when ReadCasmData copies a table to its sections.
std::unique_ptr<TCtab_Data> TCtab_Data::CreateCopy(const TCtab_Data &entry)
{
    auto c = std::make_unique<TCtab_Data>();
    c->IsCtb2 = entry.IsCtb2;
    c->SourceChannel = entry.SourceChannel;
    c->Name = entry.Name;
    c->DestChannel = entry.DestChannel;
    c->Editable = entry.Editable;
    c->NoteMute = entry.NoteMute;
    c->ChordMute = entry.ChordMute;
    c->SourceRoot = entry.SourceRoot;
    c->SourceChordType = entry.SourceChordType;
    if (entry.IsCtb2) {
        c->LowMidNote = entry.LowMidNote;
        c->HighMidNote = entry.HighMidNote;
        c->Ranges = entry.Ranges;
        c->Further = entry.Further;
    } else {
        c->Classic = entry.Classic;
    }
    c->SectionIndex = entry.SectionIndex;
    c->Reserved = entry.Reserved;
    return c;
}

std::string TCtab_Data::NameText() const
{
    // A name that fills all eight bytes has no zero, and find then returns the end, giving all
    // eight characters.
    const auto end = std::find(Name.begin(), Name.end(), uint8_t(0));
    return std::string(Name.begin(), end);
}

bool CtabDataEqual(const TCtab_Data &a, const TCtab_Data &b)
{
    // A classic and a Ctb2 table are never equal: merging them would write
    // the one in place of the other.
    if ((a.IsCtb2 != 0) != (b.IsCtb2 != 0))
        return false;
    // SectionIndex is left out on purpose: MergeEqualSegments looks for the same table in
    // different sections.
    if (!CommonEqual(a, b) || a.Reserved != b.Reserved)
        return false;
    if (a.IsCtb2)
        return a.LowMidNote == b.LowMidNote && a.HighMidNote == b.HighMidNote && a.Ranges == b.Ranges
            && a.Further == b.Further;
    return a.Classic == b.Classic;
}

int StyleSectionIndex(const std::string &name)
{
    for (int i = 0; i < StyleSectionCount; ++i)
        if (name == StyleSectionNames[i])
            return i;
    return StyleSectionCount;
}

// The size is written before the body, so the bytes below must add up to DataSize: 20 + 6 + 1 = 27
// for a classic table, 20 + 2 + 18 + 6 + 1 = 47 for a Ctb2 one.
void WriteCtabChunk(const TCtab_Data &e, TBytes &file)
{
    PutId(file, e.IsCtb2 ? "Ctb2" : "Ctab");
    PutBE32(file, uint32_t(e.DataSize()));
    PutCommon(file, e);
    if (e.IsCtb2) {
        file.push_back(e.LowMidNote);
        file.push_back(e.HighMidNote);
        for (const TCtabRange &r : e.Ranges)
            PutRange(file, r);
        file.insert(file.end(), e.Further.begin(), e.Further.begin() + 6);
    } else {
        PutRange(file, e.Classic);
    }
    // This closing zero is counted in both sizes.
    file.push_back(0);
}

// --- TCASM_CtabList --------------------------------------------------------

std::unique_ptr<TCASM_CtabList> TCASM_CtabList::CreateCopy(const TCASM_CtabList *list)
{
    // A null list gives an empty one with Kind 127.
    auto copy = std::make_unique<TCASM_CtabList>();
    if (!list)
        return copy;
    for (const auto &e : *list)
        copy->Add(TCtab_Data::CreateCopy(*e));
    // Kind is taken over as it stands, since the entries were not added through AddRead.
    copy->Kind = list->Kind;
    return copy;
}

void TCASM_CtabList::AddRead(std::unique_ptr<TCtab_Data> entry)
{
    // The kind is read before the entry is moved away. Once Kind is 255 it stays so, because
    // neither 0 nor 1 equals it: kinds 0, 0, 1, 0 give 0, 0, 255, 255.
    const int32_t kind = entry->IsCtb2 ? 1 : 0;
    if (Kind == 127)
        Kind = kind;
    else if (Kind != kind)
        Kind = 255;
    Add(std::move(entry));
}

void TCASM_CtabList::WriteChunks(const TCASM_CtabList &list, TBytes &file)
{
    for (const auto &e : list)
        WriteCtabChunk(*e, file);
}

namespace {

// Data points into the caller's buffer, which must outlive the chunk.
struct TChunk {
    std::string Id;
    const uint8_t *Data;
    std::size_t Size;
};

// Splits a chunk body into its sub-chunks.
std::vector<TChunk> SplitChunks(const uint8_t *data, std::size_t size, const char *what)
{
    std::vector<TChunk> chunks;
    std::size_t pos = 0;
    while (pos < size) {
        // A head is four id bytes and four length bytes, so one to seven bytes left at the end are
        // an error, not padding.
        if (size - pos < 8)
            throw EReadError(std::string("damaged ") + what + " chunk: a chunk head is cut short");
        const std::string id(reinterpret_cast<const char *>(data + pos), 4);
        const uint32_t len = GetBE32(data + pos + 4);
        pos += 8;
        // Comparing with the bytes left, instead of adding len to pos, cannot overflow. It also
        // keeps pos from passing size, on which the subtraction above depends.
        if (len > size - pos)
            throw EReadError("damaged " + std::string(what) + " chunk: \"" + id
                             + "\" runs past its end");
        chunks.push_back({id, data + pos, len});
        pos += len;
    }
    return chunks;
}

std::unique_ptr<TCtab_Data> ParseTable(const TChunk &chunk)
{
    return ParseCtabBody(chunk.Data, chunk.Size, chunk.Id == "Ctb2");
}

} // namespace

std::unique_ptr<TCtab_Data> ParseCtabBody(const uint8_t *data, std::size_t size, bool ctb2)
{
    auto e = std::make_unique<TCtab_Data>();
    e->IsCtb2 = ctb2 ? 1 : 0;
    const std::size_t need = e->IsCtb2 ? Ctb2DataSize : CtabDataSize;
    // This one check covers all the fixed offsets below. Bytes beyond the needed size are ignored.
    if (size < need)
        throw EReadError(std::string("damaged style: \"") + (ctb2 ? "Ctb2" : "Ctab") + "\" holds "
                         + std::to_string(size) + " bytes, at least " + std::to_string(need) + " expected");
    const uint8_t *p = data;
    GetCommon(p, *e);
    if (e->IsCtb2) {
        e->LowMidNote = p[20];
        e->HighMidNote = p[21];
        // The three ranges start at offsets 22, 28 and 34 and end just before 40.
        for (int i = 0; i < 3; ++i)
            e->Ranges[std::size_t(i)] = GetRange(p + 22 + 6 * i);
        std::copy(p + 40, p + 47, e->Further.begin());
    } else {
        e->Classic = GetRange(p + 20);
    }
    return e;
}

std::unique_ptr<TCASM_CtabList> TCASM_CtabList::ReadCasmData(const uint8_t *data, std::size_t size)
{
    // The data starts after the head of the CASM chunk itself.
    auto list = std::make_unique<TCASM_CtabList>();
    for (const TChunk &seg : SplitChunks(data, size, "CASM")) {
        if (seg.Id != "CSEG")
            continue;
        std::vector<int> sections;
        std::vector<std::unique_ptr<TCtab_Data>> tables;
        for (const TChunk &c : SplitChunks(seg.Data, seg.Size, "CSEG")) {
            if (c.Id == "Sdec") {
                std::string names(reinterpret_cast<const char *>(c.Data), c.Size);
                // A further "Sdec" in the same segment replaces the names of the one before.
                sections.clear();
                std::size_t start = 0;
                while (true) {
                    const std::size_t comma = names.find(',', start);
                    // Without another comma the length is huge and substr cuts it at the end of
                    // the text, which yields the last name. An unknown or empty name becomes index
                    // 15.
                    sections.push_back(StyleSectionIndex(names.substr(start, comma - start)));
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
            } else if (c.Id == "Ctab" || c.Id == "Ctb2") {
                tables.push_back(ParseTable(c));
            }
        }
        // Tables of a segment without "Sdec" are kept under index 15 instead of being dropped.
        if (sections.empty())
            sections.push_back(StyleSectionCount);
        // This runs after the whole segment is read, so tables standing before the "Sdec" get its
        // sections too. "Main A,Main B" with two tables gives four entries: both for Main A, then
        // both for Main B.
        for (int s : sections)
            for (const auto &t : tables) {
                auto e = TCtab_Data::CreateCopy(*t);
                e->SectionIndex = uint8_t(s);
                list->AddRead(std::move(e));
            }
    }
    return list;
}

// --- TCSEG_Data, TCASM_CSEGList -------------------------------------------

bool TCSEG_Data::ContainsCtab(const TCtab_Data &entry) const
{
    return std::any_of(Ctabs.begin(), Ctabs.end(),
                       [&](const TCtab_Data *c) { return CtabDataEqual(*c, entry); });
}

// Groups arise in the order in which their sections first appear, and entries keep their order
// within a group. The address of the entry is stored, so a temporary must not be passed.
void TCASM_CSEGList::AddCtab(const TCtab_Data &entry)
{
    for (const auto &g : *this)
        if (g->SectionIndex == entry.SectionIndex) {
            g->Ctabs.push_back(&entry);
            return;
        }
    auto *g = AddNew<TCSEG_Data>();
    g->SectionIndex = entry.SectionIndex;
    g->Sdec = SectionName(entry.SectionIndex);
    g->Ctabs.push_back(&entry);
}

// Two groups match when they have the same number of tables and the earlier one contains every
// table of the later; the order of the tables does not matter. Going backwards, a deletion does
// not shift the groups still to be visited. If Main A, Main B and Main C are equal, C joins A
// first and then B does, giving "Main A,Main C,Main B".
void TCASM_CSEGList::MergeEqualSegments()
{
    for (int i = Count() - 1; i >= 1; --i) {
        TCSEG_Data *later = Items(i);
        for (int j = 0; j < i; ++j) {
            TCSEG_Data *earlier = Items(j);
            if (earlier->Ctabs.size() != later->Ctabs.size())
                continue;
            const bool all = std::all_of(later->Ctabs.begin(), later->Ctabs.end(),
                                         [&](const TCtab_Data *c) { return earlier->ContainsCtab(*c); });
            if (!all)
                continue;
            earlier->Sdec += "," + SectionName(later->SectionIndex);
            later->Ctabs.clear();
            DeleteAndFree(i);
            break;
        }
    }
}

// Must run after merging, which changes names and groups. A group's Size leaves out its own head,
// while the total adds it: "Main A" with one classic table has 8 + 6 + 8 + 27 = 49 and adds 57 to
// the total. The checked sums guard the 32-bit sizes against overflow.
void TCASM_CSEGList::ComputeSizes()
{
    int32_t total = 0;
    for (const auto &g : *this) {
        int32_t size = CheckedAdd(CheckedCast<int32_t>(g->Sdec.size()), int32_t(8));
        for (const TCtab_Data *c : g->Ctabs)
            size = CheckedAdd(size, int32_t(8 + c->DataSize()));
        g->Size = size;
        total = CheckedAdd(total, CheckedAdd(size, int32_t(8)));
    }
    TotalSize = total;
}

// Writes the stored Size values, so ComputeSizes must have run on the list as it now stands.
void TCASM_CSEGList::WriteChunks(const TCASM_CSEGList &list, TBytes &file)
{
    for (const auto &g : list) {
        PutId(file, "CSEG");
        PutBE32(file, uint32_t(g->Size));
        PutId(file, "Sdec");
        PutBE32(file, uint32_t(g->Sdec.size()));
        file.insert(file.end(), g->Sdec.begin(), g->Sdec.end());
        for (const TCtab_Data *c : g->Ctabs)
            WriteCtabChunk(*c, file);
    }
}

// Without entries the result is just the eight-byte head with size 0.
TBytes BuildCasmChunk(const TCASM_CtabList &entries)
{
    TCASM_CSEGList groups;
    for (const auto &e : entries)
        groups.AddCtab(*e);
    groups.MergeEqualSegments();
    groups.ComputeSizes();
    TBytes out;
    PutId(out, "CASM");
    PutBE32(out, uint32_t(groups.TotalSize));
    TCASM_CSEGList::WriteChunks(groups, out);
    return out;
}
