/*
 * Drives the real program from Google Test on an X server: it creates the one application object,
 * starts and ends a program run per test, and plays the user with clicks, drags and dialog
 * answers. A modal dialog blocks the test code inside its exec(), so answers are queued beforehand
 * and a timer-driven watcher hands them out, first in first out, as dialogs appear. The fixture
 * swaps in a new user's folders, starts the watcher and then the program, and undoes this in
 * TearDown. The watcher is shared by all tests in the process, so its queue is emptied between
 * them.
 */
#include "GuiDriver.h"

#include "app/ProgramParts.h"
#include "base/ProgramFolders.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_ToolBttns.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "options/Frame_FirstStart.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "sequencer/TTrackRoll.h"
#include "shell/StartWarmUp.h"
#include "shell/ProgramMain.h"
#include "shell/TGuardedApplication.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "songfiles/ui/TLoadSMFDlg.h"
#include "songfiles/ui/TSaveSMFDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>

namespace {

// How often the watcher looks for a modal dialog.
constexpr int WatchIntervalMs = 20;
// How long a modal dialog may stay without an answer (or after its answer)
// before the test fails and the dialog is closed.
constexpr int StrayDialogMs = 5000;
// How long an answer waits for its dialog to be ready.
constexpr int AnswerWaitMs = 3000;
// OpenRecentFile accepts numbers in this range and builds the action name from them, File1 to
// File5.
constexpr int FirstRecentFile = 1;
constexpr int LastRecentFile = 5;
// Modal results of the program's dialog buttons.
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;

// Takes out the mnemonic mark, so that "&Open" compares equal to "Open". The parameter is a copy;
// the widget's own text stays as it is.
QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// Lists the visible buttons for a failure message, so that the log shows what the test could have
// pressed.
QString ButtonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible())
            texts << QLatin1Char('"') + Plain(b->text()) + QLatin1Char('"');
    return texts.join(QStringLiteral(", "));
}

// Closes a dialog no answer could handle, so that its caller returns.
void CloseStuck(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
}

// Declared ahead because FailOn needs the watcher, whose class is defined further down.
void DropAnswers();

void FailOn(QWidget* dialog, const QString& why)
{
    // The title and buttons are read before the dialog is closed, since its caller may destroy it
    // once exec() returns.
    ADD_FAILURE() << why.toStdString() << " (dialog \"" << dialog->windowTitle().toStdString()
                  << "\", buttons: " << ButtonTexts(dialog).toStdString() << ")";
    // The answers queued after a failed one were meant for dialogs that
    // will not come now.
    DropAnswers();
    // Comes last: rejecting the dialog lets the blocked caller go on, and by then the queue must
    // already be empty, or the next dialog would take an answer meant for another.
    CloseStuck(dialog);
}

