#include "ActionUiTestUtil.h"

#include "common/QtTestEnvironment.h"
#include "controls/TQORMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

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
    "test_actions_ui",
    [] {
        LoadEnglishTexts();
        SetMessageTextSource([](int id, const QString& dflt) { return EnglishTexts().value(id, dflt); });
    },
    [] { SetMessageTextSource(nullptr); }));

} // namespace

namespace at {

QImage Render(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(QColor(224, 222, 216));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return img;
}

QString SaveGallery(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/actions_gallery");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    Render(w).save(path);
    return path;
}

QString En(int id) { return EnglishTexts().value(id); }

bool AnswerMessageBox(const std::function<void()>& action, QString* text)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!CurrentMessageDlg)
            return;
        seen = true;
        if (text)
            *text = CurrentMessageDlg->Text1->text() + QLatin1Char('#') + CurrentMessageDlg->Text2->text();
        CurrentMessageDlg->done(mrMsgOk);
    });
    timer.start();
    action();
    return seen;
}

} // namespace at
