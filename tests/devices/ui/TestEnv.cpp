/*
 * Registers an English Qt environment for the device widget tests and gives them helpers that draw
 * a widget into an image, keep it as a picture for viewing, and look up an English text by its id.
 */
#include "DeviceUiTestUtil.h"

#include "controls/TQORMessageDlg.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include "common/EnglishTestTexts.h"

namespace {

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(NewEnglishQtTestEnvironment("test_devices_ui"));

} // namespace

namespace dt {

QImage Render(QWidget* w, qreal dpr)
{
    QImage img(QSize(int(w->width() * dpr), int(w->height() * dpr)), QImage::Format_ARGB32);
    // Set before painting, so the widget paints in its own coordinates: 100 x 50 at 2.0 fills 200
    // x 100 pixels.
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(224, 222, 216));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return img;
}

QString SaveGallery(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/devices_gallery");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    Render(w, 1.0).save(path);
    Render(w, 2.0).save(dir + QLatin1Char('/') + name + QStringLiteral("@2x.png"));
    return path;
}

QString En(int id) { return EnglishTestTexts().value(id); }

} // namespace dt
