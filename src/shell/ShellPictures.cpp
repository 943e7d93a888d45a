/*
 * Supplies the shell's pictures and the application icon from embedded PNGs, using an already
 * decoded image where one can be taken.
 */
#include "shell/ShellPictures.h"

#include "base/ui/PngPictures.h"
#include "shell/TShellPictureWarmUp.h"

#include <QGuiApplication>

QPixmap ShellPicture(const QString& name, qreal devicePixelRatio)
{
    // Zero, the default argument, and negative ratios mean the application's own ratio.
    if (devicePixelRatio <= 0) devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (QImage decoded; TShellPictureWarmUp::Take(name, devicePixelRatio, decoded)) return QPixmap::fromImage(decoded);
    return PngPictureForRatio(QStringLiteral(":/shell/") + name, devicePixelRatio);
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const char* file : {"APPICON.png", "APPICON@2x.png", "APPICON256.png"}) {
        const QPixmap picture = ReadPngPicture(QStringLiteral(":/shell/") + QLatin1String(file));
        // An unreadable size is left out of the icon.
        if (!picture.isNull()) icon.addPixmap(picture);
    }
    return icon;
}
