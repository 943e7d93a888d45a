#include "base/ui/PngPictures.h"

#include <QImageReader>

namespace {

const QByteArray PngFormat("png");
constexpr qreal DoubleDensity = 2.0;

} // namespace

QPixmap ReadPngPicture(const QString& path)
{
    QImageReader reader(path, PngFormat);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap PngPictureForRatio(const QString& base, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QPixmap large = ReadPngPicture(base + QStringLiteral("@2x.png"));
        if (!large.isNull()) {
            large.setDevicePixelRatio(DoubleDensity);
            return large;
        }
    }
    return ReadPngPicture(base + QStringLiteral(".png"));
}
