#include "devices/ui/DevicePictures.h"

#include "devices/TInstrLib.h"

#include <QString>

namespace {

const char* const PortPictureNames[PortPictureCount] = {"PORT_HARDWARE", "PORT_SOFTWARE", "PORT_INPUT",
                                                        "PORT_MAIN"};

QPixmap LoadPicture(const QString& base, qreal dpr)
{
    QPixmap pm;
    if (dpr > 1.0 && pm.load(base + QStringLiteral("@2x.png"))) {
        pm.setDevicePixelRatio(2.0);
        return pm;
    }
    pm.load(base + QStringLiteral(".png"));
    return pm;
}

} // namespace

QPixmap MidiPortPicture(int index, qreal dpr)
{
    if (index < 0 || index >= PortPictureCount)
        return {};
    return LoadPicture(QStringLiteral(":/ports/") + QLatin1String(PortPictureNames[index]), dpr);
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
    if (name.empty())
        return {};
    return LoadPicture(QStringLiteral(":/symbols/") + QString::fromStdString(name), dpr);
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
