#pragma once
// The settings the parts, tracks and clipboards read, each with its one
// default.

#include "base/SettingIds.h"

namespace Setting {

// Staff offsets of a new track's score.
constexpr TIntSetting TrackYFirst{1630, 85};
constexpr TIntSetting TrackYNext{1631, 140};
constexpr TIntSetting TrackYSec{1632, 160};
constexpr TIntSetting TrackYChord{1633, 25};
constexpr TIntSetting TrackYText{1634, 100};

// What a copy of a part range takes.
constexpr TBoolSetting PartCopyNotes{7130, true};
constexpr TBoolSetting PartCopySysex{7131, true};
constexpr TBoolSetting PartCopyLyrics{7132, true};
constexpr int32_t PartCopyStatusTable = 7133; // 256 flags, all false when missing
constexpr int32_t PartCopyKeyTable = 7134;    // 256 flags, all false when missing

} // namespace Setting
