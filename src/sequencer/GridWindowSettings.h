#pragma once
// Reading and writing the grid editor window's settings through the
// program's store; without a store (tests of the window alone) reads give
// the one default and writes are dropped.

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"

#include <algorithm>

inline int ReadGridSetting(const TIntSetting &s)
{
    return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default;
}
inline bool ReadGridSetting(const TBoolSetting &s)
{
    return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default;
}
inline void WriteGridSetting(const TIntSetting &s, int value)
{
    if (ProgramSettings)
        ProgramSettings->SetInteger(s.Id, value);
}
inline void WriteGridSetting(const TBoolSetting &s, bool value)
{
    if (ProgramSettings)
        ProgramSettings->SetBoolean(s.Id, value);
}
// The resolution tools as the grids use them: the key grid knows five,
// the drum grid six.
inline int ReadKeyGridResolution() { return std::clamp(ReadGridSetting(Setting::KeyGridResolution), 1, 5); }
inline int ReadDrumGridResolution() { return std::clamp(ReadGridSetting(Setting::DrumGridResolution), 1, 6); }
