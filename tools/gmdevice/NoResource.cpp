// The tool itself runs before the GM device exists.
#include "symbols/GeneralMidiResource.h"

std::span<const uint8_t> GeneralMidiDeviceBytes() { return {}; }
