#pragma once
// The program-wide library of accordion and harmonica layouts, read from
// "HarmonicaMap.ini" in one of its two text syntaxes.  The program reads the
// file and never writes it, except for the one-line file it creates when
// none exists.

#include "base/TQorList.h"
#include "scorelayout/THarmonicaLayout.h"
#include "base/IniFileLines.h"

#include <string>
#include <vector>

constexpr const char *HarmonicaLibraryFileName = "HarmonicaMap.ini";

class THarmonicaLibrary : public TQorList<THarmonicaLayout> {
public:
    THarmonicaLibrary() = default;

    // Builds the library from the file; a missing file is created holding
    // "NoMap".  The library always holds at least one layout ("NewLayout").
    // EFileError when an existing file cannot be read.
    static std::unique_ptr<THarmonicaLibrary> CreateFromFile(const std::string &path);
    // The same from the file's bytes (Windows-1252 text).
    static std::unique_ptr<THarmonicaLibrary> CreateFromBytes(const TBytes &data);

    // The layout at the index; nullptr for -1 or an index not below Count().
    THarmonicaLayout *GetLayout(int index) const;

    // 2 when the first line contains "// Version 2 //", else 1 (also for a
    // missing or empty file).
    static int GetVersionOfFile(const std::string &path);
    // Appends the layouts of a version-2 file.
    void LoadVersion2(const std::string &path);
    void LoadVersion2Lines(const std::vector<std::string> &lines);
};

// The program-wide library; nullptr until it is loaded.
std::unique_ptr<THarmonicaLibrary> &HarmonicaLibrary();
