/*
 * Resolves a track's instrument to its family in the device library and returns the family's
 * picture, scaled and kept in Qt's pixmap cache. Each early exit gives a null pixmap without
 * caching it, so the next paint tries again.
 */
#include "sequencer/TrackSymbol.h"

#include "devices/TInstrLib.h"
#include "devices/ui/DevicePictures.h"
#include "song/TTrackHeader.h"

#include <QPixmapCache>
#include <QString>

#include <cmath>

QPixmap TrackInstrumentSymbol(const TTrackHeader& track, int size, qreal dpr)
{
    const TInstrLib* library = DeviceLibrary();
    if (!track.Instrument || !library || size < 1)
        return {};
    ResolvedInstrument r;
    if (library->ResolveInstrDef(*track.Instrument, r) >= rrNoDevice || !r.Family)
        return {};
    const std::string name = r.Family->SymbolBitmapName();
    if (name.empty())
        return {};
    // Every row of the list paints its symbol: decode and scale each
    // picture once per size and ratio.
    const QString key = QStringLiteral("track-symbol/%1/%2/%3").arg(QString::fromStdString(name)).arg(size).arg(dpr);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    const QPixmap picture = CreateSymbolBitmap(*r.Family, dpr);
    if (picture.isNull())
        return {};
    // Device pixels, not logical ones: size 16 at ratio 1.5 gives 24, and the ratio set on the
    // result makes it paint 16 wide again.
    const int pixels = int(std::lround(size * dpr));
    scaled = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, scaled);
    return scaled;
}
