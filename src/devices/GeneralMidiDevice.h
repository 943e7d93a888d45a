#pragma once
// The built-in General MIDI output device.

#include "devices/TInstrLib.h"

#include <memory>

// Builds "General Midi" from the symbol library's string table: 128
// instruments in 16 families, "GM Drumset", the standard controllers, the
// GM reset message and an empty combined-controller family.
std::unique_ptr<TOutDevice> BuildGeneralMidiDevice();

// Reads the raw resource "DEV_GENERAL_MIDI" (a device file); its header
// becomes the current file header.  nullptr when the resource is missing
// or empty; EReadError when it is damaged.
std::unique_ptr<TOutDevice> LoadBuiltInGMDevice();
