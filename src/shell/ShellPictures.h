#pragma once
// The main window's pictures (toolbar buttons, the application icon, the
// popup's close glyph), drawn by tools/shell and embedded as ":/shell/".
// The "@2x" picture is taken on screens with a device-pixel ratio above 1.

#include <QIcon>
#include <QPixmap>
#include <QString>

// A null pixmap for an unknown name.
QPixmap ShellPicture(const QString& name, qreal devicePixelRatio = 0);
QIcon ApplicationIcon();
