#pragma once
// The program's own pictures (toolbar, skins, symbols) are PNG files in its
// resources.  They are read as PNG straight away: an image reader that does
// not know the format asks every image plugin first, which loads all of them
// and their libraries at the first picture and costs each later one a round
// of questions.

#include <QImage>
#include <QPixmap>
#include <QString>

// A null pixmap when the file is missing or no PNG.
QPixmap ReadPngPicture(const QString& path);

// base + "@2x.png" on screens with a device-pixel ratio above 1 where that
// picture exists (marked as twice as dense), else base + ".png".
QPixmap PngPictureForRatio(const QString& base, qreal devicePixelRatio);
// The same as an image, which threads other than the GUI thread may make.
QImage PngImageForRatio(const QString& base, qreal devicePixelRatio);
