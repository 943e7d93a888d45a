/*
 * Checks the table that turns incoming MIDI messages into commands. Match takes a packed message
 * and returns the index of the pattern it fits, or the size of the table when there is none. The
 * patterns come from SetPattern, from SetProgramKeys, or from the settings through
 * LoadProgramKeys.
 */
#include "song/TMidiCmdInterpreter.h"

#include <gtest/gtest.h>

namespace t_midi_cmd_interpreter_test {

namespace {
// The status is in the lowest byte: Pack(0x90, 60, 64) gives 0x403C90.
uint32_t Pack(uint8_t status, uint8_t d1, uint8_t d2)
{
    return uint32_t(status) | (uint32_t(d1) << 8) | (uint32_t(d2) << 16);
}

TMidiCmdInterpreter ProgramInterpreter()
{
    TMidiCmdInterpreter m(TMidiCmdInterpreter::ProgramPatternCount);
    m.SetProgramKeys(95, 93, 91, 94, 92);
    return m;
}
} // namespace

TEST(MidiCmdInterpreter, ProgramTable)
{
    const TMidiCmdInterpreter m = ProgramInterpreter();
    // The channel is ignored, so 0x90 and 0x9F give the same index. A note-on with velocity 0
    // counts as a note-off and gives 8, even for a command key. Note-ons of other keys give 7.
    struct { uint32_t msg; int index; } cases[] = {
        {Pack(0x90, 95, 100), 4}, {Pack(0x9F, 95, 100), 4}, {Pack(0x90, 95, 0), 8},
        {Pack(0x90, 60, 64), 7},  {Pack(0x80, 60, 64), 8},  {Pack(0x93, 93, 1), 5},
        {Pack(0x90, 91, 1), 6},   {Pack(0x90, 94, 1), 2},   {Pack(0x90, 92, 127), 0},
        {Pack(0xB0, 0, 0), 1},    {Pack(0xB0, 7, 100), 12}, {Pack(0xF8, 0, 0), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.Match(c.msg), c.index) << std::hex << c.msg;
}

TEST(MidiCmdInterpreter, ZeroPatternsAndBounds)
{
    TMidiCmdInterpreter m(12);
    EXPECT_EQ(m.Match(Pack(0x90, 60, 100)), 12);
    EXPECT_EQ(m.Match(Pack(0xC0, 0, 0)), 0);
    // Indices outside 0 to 11 are refused and change nothing, so the lookup below still finds no
    // match.
    EXPECT_FALSE(m.SetPattern(12, 0x90, 1, 2));
    EXPECT_FALSE(m.SetPattern(-1, 0x90, 1, 2));
    EXPECT_EQ(m.Match(Pack(0x90, 1, 2)), 12);
    EXPECT_TRUE(m.SetPattern(3, 0x95, 60, 0));
    EXPECT_EQ(m.Pattern(3).StatusType, 0x80) << "a note-on of velocity 0 is stored as a note-off";
    TMidiCmdInterpreter empty(0);
    EXPECT_EQ(empty.Match(0), 0);
}

TEST(MidiCmdInterpreter, KeysFromSettings)
{
    TConfigFile settings("unused.cfd", ProgramSettingsVersion);
    TMidiCmdInterpreter m(TMidiCmdInterpreter::ProgramPatternCount);
    m.LoadProgramKeys(settings); // the defaults
    EXPECT_EQ(m.Match(Pack(0x90, 95, 1)), TMidiCmdInterpreter::cmdPlay);
    EXPECT_EQ(m.Match(Pack(0x90, 92, 1)), TMidiCmdInterpreter::cmdStepBack);

    settings.SetInteger(7080, 60);
    settings.SetInteger(7082, 255); // would match every note-on
    m.LoadProgramKeys(settings);
    EXPECT_EQ(m.Match(Pack(0x90, 60, 1)), TMidiCmdInterpreter::cmdPlay);
    // Key 95 has lost its command to key 60 and now counts as an ordinary note.
    EXPECT_EQ(m.Match(Pack(0x90, 95, 1)), TMidiCmdInterpreter::cmdStepNote);
    // The 255 is not accepted, so recording stays on its default key 91.
    EXPECT_EQ(m.Match(Pack(0x90, 91, 1)), TMidiCmdInterpreter::cmdRecord);
    EXPECT_EQ(m.Match(Pack(0x90, 30, 1)), TMidiCmdInterpreter::cmdStepNote);
}

} // namespace t_midi_cmd_interpreter_test
