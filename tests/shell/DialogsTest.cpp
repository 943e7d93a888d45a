/*
 * Drives the rename dialog, the main window's Ctrl+Tab handling and the termination signals with
 * simulated keys, clicks and raised signals. A modal dialog blocks in exec(), so its input is
 * queued on a zero timer beforehand and runs inside the dialog's own event loop. The window's key
 * events are sent straight to a child widget and handled before the next check, while a raised
 * signal reaches its callback only once the event loop is pumped.
 */
#include "ShellTestEnv.h"

#include "base/LanguageTexts.h"
#include "controls/C2_PushButtons.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TRenameDlg.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace dialogs_test {

TEST(RenameDlgTest, TitlesByKindAndTheDefaultPrompt)
{
    TRenameDlg dlg;
    EXPECT_EQ(RenameDlg, &dlg);
    const QString before = dlg.windowTitle();
    dlg.Setup(0, QString());
    EXPECT_EQ(dlg.windowTitle(), before); // kind 0 keeps the title
    // An empty prompt falls back to text 9555 with a colon appended; a prompt that is passed in is
    // shown as given.
    EXPECT_EQ(dlg.PromptLabel->text(), QString::fromStdString(GetLangText(9555, ".E.")) + QLatin1Char(':'));
    const std::pair<int, int> kinds[] = {{1, 9554}, {2, 9551}, {4, 9553}, {5, 9556}, {6, 9557}, {7, 9558}};
    for (auto [kind, text] : kinds) {
        dlg.Setup(kind, QStringLiteral("Name of the copy"));
        EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(GetLangText(text, ".E."))) << kind;
        EXPECT_EQ(dlg.PromptLabel->text(), QStringLiteral("Name of the copy"));
    }
}

TEST(RenameDlgTest, EmptyNameIsRefusedAndEscapeCancels)
{
    {
        TRenameDlg dlg;
        // Queued before exec(), because nothing after that call runs until the dialog closes. The
        // final Enter has to be accepted, or the test would hang in exec().
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&dlg, Qt::Key_Return); // empty: beep, stays open
            EXPECT_TRUE(dlg.isVisible());
            dlg.Edit->setText(QStringLiteral("Layout 2"));
            QTest::keyClick(&dlg, Qt::Key_Enter);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.RefusedCount(), 1);
        EXPECT_EQ(dlg.Name(), QStringLiteral("Layout 2"));
    }
    {
        TRenameDlg dlg;
        dlg.Edit->setText(QStringLiteral("x"));
        QTimer::singleShot(0, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_EQ(dlg.RefusedCount(), 0);
    }
    {
        // The OK button clicked with an empty name, then the title bar's close.
        TRenameDlg dlg;
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            EXPECT_TRUE(dlg.isVisible());
            dlg.close();
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_EQ(dlg.RefusedCount(), 1);
    }
    // The global pointer is set while a dialog lives and must be null again after the three scopes
    // above have ended.
    EXPECT_EQ(RenameDlg, nullptr);
}

TEST(ShellKeysTest, CtrlTabSwitchesOnReleaseOnly)
{
    TStartedProgram program;
    TMV w(std::make_unique<TMidiSession>(std::make_unique<TMidiEngine>(TLoopbackBackend::CreateDefault())));
    w.show();
    QSignalSpy start(&w, &TMV::StartPageRequested);
    QWidget* target = w.TempoPanel();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(start.size(), 0);
    // The last argument marks an auto-repeat: the release that a held key generates must not count
    // as letting go.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(target, &repeat);
    EXPECT_EQ(start.size(), 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(target, &release);
    EXPECT_EQ(start.size(), 1); // no songs open: the start page
    QKeyEvent plainTab(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(target, &plainTab);
    EXPECT_EQ(start.size(), 1);
    w.close();
}

TEST(TerminationSignalsTest, SignalRunsTheEndOnTheGuiThread)
{
    std::vector<int> got;
    {
        TTerminationSignals signalsOnce([&](int n) { got.push_back(n); });
        ASSERT_TRUE(signalsOnce.Installed());
        // raise() returns only after the handler has run, so the empty list below shows that the
        // callback was deferred to the event loop.
        raise(SIGTERM);
        raise(SIGINT);
        EXPECT_TRUE(got.empty()); // nothing runs inside the handler
        QElapsedTimer t;
        t.start();
        while (got.size() < 2 && t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGINT}));
}

} // namespace dialogs_test
