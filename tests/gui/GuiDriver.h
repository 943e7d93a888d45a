#pragma once
// The GUI test driver: the whole program on a real X server, driven the way
// a user drives it.  Every GUI test derives from TGuiTest.
//
// Each test starts as a new user's first start: HOME, the XDG folders and
// TMPDIR are fresh, the program objects and the main window come up through
// the same steps as main() (TProgramRun, InstallProgramParts), MIDI runs on the
// loopback ports (Ports() shows what was sent), and the main window is shown
// on the X server.  CTest runs every test in its own process under
// `xvfb-run -a` with the xcb platform (RunOnXServer.sh); run them alone with
// `ctest --test-dir build -L gui`.  A test file added to tests/gui joins
// the test_gui program; a suite of its own is a class derived from TGuiTest.
// File dialogs are Qt's own (not the desktop's), so ChooseFile can fill them.
//
// A gesture that opens a modal dialog returns only once the dialog closed,
// so its answers are queued before it: AnswerNextDialog(answer) for each
// dialog in the order they show, or the answers handed to OpenWithFileMenu.
// A modal dialog that shows with no answer left fails the test and is
// closed, so a test never hangs on one.  Waiting is polling with a limit
// (WaitFor, WaitForWidget), never sleeping.  When a test fails, a screenshot
// of the main window is saved as <build>/gui_screenshots/<Suite>.<Test>.png.
//
//   TEST_F(TGuiTest, ImportedSongPlays)
//   {
//       const QString mid = UserFile(QStringLiteral("tune.mid"));
//       WriteTestFile(mid, bytes);
//       OpenWithFileMenu(mid, {StartMidiImport()});
//       ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
//       Trigger(QStringLiteral("PlayBttn"));
//       ASSERT_TRUE(WaitFor([&] { return Ports().SentCount() > 0; }));
//       AnswerNextDialog(PressCancel());
//       Trigger(QStringLiteral("Songschliessen"));
//   }

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QTemporaryDir;
class TLoopbackBackend;
class TC2_MultiToolBttn;
class TMV;
class TProgramRun;
class TScorePageView;
class TSongForm;

// The limit of every wait unless a test gives its own.
constexpr int GuiWaitMs = 10000;

// ---- answers to modal dialogs
using TDialogAnswer = std::function<void(QWidget* dialog)>;

// Queues an answer: the next modal dialog that shows without one gets it.
void AnswerNextDialog(TDialogAnswer answer);
// Forgets the queued answers, after a step that may or may not open a dialog.
void ForgetDialogAnswers();
// The button with this text (without '&'); fails the test and closes the
// dialog when there is none, or it is hidden or disabled.
TDialogAnswer PressButton(const QString& text);
// The dialog's OK or Cancel button: the message box's own, a button with
// the modal result OK (1) or Cancel (2), or a button box's accept or reject.
TDialogAnswer PressOk();
TDialogAnswer PressCancel();
// The message box's No.
TDialogAnswer PressNo();
// A file dialog: types the path into its name field (choosing the name
// filter first when one is given) and presses Open or Save.
TDialogAnswer ChooseFile(const QString& path, const QString& nameFilter = {});
// The first-start window: its choices as they are, Next.
TDialogAnswer AnswerFirstStartWithNext();
// The MIDI import dialog: presses its "Start reading".
TDialogAnswer StartMidiImport();
// The MIDI export dialog: starts the save, waits for it to end, closes.
TDialogAnswer SaveMidiExport();
// Keeps what the dialog says (its title and texts, one a line), then answers.
TDialogAnswer ReadDialog(QString* text, TDialogAnswer then);

// The visible texts of a dialog: its title, then its labels' texts.
QString DialogText(QWidget* dialog);
// Clicks a button with the mouse; fails the test when it is missing, hidden
// or disabled.
void ClickButton(QAbstractButton* button);
// Button n (from 1) of a tool button grid, such as a score palette.
void ClickButton(TC2_MultiToolBttn& grid, int n);

