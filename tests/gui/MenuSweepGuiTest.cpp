// A curious new user's sweep over the main window: every menu item and
// toolbar button that is enabled, one after the other, with no song, with an
// imported MIDI song, with its score window and with the band window.
// Whatever a command opens is closed again at once (a modal dialog as Escape
// closes it, a new window with its close box).  After each command the
// program still answers, no error reached the event loop's edge, the song
// still writes and reads back as it was, and the command did something the
// user can see: a dialog, a window, a page handed to the desktop, a change of
// the window, the song, the files or the MIDI output.  A second pass presses
// OK in each operation's dialog instead, on the values it offers; questions,
// file and printer dialogs are still closed.
//
// Left out: "Programmverlassen" and the Close button at the start page end
// the program (the rig ends it itself).  The loopback ports stand in for
// the MIDI devices, so the device commands are swept too.
#include "GuiDriver.h"
#include "SweepSteps.h"
#include "TapeViewSteps.h"

#include "../common/SongDump.h"
#include "FixtureNames.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TLoopbackBackend.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "shell/TAuswahlForm.h"
#include "shell/TGuardedApplication.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TTransport.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TTapeSongList.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace menu_sweep_gui_test {

namespace {

// How often the closer looks for a dialog, how long a dialog shows before it
// is closed (as a user reads its title), and how long it may refuse.
constexpr int CloserIntervalMs = 25;
constexpr int DialogReadMs = 150;
constexpr int NeverExposedMs = 1500;
constexpr int CloseRetryMs = 1500;
constexpr int CloseAttempts = 3;
// How long the desktop's opener may take to note a page.
constexpr int OpenerWaitMs = 5000;

QString Describe(QWidget* w)
{
    const QString text = qobject_cast<TQORMessageDlg*>(w) ? DialogText(w) : w->windowTitle();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") +
           text.simplified().left(160) + QLatin1Char('"');
}

constexpr int ModalResultOk = 1;

// The OK of a dialog that asks for an operation's values; none for the file
// and printer dialogs (they would write files or print) and the file
// associations (they reach into the desktop's own settings).
QAbstractButton* OperationOkButton(QWidget* dialog)
{
    const QString kind = QString::fromLatin1(dialog->metaObject()->className());
    if (qobject_cast<TQORMessageDlg*>(dialog) || qobject_cast<QFileDialog*>(dialog) ||
        kind.contains(QLatin1String("Print")) || kind == QLatin1String("TRegistryDlg"))
        return nullptr;
    for (auto* b : dialog->findChildren<TC2_DialogBttn*>())
        if (b->isVisible() && b->isEnabled() && b->ModalResult() == ModalResultOk)
            return b;
    for (auto* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && b->isEnabled() && box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                return b;
    static const QStringList OkNames{QStringLiteral("OKBtn"), QStringLiteral("OkBtn"), QStringLiteral("OkBttn")};
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() &&
            (OkNames.contains(b->objectName()) || b->text().remove(QLatin1Char('&')) == QLatin1String("OK")))
            return b;
    return nullptr;
}

// Closes the modal dialogs that show while it is active: Escape's answer
// first, then the close box; a dialog that refuses both is hidden and noted.
// With Accept an operation's dialog is answered with its OK instead, as it
// offers itself; questions still get Escape's answer.
class TSweepCloser : public QObject {
public:
    TSweepCloser()
    {
        FTimer.setInterval(CloserIntervalMs);
        connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
        FTimer.start();
    }
    // Off while the rig's own answers (file dialogs, the import) run.
    bool Active = false;
    // Answers the save question No (the songs closed between the contexts).
    bool AnswerNo = false;
    bool Accept = false;
    QStringList Seen;
    QStringList Stuck;
    void NextStep()
    {
        Seen.clear();
        Stuck.clear();
        FTries.clear();
    }

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!Active || !modal || !modal->isVisible()) {
            FTarget = nullptr;
            return;
        }
        // A dialog keeps its count of attempts while the one it opened on
        // the way is answered: OK that asks again is not pressed again.
        if (modal != FTarget) {
            FTarget = modal;
            FSince.start();
            if (!FTries.contains(modal))
                Seen << Describe(modal);
        }
        int& tries = FTries[modal];
        const bool exposed = modal->windowHandle() && modal->windowHandle()->isExposed();
        if (FSince.elapsed() < (exposed ? DialogReadMs : NeverExposedMs) + tries * CloseRetryMs)
            return;
        const int attempt = tries++;
        QPointer<QWidget> target(modal);
        // Posted, not run in the timer: a dialog that opens the next one on
        // its way out blocks there, and the timer must go on.
        QMetaObject::invokeMethod(
            this,
            [this, target, attempt] {
                if (target)
                    Close(target, attempt);
            },
            Qt::QueuedConnection);
    }

    void Close(QWidget* w, int attempt)
    {
        auto* box = qobject_cast<TQORMessageDlg*>(w);
        QAbstractButton* ok = Accept && attempt == 0 ? OperationOkButton(w) : nullptr;
        if (AnswerNo && box && box->NoBtn && box->NoBtn->isVisible())
            box->NoBtn->click();
        else if (ok) {
            Seen << QStringLiteral("OK");
            ok->click();
        } else if (auto* d = qobject_cast<QDialog*>(w); d && attempt == 0)
            d->reject();
        else if (attempt < CloseAttempts - 1)
            w->close();
        else {
            Stuck << Describe(w);
            w->hide();
        }
    }

    QTimer FTimer;
    QPointer<QWidget> FTarget;
    QElapsedTimer FSince;
    QHash<QWidget*, int> FTries;
};

