#include "shell/ShellPictures.h"

#include <QFile>
#include <QGuiApplication>

QPixmap ShellPicture(const QString& name, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0) devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString base = QStringLiteral(":/shell/") + name;
    const QString large = base + QStringLiteral("@2x.png");
    if (devicePixelRatio > 1.0 && QFile::exists(large)) {
        QPixmap pm(large);
        pm.setDevicePixelRatio(2.0);
        return pm;
    }
    return QPixmap(base + QStringLiteral(".png"));
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const char* file : {"APPICON.png", "APPICON@2x.png", "APPICON256.png"}) {
        const QString path = QStringLiteral(":/shell/") + QLatin1String(file);
        if (QFile::exists(path)) icon.addFile(path);
    }
    return icon;
}
