#pragma once
// The settings of the event list and its event values dialog, each id with
// its one default.

#include "base/SettingIds.h"

namespace Setting {

// The eight filter boxes: notes, program changes, lyrics, chord symbols,
// controllers and pressure, pitch bend, part sysex, tempo and song meta events.
constexpr TBoolSetting EventListNotes{1880, true};
constexpr TBoolSetting EventListPrgChg{1881, true};
constexpr TBoolSetting EventListLyrics{1882, true};
constexpr TBoolSetting EventListChords{1883, true};
constexpr TBoolSetting EventListCtrl{1884, true};
constexpr TBoolSetting EventListPitch{1885, true};
constexpr TBoolSetting EventListSysex{1886, true};
constexpr TBoolSetting EventListGlobal{1887, true};
// The copy increment in ticks; its default, the 32nd note at the current
// resolution, is computed where it is read (ReadCopyIncrement).
constexpr int32_t EventListCopyIncrement = 1889;
// The meta type last chosen in the event values dialog.
constexpr TIntSetting EventDlgMetaType{1890, 0};

} // namespace Setting