QSet<QWidget*> VisibleTopLevels(const TMV& w)
{
    QSet<QWidget*> tops;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible())
            tops.insert(top);
    return tops;
}

// The user's files: name, size and time of each.
QString FilesText(const QString& home)
{
    QStringList files;
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        files << f.filePath() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                     QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files.join(QLatin1Char('\n'));
}

// Everything a command may change that a user sees or keeps, but pictures.
QString StateText(TMV& w, TLoopbackBackend& ports)
{
    QStringList s;
    s << QStringLiteral("state %1 songs %2 title %3").arg(w.UIState()).arg(w.SongList().Count()).arg(w.windowTitle());
    s << QStringLiteral("start page %1").arg(w.StartPage() && w.StartPage()->isVisible());
    if (TSongForm* song = w.SongWindow()) {
        s << QStringLiteral("song window %1 score %2").arg(quintptr(song)).arg(song->HasScoreView());
        if (TTapeSong* t = song->Song())
            s << QStringLiteral("song %1 modified %2").arg(quintptr(t)).arg(t->Modified) +
                     QString::fromStdString(DumpSong(*t));
    }
    for (QAction* a : w.findChildren<QAction*>())
        s << QStringLiteral("%1 %2 %3 %4").arg(a->objectName(), a->text()).arg(a->isEnabled()).arg(a->isChecked());
    for (int i = 0; i < tbItemCount; ++i)
        if (QWidget* item = w.ToolbarItem(TToolbarItem(i)))
            s << item->objectName() + QString::number(item->isEnabled()) + item->toolTip();
    s << QStringLiteral("sent %1").arg(ports.SentCount());
    s << FilesText(qEnvironmentVariable("HOME"));
    return s.join(QLatin1Char('\n'));
}

size_t PictureHash(TMV& w)
{
    const QImage picture = w.grab().toImage();
    return qHashBits(picture.constBits(), size_t(picture.sizeInBytes()));
}

QString FirstDifference(const std::string& a, const std::string& b)
{
    const QStringList la = QString::fromStdString(a).split(QLatin1Char('\n'));
    const QStringList lb = QString::fromStdString(b).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i])
            return QStringLiteral("\n  was   %1\n  reads %2").arg(la[i].left(300), lb[i].left(300));
    return QStringLiteral("%1 lines, %2 read").arg(la.size()).arg(lb.size());
}

// The song written as its file and read back: its tracks and events come
// back, and what came back writes and reads back alike, layouts and all.
// Empty when both hold.
QString RoundTripFault(TTapeSong& song)
{
    try {
        std::unique_ptr<TTapeSong> first, second;
        if (!LoadSongBytes(SongFileBytes(song), "sweep.tsn", first, false) || !first)
            return QStringLiteral("its file does not read back as a song");
        const std::string before = DumpTracksAndEvents(DumpSong(song));
        if (const std::string after = DumpTracksAndEvents(DumpSong(*first)); after != before)
            return QStringLiteral("its file reads back as another song:") + FirstDifference(before, after);
        if (!LoadSongBytes(SongFileBytes(*first), "sweep.tsn", second, false) || !second)
            return QStringLiteral("the song read back does not read back again");
        if (const std::string again = DumpSong(*second), once = DumpSong(*first); again != once)
            return QStringLiteral("the song read back reads back as another song:") + FirstDifference(once, again);
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("writing and reading its file failed: ") + QString::fromUtf8(e.what());
    }
}

