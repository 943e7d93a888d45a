/*
 * Paints the rows of the device, family and member lists, and maps device rows to library entries.
 * The family and member functions look up their object, return without painting when it is
 * missing, and otherwise share the helpers for background, symbol and name. Device rows go through
 * TDeviceRows: Build takes a snapshot of the row map and port technologies, and Draw and Device
 * then work from it. Build must therefore run again after the library's devices or the engine's
 * ports change.
 */
#include "devices/ui/DeviceListItems.h"

#include "controls/qor_scl_2.h"
#include "devices/TInstrLib.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DevicePictures.h"
#include "engine/TMidiEngine.h"

#include <QPainter>

namespace {

constexpr int SymbolX = 2;
constexpr int NameDX = 25;
constexpr int NameDY = 2;

// Symbols are created at the paint device's pixel ratio so that they stay sharp on high-density
// screens; 1.0 serves when the painter has no device.
qreal Ratio(QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// Background and the line under the row.
void BeginRow(QPainter& p, const QRect& r, const QColor& back)
{
    p.fillRect(r, back);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, r.bottom(), r.right(), r.bottom());
}

void DrawName(QPainter& p, const QRect& r, int dx, const QString& name, const QColor& colour = Qt::black)
{
    p.setPen(colour);
    const QFontMetrics fm(p.font());
    // drawText expects the baseline, so the ascent is added to place the top of the text 2 pixels
    // below the row's top.
    p.drawText(r.left() + dx, r.top() + NameDY + fm.ascent(), name);
}

void DrawSymbol(QPainter& p, const QRect& r, const QPixmap& pm)
{
    // A missing symbol leaves its space empty; names still start at the same offset and stay
    // aligned.
    if (!pm.isNull())
        p.drawPixmap(r.left() + SymbolX, r.top(), MakeTransparent(pm, DevDlg::SymbolKey));
}

// The common look: background by selection, symbol, name, line.
void DrawItem(QPainter& p, const QRect& r, bool selected, const QPixmap& symbol, const QString& name)
{
    BeginRow(p, r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack);
    DrawSymbol(p, r, symbol);
    DrawName(p, r, NameDX, name);
}

QString Name(const std::string& s) { return QString::fromStdString(s); }

// A controller's picture, none for a controller without value or another
// kind of member.
QPixmap ControllerSymbol(const TFamilyMember* m, qreal dpr)
{
    // The cast gives null for a null member as well as for another kind, so callers may pass
    // either.
    auto* c = dynamic_cast<const TController*>(m);
    if (!c || c->CtrlType == ctNoValue)
        return {};
    return CreateSymbolBitmap(*c, dpr);
}

const TInstrFamily* FirstFamily(const TInstrFamilyList* list)
{
    return list && list->Count() > 0 ? list->Items(0) : nullptr;
}

} // namespace

void DrawFamilyListItem(QPainter& p, const QRect& r, bool selected, uint8_t kind, const TOutDevice* device,
                        int n)
{
    // n counts only the families of this kind, not positions in the device's whole family list.
    const TInstrFamily* f = device && n >= 0 ? device->GetFamilyOfKind(n, kind) : nullptr;
    if (!f)
        return;
    DrawItem(p, r, selected, CreateSymbolBitmap(*f, Ratio(p)), Name(f->FamName));
}

void DrawDeviceOrFamilyListItem(QPainter& p, const QRect& r, bool selected, const TInstrFamilyList* list,
                                int index)
{
    if (!list || index < 0 || index >= list->Count())
        return;
    const TInstrFamily* f = list->Items(index);
    DrawItem(p, r, selected, CreateSymbolBitmap(*f, Ratio(p)), Name(f->FamName));
}

void DrawFirstDeviceMemberItem(QPainter& p, const QRect& r, bool selected, int kind,
                               const TInstrFamilyList* list, int index)
{
    const TInstrFamily* f = FirstFamily(list);
    const TFamilyMember* m = f ? f->GetItem(index) : nullptr;
    if (!m)
        return;
    // A kind that matches no branch below still gets its background and line, but neither symbol
    // nor name.
    QPixmap symbol;
    QString name;
    if (kind == fkControllers) {
        symbol = ControllerSymbol(m, Ratio(p));
        name = Name(m->GetName());
    } else if (kind == fkSysex || kind == fkCombi) {
        name = Name(m->GetName());
    }
    DrawItem(p, r, selected, symbol, name);
}

void DrawMemberListItem(QPainter& p, const QRect& r, bool selected, uint8_t familyKind,
                        const TOutDevice* device, int index)
{
    const TInstrFamily* f = device ? device->GetFamilyOfKind(0, familyKind) : nullptr;
    const TFamilyMember* m = f ? f->GetItem(index) : nullptr;
    if (!m)
        return;
    DrawItem(p, r, selected, ControllerSymbol(m, Ratio(p)), Name(m->GetName()));
}

