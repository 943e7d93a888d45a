#pragma once
// The score print-settings record: what a new score layout and its first
// staff start with.  Three program-wide records exist: the default one,
// which follows the program settings (LoadPrintInfoDefaults), and two
// further ones with fixed start values for layouts made by the program.
// Fields named by position carry values the layout model keeps but reads
// no meaning from.

#include <cstdint>
#include <string>

class TConfigFile;

struct TPrintInfos {
    std::string Title;            // the layout's name
    uint8_t Field2 = 0;
    uint8_t Field3 = 0;
    uint8_t Field4 = 0;
    uint8_t Chords = 0;           // the first staff shows chords
    uint8_t Lyrics = 0;           // the first staff shows lyrics
    uint8_t Verses = 0;           // the first staff shows verses
    uint8_t Field8 = 0;
    int32_t Field9 = 0;
    uint8_t Field10 = 0;
    uint8_t Field11 = 0;
    int32_t yFirst = 0;           // staff distances of a new staff
    int32_t ySec = 0;
    int32_t Field14 = 0;
    int32_t yChord = 0;
    int32_t yNext = 0;
    int32_t yToNextSys = 0;       // distance to the next system
    int32_t FirstHeaderHeight = 0; // header height of the first page, layout units
    uint8_t Field19 = 0;
    uint8_t Field20 = 0;
    uint8_t Field21 = 0;
    uint8_t Field22 = 0;
    uint8_t Field23 = 0;
    uint8_t Field24 = 0;
    int32_t yText = 0;
    double NoteSize = 0.0;        // note scale of a new layout
    uint8_t Field27 = 0;

    bool operator==(const TPrintInfos &) const = default;
};

// The start values of the three records.
TPrintInfos DefaultPrintInfosStart();
TPrintInfos SecondPrintInfosStart();
TPrintInfos ThirdPrintInfosStart();

// The program-wide records, holding their start values until changed.
TPrintInfos &DefaultPrintInfos();
TPrintInfos &SecondPrintInfos();
TPrintInfos &ThirdPrintInfos();
// Puts the start values back into all three (program start, tests).
void ResetPrintInfos();

// Reads the staff distances, the system distance and the first staff's
// flags from the settings into the record; a missing setting is added with
// its default.  The program calls the first form at start and after the
// options are confirmed; it does nothing before the settings are open.
void LoadPrintInfoDefaults(TConfigFile &store, TPrintInfos &infos);
void LoadPrintInfoDefaults();
