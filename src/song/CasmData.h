#pragma once
// The CASM section of arranger style files: per style section and source
// channel, how the accompaniment follows the played chord.  Entries ("Ctab"
// and "Ctb2") are kept per section in the song; for writing they are grouped
// again into "CSEG" sections.  Sizes in the chunks are big-endian.

#include "base/FileIO.h"
#include "base/TQorList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int CtabDataSize = 27;
constexpr int Ctb2DataSize = 47;
constexpr int StyleSectionCount = 15; // index 15 is the empty name

extern const char *const StyleSectionNames[16];
extern const char *const ChordTypeNames[34];
extern const char *const RootNames[12];
extern const char *const NttNamesClassic[6];
extern const char *const NttNamesCtb2[11];
extern const char *const NttNamesGuitar[3];
extern const char *const RtrNames[6];

struct TCtabRange {
    uint8_t NTR = 0;
    uint8_t NTT = 0;
    uint8_t HighestKey = 0;
    uint8_t LowLimit = 0;
    uint8_t HighLimit = 0;
    uint8_t RTR = 0;
    bool operator==(const TCtabRange &) const = default;
};

class TCtab_Data {
public:
    uint8_t SourceChannel = 0;
    std::array<uint8_t, 8> Name{};
    uint8_t DestChannel = 0;
    uint8_t Editable = 0;
    std::array<uint8_t, 2> NoteMute{};
    std::array<uint8_t, 5> ChordMute{};
    uint8_t SourceRoot = 0;
    uint8_t SourceChordType = 0;
    // The classic part ("Ctab").
    TCtabRange Classic;
    // The Ctb2 part.
    uint8_t LowMidNote = 0;
    uint8_t HighMidNote = 0;
    std::array<TCtabRange, 3> Ranges{};
    std::array<uint8_t, 7> Further{};
    uint8_t SectionIndex = StyleSectionCount;
    uint8_t Reserved = 0;
    uint8_t IsCtb2 = 0;

    static std::unique_ptr<TCtab_Data> CreateCopy(const TCtab_Data &entry);
    int DataSize() const { return IsCtb2 ? Ctb2DataSize : CtabDataSize; }
    // The name as text (up to the first zero byte).
    std::string NameText() const;
};

// Equal in kind and in everything written but the section.
bool CtabDataEqual(const TCtab_Data &a, const TCtab_Data &b);
// Index 0..14 of a section name (exact comparison); 15 when not found.
int StyleSectionIndex(const std::string &name);

// The entry of a "Ctab" (ctb2 false) or "Ctb2" chunk body; EReadError for a
// body too short for its kind.
std::unique_ptr<TCtab_Data> ParseCtabBody(const uint8_t *data, std::size_t size, bool ctb2);

// Appends one "Ctab" or "Ctb2" chunk.
void WriteCtabChunk(const TCtab_Data &entry, TBytes &file);

class TCASM_CtabList : public TQorList<TCtab_Data> {
public:
    // 127 before any entry is read, then 0 (all classic), 1 (all Ctb2) or
    // 255 (mixed).
    int32_t Kind = 127;

    static std::unique_ptr<TCASM_CtabList> CreateCopy(const TCASM_CtabList *list);
    // Appends an entry and updates Kind.
    void AddRead(std::unique_ptr<TCtab_Data> entry);
    static void WriteChunks(const TCASM_CtabList &list, TBytes &file);

    // Reads the data of a "CASM" chunk (its "CSEG" chunks); every table
    // becomes one entry per section named in its "Sdec".  Unknown chunks are
    // skipped.  EReadError for a chunk that runs past its parent or a table
    // too short for its kind.
    static std::unique_ptr<TCASM_CtabList> ReadCasmData(const uint8_t *data, std::size_t size);
};

// One style-section group while writing; it refers to the song's entries
// without owning them.
class TCSEG_Data {
public:
    int32_t Size = 0;
    int32_t SectionIndex = StyleSectionCount;
    std::vector<const TCtab_Data *> Ctabs;
    std::string Sdec;

    bool ContainsCtab(const TCtab_Data &entry) const;
};

class TCASM_CSEGList : public TQorList<TCSEG_Data> {
public:
    int32_t TotalSize = 0;

    void AddCtab(const TCtab_Data &entry);
    void MergeEqualSegments();
    void ComputeSizes();
    static void WriteChunks(const TCASM_CSEGList &list, TBytes &file);
};

// The whole "CASM" chunk of a song's entries, as the style writer puts it
// into the file.
TBytes BuildCasmChunk(const TCASM_CtabList &entries);
