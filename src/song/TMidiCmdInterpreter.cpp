/*
 * Turns a packed MIDI message into a command number by comparing it with a table of patterns.
 * SetPattern and Match bring status bytes into the same form, so a stored pattern and an arriving
 * message can be compared directly. MatchProgramCommand builds the program's table from settings
 * or defaults and asks it once.
 */
#include "song/TMidiCmdInterpreter.h"

#include "base/CheckedMath.h"
#include "song/QOR_Midi.h"

TMidiCmdInterpreter::TMidiCmdInterpreter(uint8_t count)
    : FCount(count)
    , FPatterns(count)
{
}

const TMidiCmdPattern &TMidiCmdInterpreter::Pattern(int index) const
{
    return FPatterns[CheckedIndex(index, FPatterns.size())];
}

bool TMidiCmdInterpreter::SetPattern(int index, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (index < 0 || index >= FCount)
        return false;
    TMidiCmdPattern &p = FPatterns[std::size_t(index)];
    uint8_t type = StatusType(status);
    // A note-on with velocity 0 is a note-off in MIDI. Match folds it the same way, so 0x003C90,
    // key 60 at velocity 0, is compared as type 0x80.
    if (type == 0x90 && data2 == 0)
        type = 0x80;
    p.StatusType = type;
    p.Data1 = data1;
    p.Data2 = data2;
    return true;
}

int TMidiCmdInterpreter::Match(uint32_t packedMessage) const
{
    const uint8_t status = uint8_t(packedMessage & 0xFF);
    const uint8_t data1 = uint8_t((packedMessage >> 8) & 0xFF);
    const uint8_t data2 = uint8_t((packedMessage >> 16) & 0xFF);
    uint8_t type = StatusType(status);
    if (type == 0x90 && data2 == 0)
        type = 0x80;
    // The first hit wins, so a lower index has priority over a broader pattern behind it.
    for (int i = 0; i < FCount; ++i) {
        const TMidiCmdPattern &p = FPatterns[std::size_t(i)];
        if ((p.StatusType == type || p.StatusType == 0) && (p.Data1 == data1 || p.Data1 == 255)
            && (p.Data2 == data2 || p.Data2 == 255))
            return i;
    }
    return FCount;
}

void TMidiCmdInterpreter::SetProgramKeys(uint8_t playKey, uint8_t continueKey, uint8_t recordKey,
                                         uint8_t stepForwardKey, uint8_t stepBackKey)
{
    // The command keys lie below the open note-on pattern, otherwise that would catch them first.
    // If two commands share a key, the lower index answers. Velocity 255 means any, and not being
    // 0 it also keeps the type at 0x90 in SetPattern.
    SetPattern(cmdStepBack, 0x90, stepBackKey, 255);
    SetPattern(cmdStepForward, 0x90, stepForwardKey, 255);
    SetPattern(cmdPlay, 0x90, playKey, 255);
    SetPattern(cmdContinue, 0x90, continueKey, 255);
    SetPattern(cmdRecord, 0x90, recordKey, 255);
    SetPattern(cmdStepNote, 0x90, 255, 255);
    SetPattern(cmdStepNoteOff, 0x80, 255, 255);
}

namespace {

uint8_t RemoteKey(TConfigFile &settings, const TIntSetting &setting)
{
    const int32_t key = GetSetting(settings, setting);
    // Tested before the cast, which would turn 256 into key 0 and -1 into the wildcard 255.
    return uint8_t((key >= 0 && key <= 127) ? key : setting.Default);
}

} // namespace

void TMidiCmdInterpreter::LoadProgramKeys(TConfigFile &settings)
{
    SetProgramKeys(RemoteKey(settings, Setting::RemoteKeyPlay), RemoteKey(settings, Setting::RemoteKeyContinue),
                   RemoteKey(settings, Setting::RemoteKeyRecord), RemoteKey(settings, Setting::RemoteKeyStepForward),
                   RemoteKey(settings, Setting::RemoteKeyStepBack));
}

int TMidiCmdInterpreter::MatchProgramCommand(uint32_t packedMessage, TConfigFile *settings)
{
    // The table is built anew for each message, so a changed setting counts from the next one on.
    TMidiCmdInterpreter interpreter(ProgramPatternCount);
    if (settings)
        interpreter.LoadProgramKeys(*settings);
    else
        interpreter.SetProgramKeys(uint8_t(Setting::RemoteKeyPlay.Default), uint8_t(Setting::RemoteKeyContinue.Default),
                                   uint8_t(Setting::RemoteKeyRecord.Default),
                                   uint8_t(Setting::RemoteKeyStepForward.Default),
                                   uint8_t(Setting::RemoteKeyStepBack.Default));
    return interpreter.Match(packedMessage);
}
