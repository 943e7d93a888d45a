#pragma once
// Guitar strum patterns ("GuitarPicks.ini" in the documents folder): one
// pattern per line, a sequence of strokes, each a set of string and stroke
// letters closed by a note-value digit and an optional velocity.  A section of
// the file is a named group of patterns (a strum style).

#include "base/TQorList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Stroke flag bits.
enum : uint16_t {
    pickH = 0x0020, pickP = 0x0002, pickI = 0x0004, pickM = 0x0008, pickA = 0x0010, pickL = 0x0040,
    pickDown = 0x0080, pickUp = 0x0100, pickDD = 0x0200, pickUD = 0x0400, pickDG = 0x0800,
    pickUG = 0x1000, pickDH = 0x2000, pickUH = 0x4000,
};

class TPick {
public:
    uint16_t Flags = 0;
    uint8_t NoteValue = 0; // code 0..10
    uint8_t Velocity = 100;
};

// Length of a note-value code in 48ths of a quarter note.
int PickCodeLength(uint8_t code);

class TPatternObject {
public:
    explicit TPatternObject(std::string name) : Name(std::move(name)) {}

    std::string Name;
    TQorList<TPick> Strokes;
    int32_t TotalLength = 0; // in 48ths of a quarter; a 4/4 bar is 192
    bool Tied = false;

    void Parse(const std::string &text);
};

class TGitiStyle {
public:
    explicit TGitiStyle(std::string name) : Name(std::move(name)) {}

    std::string Name;
    TQorList<TPatternObject> Patterns;

    // name=" pattern "; a line without quotes gives the whole line to the
    // parser.
    void AddPatternLine(const std::string &line);
};

using TGitiStyleList = TQorList<TGitiStyle>;

constexpr const char *GuitarStylesFileName = "GuitarPicks.ini";

// Reads the lines of a strum-style file.
std::unique_ptr<TGitiStyleList> ReadGuitarStyles(const std::vector<std::string> &lines);
// Replaces the list by the styles of "GuitarPicks.ini" in the folder (a
// folder ends with "/"); a missing file leaves the list empty.
void LoadGuitarStylesFile(const std::string &documentsFolder, std::unique_ptr<TGitiStyleList> &list);
// The same for DocumentsFolder.  When the user has no file yet, the one
// shipped in ProgramDataFolder + "ini/" is copied there first.
void LoadGuitarStylesFile(std::unique_ptr<TGitiStyleList> &list);