// Answers modal dialogs from the event loop: a dialog's exec() blocks the
// test, but timers and posted calls still run inside it.  The answer runs as
// a posted call, not inside the timer: an answer that opens the next modal
// dialog blocks there, and Qt does not fire a timer again while its own
// handler is running.
class TDialogWatcher : public QObject {
public:
    TDialogWatcher()
    {
        FTimer.setInterval(WatchIntervalMs);
        connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
    }
    void Start() { FTimer.start(); }
    // Leaves nothing for the next test: unused answers, the list of answered dialogs and the
    // dialog being timed all go.
    void Stop()
    {
        FTimer.stop();
        FAnswers.clear();
        FAnswered.clear();
        FShown = nullptr;
    }
    void Queue(TDialogAnswer answer) { FAnswers.push_back(std::move(answer)); }
    // Puts an answer ahead of those already queued, for a dialog that comes before the ones the
    // test prepared for.
    void QueueFirst(TDialogAnswer answer) { FAnswers.push_front(std::move(answer)); }
    void DropAnswers() { FAnswers.clear(); }
    size_t Pending() const { return FAnswers.size(); }

private:
    // Runs on each timer tick and looks at the topmost modal dialog. It hands that dialog the next
    // answer, or times it and fails the test once it has stood too long.
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            // With no dialog up the timing is forgotten, so that one shown again later starts with
            // a full time limit.
            FShown = nullptr;
            return;
        }
        // Another dialog on top restarts the clock. This also holds when an inner dialog closes
        // and the outer one becomes the active one again.
        if (modal != FShown) {
            FShown = modal;
            FSince.start();
        }
        const bool answered = FAnswered.contains(modal);
        // A dialog can be visible to Qt before the X server has shown its window; an answer waits
        // until the window is exposed.
        const bool onScreen = modal->windowHandle() && modal->windowHandle()->isExposed();
        if (!answered && onScreen && !FAnswers.empty()) {
            // Marked now and not when the posted call runs, or the next tick could spend a second
            // answer on the same dialog.
            FAnswered.append(modal);
            TDialogAnswer answer = std::move(FAnswers.front());
            FAnswers.pop_front();
            // The dialog may be gone before the posted call runs; the guarded pointer is then null
            // and the answer is skipped.
            QPointer<QWidget> target(modal);
            QMetaObject::invokeMethod(
                this,
                [this, answer = std::move(answer), target] {
                    if (target)
                        RunAnswer(answer, target);
                },
                Qt::QueuedConnection);
            return;
        }
        // An answer that waits for the dialog (a window manager framing it
        // on a loaded machine) has its own time limit.
        if (modal == FAnswering) {
            // Keeps the stray limit from running while the answer is at work; the full
            // StrayDialogMs counts from the last tick before it returned.
            FSince.start();
            return;
        }
        if (FSince.elapsed() < StrayDialogMs)
            return;
        // Restarted before failing, so that a dialog which refuses to close is reported again
        // after StrayDialogMs and not on the next tick, 20 ms later.
        FSince.start();
        if (answered)
            FailOn(modal, QStringLiteral("a dialog stayed open after its answer"));
        else if (!onScreen)
            FailOn(modal, QStringLiteral("a modal dialog never showed on the screen"));
        else
            FailOn(modal, QStringLiteral("a modal dialog showed with no answer queued: ") + DialogText(modal));
    }

    // An answer may open the next modal dialog and block there until that
    // one is answered in turn.
    void RunAnswer(const TDialogAnswer& answer, QWidget* dialog)
    {
        // Answers nest: while the outer one blocks on a second dialog, FAnswering names the inner
        // dialog, and the outer one is put back afterwards. The saved value is a guarded pointer
        // because the outer dialog may be destroyed meanwhile.
        const QPointer<QWidget> outer = FAnswering;
        FAnswering = dialog;
        answer(dialog);
        FAnswering = outer;
    }

    QTimer FTimer;
    std::deque<TDialogAnswer> FAnswers;
    // Dialogs that have had their answer; a dialog object gets at most one until Stop clears the
    // list. A destroyed dialog turns into a null entry, so a new dialog at the same address does
    // not count as answered.
    QList<QPointer<QWidget>> FAnswered;
    QPointer<QWidget> FShown;
    QPointer<QWidget> FAnswering;
    // Time since FShown became the active dialog, or since the last restart in Look.
    QElapsedTimer FSince;
};

// Made on first use and not during static initialisation, when there is no application object yet
// for its timer.
TDialogWatcher& Watcher()
{
    static TDialogWatcher* watcher = new TDialogWatcher; // lives as long as the application
    return *watcher;
}

void DropAnswers() { Watcher().DropAnswers(); }

// Finds the button by the modal result it carries, which does not depend on the language of its
// text. Null if no visible button has it.
QAbstractButton* ButtonWithResult(QWidget* dialog, int result)
{
    for (auto* b : dialog->findChildren<TC2_DialogBttn*>())
        if (b->isVisible() && b->ModalResult() == result)
            return b;
    return nullptr;
}

// A dialog laid out with plain push buttons names its OK and cancel buttons so.
QAbstractButton* VisibleButtonNamed(QWidget* dialog, const QString& name)
{
    auto* b = dialog->findChild<QAbstractButton*>(name);
    return b && b->isVisible() ? b : nullptr;
}

