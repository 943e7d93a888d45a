#pragma once
// Layout sets: named page, title, font, notation and staff settings kept in
// the text file "Layout.ini" of the documents folder.  A set is a header
// line "[" + name + "]", key lines and the end line "[]"; the first set is
// the standard set.  Every operation reads and writes the whole file; the
// line functions do the work on lines in memory so they can be checked
// without a file.  Writers go through a temporary file and a rename and
// raise EFileError when that fails.

#include "scorelayout/TScoreData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TConfigFile;

using TLayoutIniLines = std::vector<std::string>;

constexpr std::string_view LayoutIniFileName = "Layout.ini";
constexpr std::string_view StandardLayoutSetName = "Standard Layout";
constexpr int MaxIndexedLayoutSets = 101;
// The standard set: loading set -1 looks for the first set only.
constexpr int StandardLayoutSet = -1;

// What new staves take from a set.
struct TStaffDefaults {
    bool Lyrics = false, Chords = false, Strophen = false, GlobSymb = false, FromMeta = false, Volten = false,
         GitCH = false;
    int32_t yFirst = 0, yNext = 0, ySec = 0, yChord = 0, yText = 0;
};

// The page values of a score layout that a set carries.
struct TLayoutPageRecord {
    int32_t PT = 2;
    int32_t PWith = 4960, PHeight = 7016;
    uint8_t Layout = 1;
    bool Portrait = true;
    int32_t TM = 0, BM = 0, LM = 0, RM = 0;
};
TLayoutPageRecord PageRecordOf(const TScoreData &score);
// The layout takes the page record's size, orientation and margins.
void SetPageRecord(TScoreData &score, const TLayoutPageRecord &page);

struct TLayoutSetIndex {
    std::vector<std::string> Names;
    std::vector<int> FirstLine, LastLine; // per closed set
    int Count = 0;
};

// A set name as it can stand in a header line: no line breaks, no brackets.
std::string CleanLayoutSetName(std::string_view name);

// Lines in memory.
TLayoutIniLines BuiltInLayoutSetLines();
TLayoutSetIndex IndexLayoutSetLines(const TLayoutIniLines &lines);
std::vector<std::string> LayoutSetNamesOfLines(const TLayoutIniLines &lines);
// The key lines of a set (StandardLayoutSet: the first set when it is the
// standard set); empty for a set number beyond the sets.
TLayoutIniLines CollectLayoutSetLines(const TLayoutIniLines &lines, int setNumber);
void ApplyLayoutSetLine(std::string_view line, TScoreData &score, TStaffDefaults &staff);
// Returns the name the set was saved under, or nothing was written (empty)
// when saving as new with a set number above the set count.
std::string SaveLayoutSetLines(TLayoutIniLines &lines, std::string_view name, bool asNew, int setNumber,
                               const TPrintSectionData &section, const TLayoutPageRecord &page);
bool DeleteLayoutSetLines(TLayoutIniLines &lines, int setNumber);
bool RenameLayoutSetLines(TLayoutIniLines &lines, std::string_view name, int setNumber);
TLayoutIniLines StandardLayoutSetLines(const TLayoutIniLines &lines, TConfigFile &store);
void StoreLayoutSetToSettings(TConfigFile &store, const TLayoutPageRecord &page, const TPrintSectionData &section);

// The file.  EnsureLayoutIniFile fills path with DocumentsFolder +
// "Layout.ini"; the others take the path so they can work on any copy.
bool EnsureLayoutIniFile(std::string &path);
bool EnsureLayoutIniFileAt(const std::string &path);
void ListLayoutSetNames(const std::string &path, std::vector<std::string> &names);
TLayoutSetIndex IndexLayoutSets(const std::string &path);
void LoadLayoutSet(const std::string &path, int setNumber, TScoreData &score, TStaffDefaults &staff);
// Saving over the set named "Standard Layout" also stores its values as the
// program's score defaults (store may be null to skip that).
std::string SaveLayoutSet(const std::string &path, std::string_view name, bool asNew, int setNumber,
                          const TPrintSectionData &section, const TLayoutPageRecord &page, TConfigFile *store);
void WriteStandardLayoutSet(const std::string &path, TConfigFile &store);
void DeleteLayoutSet(const std::string &path, int setNumber);
void RenameLayoutSet(const std::string &path, std::string_view name, int setNumber);
