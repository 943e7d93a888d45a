#pragma once
// The settings the arrangement owns; the other windows that show them
// read these definitions.

#include "base/SettingIds.h"

namespace Setting {

// The arrangement's zoom as a code: 96 quarter, 48 eighth, 24 sixteenth,
// anything else a thirty-second note per pixel.
constexpr TIntSetting ArrangementZoom{1280, 24};
// The part area's transparent view and the controller it draws.
constexpr TBoolSetting PartAreaTransparent{1211, true};
constexpr TIntSetting PartAreaController{1264, 7};

} // namespace Setting