// A command that shows a view, a page or a layout has nothing to do when
// that is shown already; true when it is.
bool AlreadyInPlace(TMV& w, const QString& key, const QAction* action)
{
    TSongForm* song = w.SongWindow();
    if (key == QLatin1String("ShowStartDlg") || key == QLatin1String("ProgrammInfo"))
        return w.StartPageShown();
    if (key == QLatin1String("ShowTapeBttn") || key == QLatin1String("SequenzerMenu"))
        return song && !song->HasScoreView();
    if (key == QLatin1String("ShowScoreButton") || key == QLatin1String("NotationsblattMenu"))
        return song && song->HasScoreView();
    if (key.startsWith(QLatin1String("ScoreLayoutItem")) || key == QLatin1String("HelpLineSubNone"))
        return action && action->isChecked();
    return false;
}

// Commands that rightly do nothing on the swept song: the imported song has
// its key at the start and no key change after it, and deleting a key change
// without one has nothing to take back.
bool QuietOnThisSong(const QString& key) { return key == QLatin1String("TonartDelete"); }

} // namespace

class TMenuSweep : public TContextSweep {
protected:
    void SetUp() override
    {
        // The desktop's opener is a stand-in that notes the page it is
        // given: help pages and web sites reach it, no browser starts.
        FOpener = std::make_unique<TDesktopOpenerStub>();
        TGuiTest::SetUp();
        // The report of an error at the event loop's edge, noted as well.
        SetUncaughtErrorHandler([this](const std::string& message) {
            FUncaught << QString::fromStdString(message);
            Window().ReportUncaughtError(message);
        });
    }
    void TearDown() override
    {
        FCloser.Active = false;
        SetUncaughtErrorHandler(nullptr);
        TGuiTest::TearDown();
        FOpener.reset();
    }

    // Sweeps the context's commands as they are reachable when it is set
    // up; each is run in the context (set up again when a command left it).
    void Sweep(TContext context)
    {
        Establish(context);
        std::vector<QString> keys;
        for (const TSweepItem& item : ReachableItems(Window()))
            if (!SkipReason(item.Key).isEmpty())
                FSkipped << QStringLiteral("%1 (%2)").arg(item.Key, SkipReason(item.Key));
            else
                keys.push_back(item.Key);
        ASSERT_FALSE(keys.empty());
        for (const QString& key : keys) {
            if (!Holds(context))
                Establish(context);
            if (HasFatalFailure())
                return;
            const std::optional<TSweepItem> item = FindItem(Window(), key);
            if (!item) {
                FUnreachable << key;
                continue;
            }
            RunStep(context, *item);
        }
        std::fprintf(stderr, "sweep %s: %zu commands; disabled at their turn: %s; skipped: %s\n",
                     ContextName(context), keys.size(), qPrintable(FUnreachable.join(QStringLiteral(", "))),
                     qPrintable(FSkipped.join(QStringLiteral(", "))));
        EXPECT_TRUE(FFaults.isEmpty()) << ContextName(context) << ":\n"
                                       << FFaults.join(QLatin1Char('\n')).toStdString();
    }

    void AcceptOperations() { FCloser.Accept = true; }

    void AnswerDialogs(bool active, bool answerNo) override
    {
        FCloser.Active = active;
        FCloser.AnswerNo = answerNo;
    }

private:
    QString SkipReason(const QString& key)
    {
        if (key == QLatin1String("Programmverlassen"))
            return QStringLiteral("ends the program");
        if (key == QLatin1String("CloseBttn") && (!SongWindow() || Window().StartPageShown()))
            return QStringLiteral("ends the program at the start page");
        return {};
    }