QAbstractButton* ButtonOfBox(QWidget* dialog, QDialogButtonBox::ButtonRole role)
{
    for (auto* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && box->buttonRole(b) == role)
                return b;
    return nullptr;
}

// The first name filter of the dialog that shows the file.
QString FilterOfFile(const QFileDialog& dialog, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& filter : dialog.nameFilters()) {
        // For "Songs (*.tsn *.mid)" and a file a.mid, the bracket is at 6, the patterns are "*.tsn
        // *.mid" and the second one matches. A filter without a bracket gives -1, so the whole
        // text is taken as patterns.
        const qsizetype open = filter.indexOf(QLatin1Char('('));
        const QString patterns = filter.mid(open + 1).chopped(filter.endsWith(QLatin1Char(')')) ? 1 : 0);
        for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (QDir::match(pattern, name))
                return filter;
    }
    // No filter shows the file: the dialog keeps the one it has selected.
    return dialog.selectedNameFilter();
}

// Builds an answer that looks for its button when the dialog is up, not when the answer is queued.
// The pointer in what is kept, not the text, so callers must pass a string that lives on, such as
// a literal.
TDialogAnswer PressWith(const char* what, std::function<QAbstractButton*(QWidget*)> find)
{
    return [what, find = std::move(find)](QWidget* dialog) {
        if (QAbstractButton* b = find(dialog))
            ClickButton(b);
        else
            FailOn(dialog, QStringLiteral("no %1 button").arg(QLatin1String(what)));
    };
}

// The one application of the test program, on the X server.  The checks
// come before QApplication, which would abort without its display.
class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Must be set before the application object exists, since Qt chooses its platform plugin
        // while constructing it.
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "GUI test cannot find its X server: DISPLAY is not set. Run the GUI tests through "
                                 "CTest (ctest -L gui) or tests/gui/RunOnXServer.sh, which start xvfb-run -a.\n");
            // _Exit runs no exit handlers and need not flush the streams, so the message is
            // flushed by hand.
            std::fflush(stderr);
            std::_Exit(1);
        }
        // As main() does before its application object.
        StartNoSessionBus();
        // Qt's own file dialog on every desktop, so that a test can fill it in.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Static because QApplication keeps a reference to argc and the argv pointer for its whole
        // life, well past the end of SetUp.
        static int argc = 1;
        static char name[] = "melvado";
        static char* argv[] = {name, nullptr};
        FApp = new TGuardedApplication(argc, argv);
        SetUpApplication();
        InstallProgramParts();
    }
    void TearDown() override
    {
        delete FApp;
        FApp = nullptr;
    }

private:
    QApplication* FApp = nullptr;
};

// Registered during static initialisation, so that RUN_ALL_TESTS finds it and calls SetUp before
// the first test. Google Test takes ownership of the object.
const auto* const GuiEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace

// ---- answers

void AnswerNextDialog(TDialogAnswer answer) { Watcher().Queue(std::move(answer)); }

void ForgetDialogAnswers() { Watcher().DropAnswers(); }

