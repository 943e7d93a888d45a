/*
 * Creates, adds, replaces, deletes and selects output devices in an instrument library. A new
 * device is built on its own and enters the library through AddOutDevice, which takes ownership
 * and makes its name unique. An edited copy takes over the slot of its original, and the
 * main-device setting and references by name follow it. Successful changes set the library's
 * Modified flag; a replacement does so only if something changed.
 */
#include "devices/DeviceLibraryEdits.h"

#include "devices/TThruInstr.h"

namespace {

constexpr int MaxLibraryDevices = 32;

// A new name for the references that named the old one.
void RenameReferences(const std::string &oldName, const std::string &newName, TInstrLib &library)
{
    // The comparison is exact, so a change of case alone is also passed on to the references.
    if (oldName == newName)
        return;
    if (auto *metronome = Metronome(); metronome && metronome->Sound.DeviceName == oldName)
        metronome->Sound.DeviceName = newName;
    if (auto *thru = ThruInstrument(); thru && thru->Instrument.DeviceName == oldName) {
        thru->Instrument.DeviceName = newName;
        if (OnCurrentOutDeviceChanged)
            OnCurrentOutDeviceChanged(library);
    }
}

int DeviceIndex(const TInstrLib &library, const TOutDevice *device)
{
    return device ? library.Devices.IndexOf(device) : -1;
}

} // namespace

bool CanAddOutDevice(const TInstrLib &library)
{
    // Two limits apply: one on MIDI outputs, the other on library entries of every kind.
    return library.CountMidiOutDevices() < MaxMidiOutDevices && library.Devices.Count() < MaxLibraryDevices;
}

std::unique_ptr<TOutDevice> CreateNewOutDevice(const TNewOutDeviceParts &parts)
{
    auto device = std::make_unique<TOutDevice>(NewOutDeviceName, true, dtFreeMidi, 0);
    device->OutDev_Flag |= odfProgramChange;
    if (parts.AllDefaults || parts.GMFamilies)
        device->BuildGMInstruments();
    else
        device->AddNumberedFamily(1);
    if (parts.AllDefaults || parts.GMDrums)
        device->BuildGMDrumSet();
    else
        device->AddNumberedDrumSet(1);
    if (parts.AllDefaults || parts.DefaultControllers)
        device->BuildDefaultControllers();
    else
        device->EnsureDefaultControllers();
    device->BuildDefaultSysex();
    return device;
}

TOutDevice *AddOutDevice(TInstrLib &library, std::unique_ptr<TOutDevice> device)
{
    // A refused device is destroyed on return, since this function owns it.
    if (!device || !CanAddOutDevice(library))
        return nullptr;
    device->DevName = library.MakeUniqueDeviceName(device->DevName);
    // AddDevice takes a TDevice pointer, and device is null after this move; the result is
    // therefore fetched from the library by index.
    std::unique_ptr<TDevice> entry = std::move(device);
    const int index = library.AddDevice(entry);
    if (index < 0)
        return nullptr;
    library.Modified = true;
    return library.Devices.OutDevice(index);
}

TOutDevice *ReplaceEditedDevice(TInstrLib &library, const TOutDevice *edited, std::unique_ptr<TOutDevice> copy,
                                bool nameEdited, bool changed)
{
    const int index = DeviceIndex(library, edited);
    if (index < 0 || !copy)
        return nullptr;
    // Name and main status are read before SetItem, because edited may no longer exist once its
    // slot is refilled.
    const std::string oldName = edited->DevName;
    const bool wasMain = library.IsDefaultOutDevice(edited);
    if (nameEdited) {
        // The device being replaced does not count: keeping its own name
        // must not turn it into "name-1".
        copy->DevName = UniqueNameAmong(copy->DevName, [&](const std::string &c) {
            for (int i = 0; i < library.Devices.Count(); ++i)
                if (i != index && SameTextIgnoreCase(library.Devices[i]->DevName, c))
                    return true;
            return false;
        });
    }
    // copy is empty after the move below, so the address is kept here.
    TOutDevice *placed = copy.get();
    library.Devices.SetItem(index, std::move(copy));
    // The main device has to be set again, as it was the replaced object.
    if (wasMain)
        library.SetCurrentOutDevice(placed);
    // Runs after the exchange, so the change callback already finds the new device in the library.
    RenameReferences(oldName, placed->DevName, library);
    if (changed || placed->DevName != oldName)
        library.Modified = true;
    return placed;
}

TDeleteDeviceResult CanDeleteOutDevice(const TInstrLib &library, const TOutDevice *device)
{
    // A null device also ends here, before the main-device test. The answer Deleted only means
    // that deletion is allowed; nothing is removed yet.
    if (DeviceIndex(library, device) < 0)
        return TDeleteDeviceResult::NotFound;
    if (library.IsDefaultOutDevice(device))
        return TDeleteDeviceResult::MainDevice;
    return TDeleteDeviceResult::Deleted;
}

TDeleteDeviceResult DeleteOutDevice(TInstrLib &library, const TOutDevice *device)
{
    const TDeleteDeviceResult result = CanDeleteOutDevice(library, device);
    if (result == TDeleteDeviceResult::Deleted) {
        // The caller's device pointer must not be used after this.
        library.Devices.DeleteAndFree(DeviceIndex(library, device));
        library.Modified = true;
    }
    return result;
}

bool SetMainOutDevice(TInstrLib &library, TOutDevice &device)
{
    // A device that is not GM compatible is refused, and the library stays unchanged.
    if (!device.IsGMCompatible())
        return false;
    library.SetCurrentOutDevice(&device);
    library.Modified = true;
    return true;
}
