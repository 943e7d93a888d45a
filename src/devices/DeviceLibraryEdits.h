#pragma once
// The MIDI-out settings dialog's changes to the device library, without
// the widgets: new devices, the edited copy taking the place of its device,
// deleting, and the main device.

#include "devices/TInstrLib.h"

#include <memory>
#include <string>

constexpr int MaxMidiOutDevices = 32;
constexpr const char *NewOutDeviceName = "MIDI-Out";

// False when the library holds 32 output devices or its device list is
// full.
bool CanAddOutDevice(const TInstrLib &library);

// What a new device is built from.  With AllDefaults the General MIDI
// families, the GM drum set and the standard controllers; else each part
// from its flag, or a numbered family, a numbered drum set and the five
// default controllers.  Every new device gets the default sysex family.
struct TNewOutDeviceParts {
    bool AllDefaults = true;
    bool GMFamilies = false;
    bool GMDrums = false;
    bool DefaultControllers = false;
};

// A new device named "MIDI-Out" with program changes on; not yet in a
// library.
std::unique_ptr<TOutDevice> CreateNewOutDevice(const TNewOutDeviceParts &parts);

// Appends the device under its name made unique; nullptr (the device is
// dropped) when the library cannot take it.  Marks the library modified.
TOutDevice *AddOutDevice(TInstrLib &library, std::unique_ptr<TOutDevice> device);

// The edited copy takes the place of the device at the same position.  A
// name the user changed is made unique among the other devices.  When the
// edited device was the main device the copy becomes it; the thru
// instrument and the metronome follow a new name.  Nothing happens
// (nullptr) when the edited device is no longer in the library.  Marks the
// library modified when the edit changed anything.
TOutDevice *ReplaceEditedDevice(TInstrLib &library, const TOutDevice *edited, std::unique_ptr<TOutDevice> copy,
                                bool nameEdited, bool changed);

enum class TDeleteDeviceResult {
    Deleted,
    MainDevice, // the main device cannot be deleted
    NotFound,
};
// Checked before the user is asked: only Deleted removes anything.
TDeleteDeviceResult CanDeleteOutDevice(const TInstrLib &library, const TOutDevice *device);
TDeleteDeviceResult DeleteOutDevice(TInstrLib &library, const TOutDevice *device);

// Only a General MIDI compatible device can be the main device; the
// library is then modified.
bool SetMainOutDevice(TInstrLib &library, TOutDevice &device);
