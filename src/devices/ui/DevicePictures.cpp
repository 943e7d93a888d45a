/*
 * Turns port indexes and symbol names into resource paths and has the shared PNG loader fetch the
 * picture for the wanted pixel ratio. Port pictures go through a name table; the three
 * CreateSymbolBitmap overloads ask their object for its symbol name and meet in SymbolPicture.
 */
#include "devices/ui/DevicePictures.h"

#include "base/ui/PngPictures.h"
#include "devices/TInstrLib.h"

#include <QString>

namespace {

// Indexed by TPortPicture, so the order must match that enum: ppInput is 2 and yields PORT_INPUT.
const char* const PortPictureNames[PortPictureCount] = {"PORT_HARDWARE", "PORT_SOFTWARE", "PORT_INPUT",
                                                        "PORT_MAIN"};

} // namespace

QPixmap MidiPortPicture(int index, qreal dpr)
{
    if (index < 0 || index >= PortPictureCount)
        return {};
    return PngPictureForRatio(QStringLiteral(":/ports/") + QLatin1String(PortPictureNames[index]), dpr);
}

QIcon MidiPortIcon(int index)
{
    QIcon icon;
    icon.addPixmap(MidiPortPicture(index, 1.0));
    icon.addPixmap(MidiPortPicture(index, 2.0));
    return icon;
}

TPortPicture PortPictureForTechnology(int technology)
{
    return technology == 1 ? ppHardware : ppSoftware;
}

QPixmap SymbolPicture(const std::string& name, qreal dpr)
{
    // Without this test an empty name would ask for the bare folder path.
    if (name.empty())
        return {};
    return PngPictureForRatio(QStringLiteral(":/symbols/") + QString::fromStdString(name), dpr);
}

QPixmap CreateSymbolBitmap(const TInstrFamily& family, qreal dpr)
{
    return SymbolPicture(family.SymbolBitmapName(), dpr);
}

QPixmap CreateSymbolBitmap(const TController& controller, qreal dpr)
{
    return SymbolPicture(controller.SymbolBitmapName(), dpr);
}

QPixmap CreateSymbolBitmap(const TOutDevice& device, qreal dpr)
{
    return SymbolPicture(device.SymbolBitmapName(), dpr);
}
