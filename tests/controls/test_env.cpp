/*
 * Registers the Qt test environment at program start and gives the control tests two helpers, one
 * saving an image into the gallery folder, the other reading one pixel from a fresh rendering of a
 * widget.
 */
#include "ControlsTestUtil.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include "../common/QtTestEnvironment.h"

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_controls"));

} // namespace

namespace ct {

QString SavePng(const QImage& img, const QString& name)
{
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/controls_gallery");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

QColor PixelAt(QWidget* w, int x, int y)
{
    return Render(w).pixelColor(x, y);
}

} // namespace ct