void DrawMemberTextItem(QPainter& p, const QRect& r, const QColor& fontColour, const QColor& background,
                        const TInstrFamily* family, int n)
{
    // The range is checked before GetItem is called. A family of a kind not listed in the switch
    // gets an empty row, not a skipped one.
    if (!family || n < 0 || n >= family->Count())
        return;
    QString name;
    switch (family->FamType) {
    case fkInstruments:
    case fkDrumSet:
    case fkSysex:
    case fkCombi:
        name = Name(family->GetItem(n)->GetName());
        break;
    default:
        break;
    }
    BeginRow(p, r, background);
    DrawName(p, r, 5, name, fontColour);
}

std::vector<int> BuildDeviceRowMap(const TInstrLib& library)
{
    // Position in the map is the list row, value the index in library.Devices. If only entries 1
    // and 3 of four devices qualify, the map is {1, 3}: row 1 means device 3, and row 2 gives -1
    // in MapDeviceRow.
    std::vector<int> map;
    for (int i = 0; i < library.Devices.Count(); ++i) {
        const TDevice* d = library.Devices.Items(i);
        if (!d->IsInput() && d->DevType <= dtGS && dynamic_cast<const TOutDevice*>(d))
            map.push_back(i);
    }
    return map;
}

int MapDeviceRow(const std::vector<int>& map, int row)
{
    return row >= 0 && row < int(map.size()) ? map[size_t(row)] : -1;
}

QStringList DeviceRowNames(const TInstrLib& library, const std::vector<int>& map)
{
    QStringList names;
    // The stored indices are used unchecked, so the map must come from this library in its present
    // state.
    for (int i : map)
        names << Name(library.Devices.Items(i)->DevName);
    return names;
}

void DrawDeviceRow(QPainter& p, const QRect& r, bool selected, const TOutDevice* device,
                   const QString& portLabel, const QString& portName, int portTechnology)
{
    // Background and grid lines come before the device check, so a row without a usable device is
    // still painted as an empty cell.
    p.fillRect(r, selected ? DeviceRowSelected : DevDlg::WindowBack);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (!device || device->DevType > dtGS)
        return;
    // The symbol fills a 40 x 29 box; the high-density picture keeps it sharp.
    const QPixmap symbol = CreateSymbolBitmap(*device, 2.0);
    if (!symbol.isNull())
        p.drawPixmap(QRect(r.left() + 5 + 6, r.top() + 4, 29, 29), MakeTransparent(symbol, DevDlg::SymbolKey));
    const QPixmap port = MidiPortPicture(PortPictureForTechnology(portTechnology), Ratio(p));
    p.drawPixmap(r.left() + 5, r.top() + 31, port);
    // Texts stand on their baseline position's bottom.
    const QFontMetrics fm(p.font());
    // Moves each baseline up by the descent, so the offsets below mark the lowest edge of the
    // text. With a descent of 3, the name's offset of 22 puts its baseline at 19.
    const int down = -fm.descent();
    p.setPen(Qt::black);
    p.drawText(r.left() + 48, r.top() + 22 + down, Name(device->DevName));
    p.drawText(r.left() + 48, r.top() + 50 + down, portLabel + QStringLiteral(": "));
    p.drawText(r.left() + 48, r.top() + 64 + down, portName.left(22));
}

QStringList TDeviceRows::Build(const TInstrLib* library, TMidiEngine* engine)
{
    // Only the pointer is kept, so the library must outlive these rows or be replaced by another
    // Build.
    Library = library;
    // Cleared even without an engine, so technologies from an earlier Build cannot linger.
    PortTechnology.clear();
    if (engine)
        for (const TPortInfo& port : engine->EngineOutputPorts())
            PortTechnology.push_back(port.Technology);
    Map = library ? BuildDeviceRowMap(*library) : std::vector<int>();
    // The names follow the map's order, so name i belongs to the device that Device(i) returns.
    return library ? DeviceRowNames(*library, Map) : QStringList();
}

TOutDevice* TDeviceRows::Device(int row) const
{
    const int index = MapDeviceRow(Map, row);
    // The second range check covers a library that has shrunk since Build. It cannot notice
    // devices that were reordered, which would make a row yield a different device.
    return Library && index >= 0 && index < Library->Devices.Count() ? Library->Devices.OutDevice(index) : nullptr;
}

void TDeviceRows::Draw(QPainter& p, const QRect& r, bool selected, int row) const
{
    const TOutDevice* d = Device(row);
    const int port = d ? d->DevPort : -1;
    // DevPort is used as a position in the engine's port list. With two ports, a device on port 2
    // falls outside it and is drawn with technology 0.
    const int technology = port >= 0 && port < int(PortTechnology.size()) ? PortTechnology[size_t(port)] : 0;
    // The port name is the one stored in the device, so it still appears when the engine does not
    // list that port.
    DrawDeviceRow(p, r, selected, d, PortLabel, d ? Name(d->DevSzPName) : QString(), technology);
}
