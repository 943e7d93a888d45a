#include "DeviceUiTestUtil.h"

#include "controls/TQORMessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <gtest/gtest.h>
#include "../../common/QtTestEnvironment.h"

namespace {

QHash<int, QString>& EnglishTexts()
{
    static QHash<int, QString> texts;
    return texts;
}

void LoadEnglishTexts()
{
    QFile f(QStringLiteral(MV_SOURCE_DIR "/data/lang/gb.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (tab > 0 && ok)
            EnglishTexts().insert(id, line.mid(tab + 1));
    }
}

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment(
    "test_devices_ui",
    [] {
        LoadEnglishTexts();
        SetMessageTextSource([](int id, const QString& dflt) { return EnglishTexts().value(id, dflt); });
    },
    [] { SetMessageTextSource(nullptr); }));

} // namespace

namespace dt {

QImage Render(QWidget* w, qreal dpr)
{
    QImage img(QSize(int(w->width() * dpr), int(w->height() * dpr)), QImage::Format_ARGB32);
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

QString En(int id) { return EnglishTexts().value(id); }

} // namespace dt