    void RunStep(TContext context, const TSweepItem& item)
    {
        TMV& w = Window();
        const QString step = QStringLiteral("%1: %2").arg(QLatin1String(ContextName(context)), item.Key);
        std::fprintf(stderr, "sweep step %s\n", qPrintable(step));
        const QSet<QWidget*> windowsBefore = VisibleTopLevels(w);
        const QString stateBefore = StateText(w, Ports());
        const size_t pictureBefore = PictureHash(w);
        const qint64 openedBefore = FOpener->NotedBytes();
        FCloser.NextStep();
        FUncaught.clear();

        FWatchdog.Begin(step);
        if (item.Action)
            item.Action->trigger();
        else if (item.Button)
            ClickButton(item.Button);
        Settle();
        FWatchdog.Done();

        QStringList effects = FCloser.Seen;
        for (QWidget* top : VisibleTopLevels(w) - windowsBefore) {
            effects << QStringLiteral("window ") + Describe(top);
            top->close();
        }
        if (!WaitFor([&] { return (VisibleTopLevels(w) - windowsBefore).isEmpty(); }))
            for (QWidget* top : VisibleTopLevels(w) - windowsBefore)
                FFaults << step + QStringLiteral(": the window would not close: ") + Describe(top);
        if (PictureHash(w) != pictureBefore || StateText(w, Ports()) != stateBefore)
            effects << QStringLiteral("a change");
        // The desktop's opener runs as a process of its own: it is waited
        // for when nothing else answered.
        if (WaitFor([&] { return FOpener->NotedBytes() != openedBefore; }, effects.isEmpty() ? OpenerWaitMs : 0))
            effects << QStringLiteral("a page for the desktop");
        StopPlayback();

        for (const QString& stuck : FCloser.Stuck)
            FFaults << step + QStringLiteral(": a dialog that neither Escape nor its close box closes: ") + stuck;
        for (const QString& error : FUncaught)
            FFaults << step + QStringLiteral(": an error reached the event loop: ") + error;
        if (effects.isEmpty() && AlreadyInPlace(w, item.Key, item.Action))
            effects << QStringLiteral("shown already");
        if (effects.isEmpty() && QuietOnThisSong(item.Key))
            effects << QStringLiteral("nothing to do on this song");
        if (effects.isEmpty())
            FFaults << step + QStringLiteral(": enabled, and did nothing");
        if (SongWindow() && SongWindow()->Song())
            if (const QString fault = RoundTripFault(*SongWindow()->Song()); !fault.isEmpty())
                FFaults << step + QStringLiteral(": the song is damaged: ") + fault;
        std::fprintf(stderr, "  -> %s\n", qPrintable(effects.join(QStringLiteral("; "))));
    }

    std::unique_ptr<TDesktopOpenerStub> FOpener;
    TSweepCloser FCloser;
    TSweepWatchdog FWatchdog;
    QStringList FUncaught;
    QStringList FFaults;
    QStringList FSkipped;
    QStringList FUnreachable;
};

TEST_F(TMenuSweep, EveryCommandWithoutASongAnswers) { Sweep(TContext::NoSong); }

TEST_F(TMenuSweep, EveryCommandOnAnImportedSongAnswersAndKeepsTheSongSound) { Sweep(TContext::ImportedSong); }

TEST_F(TMenuSweep, EveryCommandWithTheScoreWindowAnswersAndKeepsTheSongSound) { Sweep(TContext::ScoreWindow); }

// The same user pressing OK in every dialog of an operation, its values as
// it offers them.
TEST_F(TMenuSweep, EveryOperationWithoutASongDoneWithItsOfferedValuesAnswers)
{
    AcceptOperations();
    Sweep(TContext::NoSong);
}

TEST_F(TMenuSweep, EveryOperationOnAnImportedSongDoneWithItsOfferedValuesKeepsTheSongSound)
{
    AcceptOperations();
    Sweep(TContext::ImportedSong);
}

TEST_F(TMenuSweep, EveryOperationWithTheScoreWindowDoneWithItsOfferedValuesKeepsTheSongSound)
{
    AcceptOperations();
    Sweep(TContext::ScoreWindow);
}

TEST_F(TMenuSweep, EveryCommandWithTheBandWindowAnswersAndKeepsTheSongSound) { Sweep(TContext::BandWindow); }

TEST_F(TMenuSweep, EveryOperationWithTheBandWindowDoneWithItsOfferedValuesKeepsTheSongSound)
{
    AcceptOperations();
    Sweep(TContext::BandWindow);
}

} // namespace menu_sweep_gui_test
