#pragma once
// Switching and re-mapping the device library, as the main window runs it
// (its Library button, the MIDI-out item and File > Open of a ".lbr").  The
// shell installs the hooks; without them the parts they stand for are left
// out.

#include <QString>
#include <functional>

class QWidget;
class TMidiEngine;

struct TLibrarySwitchHooks {
    // Every open song moves its tracks whose device is gone to the main
    // device, and the song window refreshes.
    std::function<void()> RebindSongs;
    // The transport stops before a library is replaced under it.
    std::function<void()> StopTransport;
    // The MIDI-thru menu item's check mark.
    std::function<void(bool on)> ShowThruOn;
    // The opened library goes into the recent files.
    std::function<void(const QString& path)> AddRecentFile;
};
TLibrarySwitchHooks& LibrarySwitchHooks();

// The MIDI-out settings dialog on DeviceLibrary; after OK the songs rebind
// their tracks.  Returns true on OK.
bool RemapOutputDevices(QWidget* owner, TMidiEngine* engine);

// Opens a library file in place of DeviceLibrary.  The transport stops; a
// modified library is offered for saving first (Cancel keeps everything).
// A file that is refused or unreadable is reported and the current library
// stays.  Then the engine gets the library and the thru instrument, the
// sync settings are applied again, the thru mark follows and the devices
// are re-mapped.  Returns true when the library was switched.
bool OpenMidiLibrary(QWidget* owner, TMidiEngine* engine, const QString& fileName);
