/*
 * Loads a symbol picture from the compiled-in resources once the symbol library knows its name.
 */
#include "symbols/ui/SymbolPictures.h"

#include "symbols/SymbolLib.h"

#include <QString>

QImage CreateSymbolBitmap(std::string_view name, qreal devicePixelRatio)
{
    if (name.empty() || !HasSymbolPicture(name))
        return {};
    const QString base = QStringLiteral(":/symbols/") + QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (devicePixelRatio > 1.0) {
        QImage sharp(base + QStringLiteral("@2x.png"));
        // Without a sharp file the plain picture is used, even at a high ratio.
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QImage(base + QStringLiteral(".png"));
}