// A missing, hidden or disabled button is a test failure and gets no click. The click is delivered
// before the call returns: if it opens a modal dialog, the call blocks until that is closed, so
// the answer must be queued first.
void ClickButton(QAbstractButton* button)
{
    if (!button) {
        ADD_FAILURE() << "no button to click";
        return;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << "button \"" << Plain(button->text()).toStdString() << "\" ("
                      << button->objectName().toStdString() << ") is hidden or disabled";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// The text is given without "&" and must match in full. The first visible, enabled button with it
// is pressed; if there is none, the test fails and the dialog is closed.
TDialogAnswer PressButton(const QString& text)
{
    return [text](QWidget* dialog) {
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && Plain(b->text()) == text) {
                ClickButton(b);
                return;
            }
        FailOn(dialog, QStringLiteral("no button \"%1\"").arg(text));
    };
}

TDialogAnswer PressOk()
{
    // The ways to find the button go from the surest to the loosest: the message dialog's own
    // member, the modal result, the role in a button box, then the object name. The message
    // dialog's button is returned even when hidden, and ClickButton then reports it.
    return PressWith("OK", [](QWidget* d) -> QAbstractButton* {
        if (auto* box = qobject_cast<TQORMessageDlg*>(d))
            return box->OKBtn;
        if (QAbstractButton* b = ButtonWithResult(d, ResultOk))
            return b;
        if (QAbstractButton* b = ButtonOfBox(d, QDialogButtonBox::AcceptRole))
            return b;
        for (const char* name : {"OKBtn", "OkBtn"})
            if (QAbstractButton* b = VisibleButtonNamed(d, QLatin1String(name)))
                return b;
        return nullptr;
    });
}

TDialogAnswer PressCancel()
{
    return PressWith("Cancel", [](QWidget* d) -> QAbstractButton* {
        if (auto* box = qobject_cast<TQORMessageDlg*>(d))
            return box->CancelBtn;
        if (QAbstractButton* b = ButtonWithResult(d, ResultCancel))
            return b;
        if (QAbstractButton* b = ButtonOfBox(d, QDialogButtonBox::RejectRole))
            return b;
        return VisibleButtonNamed(d, QStringLiteral("CancelBtn"));
    });
}

TDialogAnswer PressNo()
{
    // There is no search by modal result or object name here: a dialog that is neither the message
    // dialog nor has a button box with a No role fails the test.
    return PressWith("No", [](QWidget* d) -> QAbstractButton* {
        if (auto* box = qobject_cast<TQORMessageDlg*>(d))
            return box->NoBtn;
        return ButtonOfBox(d, QDialogButtonBox::NoRole);
    });
}

TDialogAnswer ChooseFile(const QString& path, const QString& nameFilter)
{
    return [path, nameFilter](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (!files)
            return FailOn(dialog, QStringLiteral("not a file dialog"));
        // An empty nameFilter means the filter is chosen to suit the file's own name.
        files->selectNameFilter(nameFilter.isEmpty() ? FilterOfFile(*files, path) : nameFilter);
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return FailOn(dialog, QStringLiteral("the file dialog has no name field"));
        // To the file's folder, then its name: set, not typed, since typing
        // opens the completer's popup over the buttons.
        const QFileInfo file(path);
        files->setDirectory(file.absolutePath());
        name->setText(file.fileName());
        // Guarded, because events run during the wait below and the button may be destroyed in
        // them.
        QPointer<QAbstractButton> accept = ButtonOfBox(dialog, QDialogButtonBox::AcceptRole);
        if (!accept)
            return FailOn(dialog, QStringLiteral("the file dialog has no Open or Save button"));
        // The dialog checks the name when it changes, against a folder
        // model that fills in the background: the name is given again until
        // the model has the file, as a user's further typing would.
        const auto taken = [&] {
            // The field is cleared first because setting the text it already holds would send no
            // change signal, and the dialog would not check the name again.
            if (accept && !accept->isEnabled()) {
                name->clear();
                name->setText(file.fileName());
            }
            return !accept || accept->isEnabled();
        };
        // A button that vanished also ends the wait, so it is tested once more here to tell that
        // case from an accepted name.
        if (!WaitFor(taken, AnswerWaitMs) || !accept)
            return FailOn(dialog, QStringLiteral("the file dialog does not take \"%1\"").arg(path));
        ClickButton(accept);
    };
}

TDialogAnswer StartMidiImport()
{
    return [](QWidget* dialog) {
        auto* import = qobject_cast<TLoadSMFDlg*>(dialog);
        if (!import)
            return FailOn(dialog, QStringLiteral("not the MIDI import dialog"));
        ClickButton(import->StartReadBtn);
    };
}

TDialogAnswer SaveMidiExport()
{
    // Takes two clicks: the first starts the export, and the close button shows when it can be
    // left. An assertion that fails here leaves just this answer; the dialog stays open until the
    // watcher closes it after StrayDialogMs.
    return [](QWidget* dialog) {
        auto* export_ = qobject_cast<TSaveSMFDlg*>(dialog);
        ASSERT_NE(export_, nullptr);
        ClickButton(export_->StartSaveBtn);
        ASSERT_TRUE(WaitFor([&] { return export_->CloseBtn->isVisible(); }));
        ClickButton(export_->CloseBtn);
    };
}

TDialogAnswer ReadDialog(QString* text, TDialogAnswer then)
{
    // The text is read before then runs, since that usually closes the dialog. The string behind
    // text must still exist when the dialog comes.
    return [text, then = std::move(then)](QWidget* dialog) {
        *text = DialogText(dialog);
        then(dialog);
    };
}

QString DialogText(QWidget* dialog)
{
    // The title is the first line even when it is empty; the visible labels with text follow, a
    // line each.
    QStringList lines{dialog->windowTitle()};
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            lines << label->text();
    return lines.join(QLatin1Char('\n'));
}

// ---- waiting

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) { return QTest::qWaitFor(condition, timeoutMs); }

