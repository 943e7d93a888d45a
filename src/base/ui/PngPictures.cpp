/*
 * Reads PNG pictures with a fixed format and picks the dense variant for dense screens. The pixmap
 * functions convert what the image functions read.
 */
#include "base/ui/PngPictures.h"

#include <QImageReader>

namespace {

const QByteArray PngFormat("png");
constexpr qreal DoubleDensity = 2.0;

QImage ReadPngImage(const QString& path)
{
    QImageReader reader(path, PngFormat);
    // Keeps the reader to the given format instead of testing the content.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QPixmap ReadPngPicture(const QString& path) { return QPixmap::fromImage(ReadPngImage(path)); }

QImage PngImageForRatio(const QString& base, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QImage large = ReadPngImage(base + QStringLiteral("@2x.png"));
        if (!large.isNull()) {
            // Marked this way, a picture 48 pixels wide is laid out 24 wide.
            large.setDevicePixelRatio(DoubleDensity);
            return large;
        }
    }
    return ReadPngImage(base + QStringLiteral(".png"));
}

QPixmap PngPictureForRatio(const QString& base, qreal devicePixelRatio)
{
    return QPixmap::fromImage(PngImageForRatio(base, devicePixelRatio));
}
