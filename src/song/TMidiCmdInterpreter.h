#pragma once
// Incoming MIDI messages that steer step input and the transport: a table of
// message patterns, matched in order; the index of the matching pattern is
// the command.

#include "base/SettingIds.h"

#include <cstdint>
#include <vector>

struct TMidiCmdPattern {
    uint8_t StatusType = 0; // 0: any status
    uint8_t Data1 = 0;      // 255: any
    uint8_t Data2 = 0;      // 255: any
    uint8_t Spare = 0;
};

class TMidiCmdInterpreter {
public:
    // Indexes of the program's interpreter and the settings of their keys.
    enum : int {
        cmdStepBack = 0,     // setting 7084, default key 92
        cmdStepForward = 2,  // setting 7083, default key 94
        cmdPlay = 4,         // setting 7080, default key 95
        cmdContinue = 5,     // setting 7081, default key 93
        cmdRecord = 6,       // setting 7082, default key 91
        cmdStepNote = 7,
        cmdStepNoteOff = 8,
        ProgramPatternCount = 12,
    };

    explicit TMidiCmdInterpreter(uint8_t count);

    uint8_t Count() const { return FCount; }
    const TMidiCmdPattern &Pattern(int index) const;

    // False when the index is not below Count.
    bool SetPattern(int index, uint8_t status, uint8_t data1, uint8_t data2);
    // Packed message: status in the low byte, data1 and data2 above it.
    // Returns the index of the first matching pattern, Count when none.
    int Match(uint32_t packedMessage) const;

    // Fills the program's table: the five command keys (note-on, any
    // velocity), any note-on at 7 and any note-off at 8.
    void SetProgramKeys(uint8_t playKey, uint8_t continueKey, uint8_t recordKey,
                        uint8_t stepForwardKey, uint8_t stepBackKey);
    // The same with the keys of settings 7080-7084.  A stored value outside
    // 0..127 takes the default: 255 would otherwise match every note.
    void LoadProgramKeys(TConfigFile &settings);

    // The command of a message under the program's table (the keys of the
    // settings, their defaults without settings); ProgramPatternCount when
    // no pattern matches.
    static int MatchProgramCommand(uint32_t packedMessage, TConfigFile *settings);

private:
    uint8_t FCount;
    std::vector<TMidiCmdPattern> FPatterns;
};
