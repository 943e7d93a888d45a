#pragma once
// The instrument symbol a track's buttons carry: the picture of the family
// the track's instrument resolves to in the device library.  The library's
// pictures are 20 x 20, larger than the buttons of the track list and the
// mixer, so the symbol comes scaled to the button's glyph size.

#include <QPixmap>

class TTrackHeader;

// The symbol at size x size logical pixels for the painter's device-pixel
// ratio; null when the track has no instrument, the library does not know
// its device or family, or the family has no picture.
QPixmap TrackInstrumentSymbol(const TTrackHeader& track, int size, qreal dpr = 1.0);