QWidget* FindVisibleWidget(const std::function<bool(QWidget*)>& match)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // The window itself is tried before its children, so a match on the window wins over one
        // inside it.
        if (match(top))
            return top;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && match(w))
                return w;
    }
    return nullptr;
}

void FailWait(const char* what, const QString& objectName, int timeoutMs)
{
    ADD_FAILURE() << "no visible " << what << (objectName.isEmpty() ? "" : " \"" + objectName.toStdString() + "\"")
                  << " within " << timeoutMs << " ms";
}

// ---- files

void WriteTestFile(const QString& path, const std::string& bytes)
{
    // Opening a file for writing does not create its folders. A failed assertion below returns
    // from this function alone; the calling test runs on, marked as failed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

void WriteTestFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
}

// ---- the program

// HOME, the XDG folders and the temporary folder of a new user, restored
// afterwards.  CTest's
// script gives each process fresh ones already; these make each test fresh
// when several run in one process.
class TGuiTest::TUserFolders {
public:
    TUserFolders()
    {
        static const char* const Names[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                            "XDG_STATE_HOME", "XDG_CACHE_HOME",  "XDG_RUNTIME_DIR",
                                            "TMPDIR"};
        // Saved before anything is changed. An unset variable and an empty one both read as empty,
        // so Had records which it was.
        for (const char* name : Names)
            FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        const QString home = FDir.path();
        const QString runtime = home + QStringLiteral("/runtime");
        for (const QString& sub : {QStringLiteral("/.config"), QStringLiteral("/.local/share"),
                                   QStringLiteral("/.local/state"), QStringLiteral("/.cache"),
                                   QStringLiteral("/tmp")})
            QDir().mkpath(home + sub);
        QDir().mkpath(runtime);
        // Access for the owner alone (0700), which Qt expects of XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        // The temporary folder too: the program keeps what a termination
        // could not write into the home there.
        qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toLocal8Bit());
    }
    ~TUserFolders()
    {
        // Runs before the members are destroyed: the environment points back to the old folders by
        // the time FDir deletes the temporary one.
        for (const TSaved& s : FSaved) {
            if (s.Had)
                qputenv(s.Name, s.Value);
            else
                qunsetenv(s.Name);
        }
    }

private:
    struct TSaved {
        const char* Name;
        QByteArray Value;
        bool Had;
    };
    QTemporaryDir FDir;
    std::vector<TSaved> FSaved;
};

// Defined here and not in the header, because the unique_ptr to TUserFolders needs the complete
// class to delete it.
TGuiTest::TGuiTest() = default;
TGuiTest::~TGuiTest() = default;

void TGuiTest::SetUp()
{
    // The order matters: the folders must be in place before the program looks for its settings,
    // and the watcher must run before the start, which can open the modal first-start window.
    FUser = std::make_unique<TUserFolders>();
    Watcher().Start();
    StartProgram();
}

void TGuiTest::TearDown()
{
    // Taken first, while the main window still exists; EndProgram destroys the program run.
    if (HasFailure() && FRun && FRun->Window()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString saved = SaveScreenshot(
            QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name())));
        std::fprintf(stderr, "Screenshot of the failure: %s\n", qPrintable(saved));
    }
    // Counted before the program ends, as a dialog shown while it closes could use up an answer
    // and Stop clears the rest. The check waits until all is taken down, so its failure skips no
    // cleanup.
    const size_t unused = Watcher().Pending();
    EndProgram();
    Watcher().Stop();
    FUser.reset();
    EXPECT_EQ(unused, 0u) << "dialog answers were queued for dialogs that never showed";
}

