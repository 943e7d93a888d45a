#include "ControlsTestUtil.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_controls";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        QApplication::setFont(f);
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    QApplication* app = nullptr;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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
