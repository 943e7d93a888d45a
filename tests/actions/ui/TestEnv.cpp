/*
 * Sets up the English Qt environment for the test program while its globals are built, and gives
 * the tests helpers that draw a widget to a picture file, look up an English text and answer a
 * message box.
 */
#include "ActionUiTestUtil.h"

#include "controls/TQORMessageDlg.h"

#include <QDir>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include "common/EnglishTestTexts.h"

namespace {

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(NewEnglishQtTestEnvironment("test_actions_ui"));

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

QString En(int id) { return EnglishTestTexts().value(id); }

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
    // The timer must run before the action, which waits inside a modal box. The box's own event
    // loop fires the timer, and the handler closes the box so that the action can return.
    timer.start();
    action();
    return seen;
}

} // namespace at