TDialogAnswer AnswerFirstStartWithNext()
{
    return [](QWidget* dialog) {
        auto* page = dialog->findChild<TFr_FirstStart*>();
        if (!page) {
            // Unlike FailOn, this leaves the test's own answers in the queue.
            ADD_FAILURE() << "the first dialog of a new user's start is not the first-start window";
            CloseStuck(dialog);
            return;
        }
        // The association of ".mid" is left to the tests that ask for it.
        page->CheckBox1->setChecked(false);
        ClickButton(page->NextBtn);
    };
}

void TGuiTest::StartProgram(const QString& argument)
{
    ASSERT_FALSE(FRun) << "the program runs already";
    // A start without a settings file is a new user's first: the first-start
    // window comes before anything else.
    const QString settingsFile = QString::fromStdString(GetConfigHomePath()) + QStringLiteral("/Melvado/ZE6.cfd");
    // Goes to the front because the test may have queued answers before a restart, and the
    // first-start window comes ahead of their dialogs.
    if (AnswerFirstStartWindow && !QFileInfo::exists(settingsFile))
        Watcher().QueueFirst(AnswerFirstStartWithNext());
    FRun = std::make_unique<TProgramRun>([this] {
        SystemEngineProblem() = NoDeviceReason;
        auto backend = TLoopbackBackend::CreateDefault();
        // Kept before the move, which leaves backend empty. The object itself does not move, so
        // the pointer holds as long as the engine that takes it over; EndProgram resets it.
        FPorts = backend.get();
        return std::make_unique<TMidiEngine>(std::move(backend));
    });
    ASSERT_TRUE(FRun->Start(argument)) << "the start ended early with " << FRun->ExitCode();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FRun->Window(), GuiWaitMs)) << "the main window did not show";
}

