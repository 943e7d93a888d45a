#pragma once
// Setting ids of the device side (7000s) with their defaults.  A text
// default of "current output device" or "current input device" is taken
// from OutputDeviceName / InputDeviceName when the setting is read.

#include "base/SettingIds.h"

namespace DeviceSetting {

constexpr TIntSetting MtcFrameFormat{7017, 3};
constexpr int32_t MtcOutPortName = 7018; // empty at creation, output device name when applied
constexpr int32_t MtcInPortName = 7019;  // empty at creation, input device name when applied

constexpr int32_t MetronomeDevice = 7030; // default: current output device
constexpr TTextSetting MetronomeFamily{7031, "GM Drumset"};
constexpr TTextSetting MetronomeInstrument{7032, "Side Stick"};
constexpr TIntSetting MetronomeChannel{7033, 9};
constexpr TIntSetting MetronomeFirstVelocity{7034, 127};
constexpr TIntSetting MetronomeOtherVelocity{7035, 64};
constexpr TIntSetting MetronomeCountIn{7036, 2};
constexpr TBoolSetting MetronomeOn{7037, false};

constexpr int32_t ThruDevice = 7040; // default: current output device
constexpr TTextSetting ThruFamily{7041, "Piano"};
constexpr TTextSetting ThruInstrumentName{7042, "acoustic Grand Piano"};
constexpr TIntSetting ThruChannel{7043, 0};
constexpr TIntSetting ThruGain{7044, 0};
constexpr TBoolSetting ThruOn{7045, true};

} // namespace DeviceSetting
