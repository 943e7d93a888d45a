#pragma once
// The pictures of the device dialogs: the port pictures every device
// dialog shows beside a port (drawn by tools/ports, embedded as
// ":/ports/..."), and the symbol pictures of devices, families and
// controllers (data/symbols, embedded as ":/symbols/...").  Both load
// without a main window, so each dialog runs on its own.

#include <QIcon>
#include <QPixmap>
#include <string>

class TController;
class TInstrFamily;
class TOutDevice;

// The program's MIDI picture list, by index.
enum TPortPicture : int {
    ppHardware = 0,   // a port of a MIDI interface
    ppSoftware = 1,   // a synthesizer or any other port
    ppInput = 2,      // an input port
    ppMainDevice = 3, // the mark of the main output device
};
constexpr int PortPictureCount = 4;

// The picture at 1x, or at 2x for a device-pixel ratio above 1; null for
// an index outside the list.
QPixmap MidiPortPicture(int index, qreal dpr = 1.0);
QIcon MidiPortIcon(int index);
// Technology 1 is a hardware port, every other a software port.
TPortPicture PortPictureForTechnology(int technology);

// A symbol picture by its name ("FamSymb3"); null when there is none.
QPixmap SymbolPicture(const std::string& name, qreal dpr = 1.0);
QPixmap CreateSymbolBitmap(const TInstrFamily& family, qreal dpr = 1.0);
QPixmap CreateSymbolBitmap(const TController& controller, qreal dpr = 1.0);
QPixmap CreateSymbolBitmap(const TOutDevice& device, qreal dpr = 1.0);