void TGuiTest::EndProgram()
{
    // A test may end the program itself; the call from TearDown then finds nothing to do.
    if (!FRun)
        return;
    FRun->End();
    FRun.reset();
    FPorts = nullptr;
    // Objects given to deleteLater would otherwise wait for an event loop. They are deleted now,
    // so that none of them lives on into the next start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TGuiTest::RestartProgram(const QString& argument)
{
    // The user's folders stay, so the second start finds what the first one wrote, as a returning
    // user's would.
    EndProgram();
    StartProgram(argument);
}

TMV& TGuiTest::Window()
{
    // A function that returns a reference cannot use ASSERT, so it throws; Google Test reports the
    // exception as a failure.
    if (!FRun || !FRun->Window())
        throw std::logic_error("the program is not running");
    return *FRun->Window();
}

TLoopbackBackend& TGuiTest::Ports()
{
    if (!FPorts)
        throw std::logic_error("the program is not running");
    return *FPorts;
}

// Returns -1 without a song or a track list, which a test can tell from 0, a list that shows no
// tracks. Track numbers start at 1.
int TrackRowCount(TSongForm* song)
{
    const TTrackRoll* list = song ? song->findChild<TTrackRoll*>() : nullptr;
    if (!list)
        return -1;
    int rows = 0;
    for (int nr = 1; nr <= TTrackRoll::LastTrack; ++nr)
        rows += list->ListsTrack(nr);
    return rows;
}

TSongForm* TGuiTest::SongWindow() { return FRun && FRun->Window() ? FRun->Window()->SongWindow() : nullptr; }

// No separator is put in between: DocumentsFolder has to end with one.
QString TGuiTest::UserFile(const QString& name) const { return QString::fromStdString(DocumentsFolder) + name; }

// Looks for a menu action first and a button second, and uses the first one found. The call blocks
// while a modal dialog opened by it is up, so answers must be queued beforehand.
void TGuiTest::Trigger(const QString& objectName)
{
    TMV& window = Window();
    // Menu items: the menu bar's, and those of the menus it opens.
    for (QAction* action : window.findChildren<QAction*>(objectName)) {
        if (action->isSeparator())
            continue;
        // As a user waits for a greyed item (the pause after Stop).
        ASSERT_TRUE(WaitFor([&] { return action->isVisible() && action->isEnabled(); }))
            << objectName.toStdString() << " stays hidden or disabled";
        action->trigger();
        return;
    }
    if (auto* button = window.findChild<QAbstractButton*>(objectName)) {
        ASSERT_TRUE(WaitFor([&] { return button->isVisible() && button->isEnabled(); }))
            << objectName.toStdString() << " stays hidden or disabled";
        ClickButton(button);
        return;
    }
    FAIL() << "no menu item or toolbar button named " << objectName.toStdString();
}

void TGuiTest::OpenWithFileMenu(const QString& path, std::vector<TDialogAnswer> then)
{
    // Queued in the order the dialogs come: the file dialog, then those that follow from loading
    // the file. All are queued before Trigger, which blocks in the first of them.
    AnswerNextDialog(ChooseFile(path));
    for (TDialogAnswer& answer : then)
        AnswerNextDialog(std::move(answer));
    Trigger(QStringLiteral("LadenMenu"));
}

TScorePageView* TGuiTest::OpenInScoreView(const QString& path)
{
    OpenWithFileMenu(path);
    if (!WaitFor([&] { return SongWindow() != nullptr; })) {
        ADD_FAILURE() << "no song window for " << path.toStdString();
        return nullptr;
    }
    // A song that opened with its score is switched to the tape view first, so the score button
    // below is pressed from the tape view either way.
    if (SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("ShowScoreButton"));
    auto* view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
    EXPECT_NE(view, nullptr) << "no score page view for " << path.toStdString();
    return view;
}

void ClickButton(TC2_MultiToolBttn& grid, int n)
{
    // Cells count from 1, row by row. With 3 columns, n = 5 gives column 1 and row 1, both from 0;
    // with cells of 20 by 20 the click lands at (30, 30), the middle of the cell.
    const int col = (n - 1) % grid.nColl(), row = (n - 1) / grid.nColl();
    const QPoint at(col * grid.CellW() + grid.CellW() / 2, row * grid.CellH() + grid.CellH() / 2);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, at);
}

bool TGuiTest::ChooseScoreSelectTool(TScorePageView* view)
{
    auto* form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    if (!form || !view) {
        ADD_FAILURE() << "no score window";
        return false;
    }
    ClickButton(*form->LeftTool()->ScoreEditorTool, 1);
    // The result tells whether the click really changed the view's mode, not just that it was
    // sent.
    return view->ScreenWorkMode() == swm_SelectMode;
}

void TGuiTest::OpenRecentFile(int number, std::vector<TDialogAnswer> then)
{
    ASSERT_TRUE(number >= FirstRecentFile && number <= LastRecentFile) << number;
    for (TDialogAnswer& answer : then)
        AnswerNextDialog(std::move(answer));
    Trigger(QStringLiteral("File%1").arg(number));
}

void TGuiTest::DragMouse(QWidget* widget, QPoint from, QPoint to)
{
    // Both points are in the widget's own coordinates. The widget sees one press, one move
    // straight to the end point and one release, with no points between.
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << widget->objectName().toStdString();
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    // A move event of its own: QTest's mouseMove carries no pressed button.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

void TGuiTest::DoubleClickMouse(QWidget* widget, QPoint at)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << widget->objectName().toStdString();
    // A whole click comes first, so whatever the widget does on a press has happened before the
    // double click arrives.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

QString TGuiTest::SaveScreenshot(const QString& name)
{
    if (!FRun || !FRun->Window())
        return {};
    TMV& window = *FRun->Window();
    QScreen* screen = window.screen();
    if (!screen)
        return {};
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/gui_screenshots");
    // Saving a pixmap does not create the folder. The result is the file's path, or an empty
    // string if there is no window or screen or the file cannot be written.
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // From the X server's screen, as the user sees it: what is pending is
    // painted and has reached the server first.
    window.repaint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    const QPixmap shot = screen->grabWindow(window.winId());
    return shot.save(path) ? path : QString();
}
