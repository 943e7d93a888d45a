#pragma once
// The bytes of the built-in GM device; defined by the file the build
// generates with tools/gmdevice.
#include <cstdint>
#include <span>

std::span<const uint8_t> GeneralMidiDeviceBytes();
