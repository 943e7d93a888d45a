#pragma once
// One look for the rows of device-library lists: a flat background that
// turns grey when selected, the item's symbol picture at the left, its
// name, and a black line under the row.  Each routine paints one row into
// its rectangle; the device rows of the instrument chooser and the sysex
// target dialog, and the row map they share, live here too.

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QPainter;
class TInstrFamily;
class TInstrFamilyList;
class TInstrLib;
class TMidiEngine;
class TOutDevice;

// The n-th family (from 0) of that kind among the device's families, with
// its symbol; nothing when there are fewer (or no device).
void DrawFamilyListItem(QPainter& p, const QRect& r, bool selected, uint8_t kind, const TOutDevice* device,
                        int n);
// The family at the index of a list of families, with its symbol; nothing
// for an empty list or an index outside it.
void DrawDeviceOrFamilyListItem(QPainter& p, const QRect& r, bool selected, const TInstrFamilyList* list,
                                int index);
// Member index of the list's first family: for kind 3 a controller with its
// symbol (none for a controller without value), for kinds 4 and 8 the name
// alone, for other kinds an empty text; nothing for an empty list or an
// index outside the family.
void DrawFirstDeviceMemberItem(QPainter& p, const QRect& r, bool selected, int kind,
                               const TInstrFamilyList* list, int index);
// Member index of the device's first family of that kind, with its
// controller symbol unless it is a controller without value; nothing when
// there is no such family or member.
void DrawMemberListItem(QPainter& p, const QRect& r, bool selected, uint8_t familyKind,
                        const TOutDevice* device, int index);
// The name of member n on the given background, text at (left + 5,
// top + 2); only families of kind 1, 2, 4 or 8 show a name, others an empty
// text.  Nothing when n is not below the member count.
void DrawMemberTextItem(QPainter& p, const QRect& r, const QColor& fontColour, const QColor& background,
                        const TInstrFamily* family, int n);

// The device lists show the library's devices of types 0 to 2 in library
// order: entry n is the library index of row n.
std::vector<int> BuildDeviceRowMap(const TInstrLib& library);
// Library index of a row; -1 for a row the map does not hold.
int MapDeviceRow(const std::vector<int>& map, int row);
QStringList DeviceRowNames(const TInstrLib& library, const std::vector<int>& map);

// Height of a device row.
constexpr int DeviceRowHeight = 68;
const QColor DeviceRowSelected{160, 157, 148};
// A device row: its symbol, below it the port picture (hardware for port
// technology 1, else software), the device name, the port label and the
// first 22 characters of the port's name.
void DrawDeviceRow(QPainter& p, const QRect& r, bool selected, const TOutDevice* device,
                   const QString& portLabel, const QString& portName, int portTechnology);

// What a device list needs to paint its rows: the library, the row map and
// the technology of each system output port.
struct TDeviceRows {
    const TInstrLib* Library = nullptr;
    std::vector<int> Map;
    std::vector<int> PortTechnology;
    QString PortLabel;

    // The map from the library, the technologies from the engine (none
    // without one); returns the row texts.
    QStringList Build(const TInstrLib* library, TMidiEngine* engine);
    TOutDevice* Device(int row) const;
    void Draw(QPainter& p, const QRect& r, bool selected, int row) const;
};
