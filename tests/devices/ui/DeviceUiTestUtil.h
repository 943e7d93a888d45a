#pragma once
// Shared by the device dialog tests: one QApplication with the English
// texts of data/lang/gb.tsv, rendering to PNG files for a person to look
// at, and small mouse helpers.

#include <QImage>
#include <QString>
#include <QWidget>

namespace dt {

// The widget as drawn at the given device-pixel ratio, on the window colour.
QImage Render(QWidget* w, qreal dpr = 1.0);
// Writes <build>/devices_gallery/<name>.png (and @2x); returns the 1x path.
QString SaveGallery(QWidget* w, const QString& name);
// English text of a number, as the dialogs show it.
QString En(int id);

} // namespace dt