// ---- waiting
// Polls (events run meanwhile) until the condition holds; false at the limit.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = GuiWaitMs);
// A visible widget of the type (and object name, when given).
template <class W>
W* WaitForWidget(const QString& objectName = {}, int timeoutMs = GuiWaitMs);
QWidget* FindVisibleWidget(const std::function<bool(QWidget*)>& match);

// The rows of a song window's track list; -1 without a track list.
int TrackRowCount(TSongForm* song);

// ---- files
void WriteTestFile(const QString& path, const std::vector<uint8_t>& bytes);
void WriteTestFile(const QString& path, const std::string& bytes);

// ---- the program
class TGuiTest : public ::testing::Test {
protected:
    TGuiTest();
    ~TGuiTest() override;
    void SetUp() override;    // StartProgram()
    void TearDown() override; // screenshot on failure, EndProgram()

    // As main() does; argument: the file of the command line.  A start
    // that ends early fails the test.
    void StartProgram(const QString& argument = {});
    // As main() does after its message loop; the user's folders stay.
    void EndProgram();
    // The same user starting the program again.
    void RestartProgram(const QString& argument = {});
    // A start without a settings file shows the first-start window; the
    // rig answers it with Next unless a test answers it itself.
    bool AnswerFirstStartWindow = true;
    // The next start's engine finds no device to play on, for this reason
    // (as the system's engine says it); empty: the loopback ports play.
    std::string NoDeviceReason;

    TMV& Window();
    TLoopbackBackend& Ports();
    // The shown song window, or null.
    TSongForm* SongWindow();
    // A path in the user's documents folder (made fresh for each test).
    QString UserFile(const QString& name) const;

    // ---- gestures
    // A menu item or toolbar button by its object name: the menu item is
    // triggered, the button clicked, once it is visible and enabled.  Fails
    // the test when it is missing or stays hidden or disabled.
    void Trigger(const QString& objectName);
    // File > Open: the file dialog is answered with the path, then the
    // further answers (the MIDI import dialog, messages) in their order.
    void OpenWithFileMenu(const QString& path, std::vector<TDialogAnswer> then = {});
    // File > Open, then the score view freshly shown by its toolbar button
    // (from the tape view when the song opened in the score view): its
    // page view, or null (the test has failed) when it does not show.
    TScorePageView* OpenInScoreView(const QString& path);
    // A song opens with the note tool: the score window's left tool window
    // has the select button that lets the mouse mark.  False (the test has
    // failed) when the window or the mode is not there.
    bool ChooseScoreSelectTool(TScorePageView* view);
    // A recent file of the File menu (1..5); the answers as above.
    void OpenRecentFile(int number, std::vector<TDialogAnswer> then = {});
    // Presses the left button at `from`, moves to `to`, releases.
    void DragMouse(QWidget* widget, QPoint from, QPoint to);
    // A double click as the window system delivers it: press, release,
    // press, double click, release.  QTest's mouseDClick on a widget sends
    // the double-click event alone, without the release that ends it.
    void DoubleClickMouse(QWidget* widget, QPoint at);

    // The main window as the X server shows it, saved into the build folder
    // (<build>/gui_screenshots/<name>.png); the file's path, empty on failure.
    QString SaveScreenshot(const QString& name);

private:
    class TUserFolders;
    std::unique_ptr<TUserFolders> FUser;
    std::unique_ptr<TProgramRun> FRun;
    TLoopbackBackend* FPorts = nullptr;
};

// ---- internals of the templates
void FailWait(const char* what, const QString& objectName, int timeoutMs);

template <class W>
W* WaitForWidget(const QString& objectName, int timeoutMs)
{
    W* found = nullptr;
    WaitFor(
        [&] {
            found = static_cast<W*>(FindVisibleWidget([&](QWidget* w) {
                return qobject_cast<W*>(w) && (objectName.isEmpty() || w->objectName() == objectName);
            }));
            return found != nullptr;
        },
        timeoutMs);
    if (!found)
        FailWait(W::staticMetaObject.className(), objectName, timeoutMs);
    return found;
}
