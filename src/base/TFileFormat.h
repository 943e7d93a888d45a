#pragma once
// The format of one file being read or written: its format version, the
// widths of its integer and real fields and its class-version vector.  Every
// TReader and TWriter owns one, so two files can be read or written at once
// (an auto-save while a song loads) without disturbing each other.

#include <array>
#include <cstdint>

using TClassVersions = std::array<uint8_t, 34>;

struct TFieldWidths {
    int16_t IntWidth = 4;  // 2 or 4 bytes
    int16_t RealWidth = 8; // 6 or 8 bytes

    bool operator==(const TFieldWidths &) const = default;
};

// Class-version slots the record readers and writers consult.
enum TClassSlot : int {
    csMidiMsg = 1,
    csSong = 2,
    csTrack = 3,
    csPart = 5,
    csMidiMsg2 = 7,
    csSysexDef = 10,
    csDevice = 11,
    csChordData = 13,
    csPrintTrack = 14,
    csScoreData = 15,
    csScoreSymbol = 16,
    csTextEvent = 17,
    csStringFlag = 18,
    csWave = 19,
    csKeyEntry = 20,
    csNoteAttr = 22,
    csLineInfo = 23,
    csPage = 24,
    csPrintSection = 25,
    csAccordionLayout = 26,
};

// The vectors the program writes for format versions 2, 3, and 4 or 5, as
// they stand before a header fixes slots 10, 18 and 19 for its version.
extern const TClassVersions ProgramClassVersions2;
extern const TClassVersions ProgramClassVersions3;
extern const TClassVersions ProgramClassVersions4;

// The highest layout version of device-library records (class-version slot
// 10) that this program writes and therefore reads.  Headers written in
// format 5 carry 4 in that slot; the library loader compares files against
// this constant.
constexpr uint8_t ProgramLibraryClassVersion = 4;

// The program's vector for a format version: 2 and 3 have their own, every
// other version writes the vector of 4 and 5.
const TClassVersions &ProgramClassVersionsOf(int16_t version);

// Slots 10, 18 and 19 as a header of that format version writes them: the
// library layout (2, 3 for formats 3 and 4, 4 for format 5), the text
// encoding (0 for counted texts, 2 for stream texts) and the wave layout (0).
void SetHeaderSlots(TClassVersions &v, int16_t version);

// Integer width 2 and real width 6 for format 2, 4 and 8 for any other.
TFieldWidths FieldWidthsOf(int16_t version);

struct TFileFormat {
    // Format version: of the file's header when reading, the one being
    // written when writing.
    int16_t Version = 5;
    TFieldWidths Widths{4, 8};
    // Reading: the file's vector, all zero until a header is made current.
    // Writing: the vector the records follow, as the header announces it.
    TClassVersions ClassVersions{};

    uint8_t Slot(TClassSlot slot) const { return ClassVersions[std::size_t(slot)]; }

    // The format a writer of that version follows: its widths and the
    // program's vector with the header's slots already set.
    static TFileFormat ForWriting(int16_t version);

    bool operator==(const TFileFormat &) const = default;
};
