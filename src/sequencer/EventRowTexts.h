#pragma once
// The texts and colours of one event-list row, made when the row is
// painted: the list itself holds no strings.  The language texts are read
// once (TEventTexts::Load) and kept by the list.

#include "sequencer/EventRows.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TTapeSong;

// The numbered texts of the rows and of the detail pane.
class TEventTexts {
public:
    void Load();
    // The text of the id, ".E." when never loaded.
    const std::string& Get(int id) const;
    void Set(int id, std::string text) { FTexts[id] = std::move(text); }

private:
    std::map<int, std::string> FTexts;
};

// Colours are stored colour words, red in the lowest byte.
struct TRowTexts {
    std::string Type;
    std::string Value1;
    std::string Value2;
    std::string Value3;
    int Track = -1;        // drawn when 1..64
    bool MetaData = false; // Value2 starts 4 pixels further right
    uint32_t Brush = 0xFFFFFF;
    uint32_t Font = 0x000000;
};

// The texts a column may hold where another column of the same row follows
// them, at their widest (largest values), to measure the columns by.
struct TEventColumnTexts {
    std::vector<std::string> TypesBesideTrack; // type labels of rows with a track number
    std::vector<std::string> Types;            // type labels of rows with values
    std::vector<std::string> FirstValues;      // first values of rows with a second
    std::vector<std::string> SecondValues;     // second values of rows with a third
};
TEventColumnTexts WidestColumnTexts(const TEventTexts& texts);

TRowTexts MakeRowTexts(const TEditObj& row, const TTapeSong& song, const TEventTexts& texts);

// The controller text of a kind-4 $B0 row: the list form with its value,
// the detail form with its number.
std::string GetSubCtrlString(const TEditObj& row, const TTapeSong& song, const TEventTexts& texts, bool detail);

// The name of the program of a $C0 row on the track's device; empty when
// the track's instrument does not resolve, text 6040 when no instrument of
// the device has that program and bank.
std::string ProgramName(const TEditObj& row, const TTapeSong& song, const TEventTexts& texts);

// The note-off of a note row: the first note-off of its key at or after the
// note-on's tick in its part.  False without one.
bool FindNoteOff(const TEditObj& row, int32_t& offListTick, TMidiMsg** off);

// "%-3d": left-aligned, padded to three characters.
std::string Pad3(int value);
