#pragma once
// The guitar chord library "GitLib.glb": fingerings sorted into a table of
// 12 roots x 13 chord families, and the choice of a fingering for a parsed
// chord.  A chosen fingering travels as a chord code (grid byte, position
// byte, fingering text), usually after the first "@" of a chord text.

#include "base/TQorList.h"
#include "scorelayout/ChordNames.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Diagram grids: at the nut, and higher up the neck with the fret number.
constexpr uint8_t GuitarGridAtNut = 35;  // "#"
constexpr uint8_t GuitarGridHigher = 36; // "$"
// Finger symbol codes of the music font.
constexpr uint8_t GuitarMarkFretted = 229;
constexpr uint8_t GuitarMarkOpen = 230;
constexpr uint8_t GuitarMarkMuted = 231;
constexpr uint8_t GuitarMarkRoot = 232;
constexpr uint8_t GuitarMarkBarreBase = 236; // 237-241: a barre over 1-5 string gaps
constexpr int GuitarNameMax = 11;
constexpr int GuitarFingeringMax = 31;
constexpr int GuitarRootCount = 12;
constexpr int GuitarFamilyCount = 13;
constexpr int GuitarPlaceholdersPerCell = 4;

class TGitiObject {
public:
    std::string Name = " ";
    uint8_t Root = 0;
    uint8_t Family = 0;
    uint8_t Grid = GuitarGridAtNut;
    uint8_t Position = 1; // low nibble: fret number; high nibble: its row offset
    // Triples (string 1-6, fret row, symbol), at most 31 bytes; row 0, above
    // the nut, holds the open and muted marks.
    std::string Fingering;

    TGitiObject(uint8_t grid, uint8_t family, uint8_t root);
    static std::unique_ptr<TGitiObject> CreateCopy(const TGitiObject &source);
    // EReadError when the record does not fit the bytes left.
    static std::unique_ptr<TGitiObject> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    // Grid, position and fingering as one chord code.
    std::string ChordCode() const;
};

class TGitiLibrary : public TQorList<TGitiObject> {
public:
    TGitiLibrary() { Reserve(10); }
    // The list after the file header; EReadError for a damaged list.
    static std::unique_ptr<TGitiLibrary> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);

    // A whole library file: the program's file header, then the list.
    static std::unique_ptr<TGitiLibrary> LoadFromBytes(const TBytes &data);
    TBytes SaveToBytes(int16_t formatVersion = 5);
};

using TGuitarChordTable = std::array<std::array<TQorList<TGitiObject>, GuitarFamilyCount>, GuitarRootCount>;

// Fills the table from the library file.  A missing file gives four
// placeholder fingerings per cell and false; a damaged one throws EReadError.
// Records whose root or family lies outside the table are skipped.
bool LoadGuitarChordTable(const std::string &path, TGuitarChordTable &table);
void FreeGuitarChordTable(TGuitarChordTable &table);

// The library file to read: the one the setting names when it exists, else
// the file shipped in the program's data folder.
std::string GuitarChordLibraryPath(const std::string &settingPath);
// The library's file name, in the program's data folder and the user's.
constexpr const char *GuitarLibraryFileName = "GitLib.glb";

struct TGuitarFamily {
    int Root = 0;
    int Family = 0;
    int Variant = 0;
};
TGuitarFamily GuitarFamilyOfRecord(const ChordRecord &record);

// The fingering for a parsed chord: one named like the chord text, else the
// family's variant; nullptr when the cell is empty.
TGitiObject *FindGuitarChordForRecord(const ChordRecord &record, const TGuitarChordTable &table);

// The grid byte of the chord code after "@": "#" for an empty text, 0 when
// the text or its code is shorter than 4 characters.
int GuitarGridOfChordText(std::string_view text);
// The text after the first "@"; empty when there is none.
std::string GetChordCodeSuffix(std::string_view text);
