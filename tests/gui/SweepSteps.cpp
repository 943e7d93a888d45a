/*
 * Lists the menu commands and toolbar buttons that are usable at this moment, and brings the
 * program into one of four song situations whatever state it was left in. Setting up a situation
 * stops playback first, keeps the open song if exactly one is open with its window, and otherwise
 * closes everything and imports a MIDI file. The views are then switched step by step, each switch
 * waited for, and the result is checked by the same test that tells whether a situation holds. Two
 * helpers stand beside this: a PATH entry that catches what is handed to the desktop opener, and a
 * thread that ends the process when a step takes too long.
 */
#include "SweepSteps.h"

#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "controls/C2_PushButtons.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TTransport.h"
#include "songfiles/TTapeSongList.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SettleMs = 60;

// An unnamed action is keyed by its menu and text: "Open" in a menu named FileMenu gives
// "FileMenu:Open". Such a key changes when the text does.
QString KeyOf(const QAction* a, const QMenu* menu)
{
    return a->objectName().isEmpty() ? menu->objectName() + QLatin1Char(':') + a->text() : a->objectName();
}

void CollectMenu(QMenu* menu, std::vector<TSweepItem>& out)
{
    for (QAction* a : menu->actions()) {
        // A hidden or disabled submenu is skipped with everything in it, since the recursion below
        // is not reached.
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        if (a->menu())
            CollectMenu(a->menu(), out);
        else
            out.push_back({KeyOf(a, menu), a, nullptr});
    }
}

bool BandShown(TSongForm* song)
{
    // False also while there is no tape view, or while something other than a TBandForm stands in
    // the band's place.
    TTapeForm* tape = Tape(song);
    auto* band = tape ? dynamic_cast<TBandForm*>(tape->BandForm()) : nullptr;
    return band && band->isVisible();
}

} // namespace

std::vector<TSweepItem> ReachableItems(TMV& w)
{
    std::vector<TSweepItem> items;
    for (QAction* top : w.menuBar()->actions())
        if (top->menu() && top->isVisible() && top->isEnabled())
            CollectMenu(top->menu(), items);
    if (w.SongList().Count() > 1)
        CollectMenu(w.WindowMenu(), items);
    if (w.SongWindow() && w.SongWindow()->HasScoreView())
        CollectMenu(w.ScoreMenu(), items);
    for (int i = 0; i < tbItemCount; ++i)
        if (auto* b = qobject_cast<TC2_SpeedBttn*>(w.ToolbarItem(TToolbarItem(i))))
            if (b->isVisible() && b->isEnabled())
                items.push_back({b->objectName(), nullptr, b});
    return items;
}

std::optional<TSweepItem> FindItem(TMV& w, const QString& key)
{
    // The list is built afresh on each call, so a command that has since become disabled is not
    // found. If two items share a key, the first in menu order wins.
    for (TSweepItem& item : ReachableItems(w))
        if (item.Key == key)
            return item;
    return std::nullopt;
}

TDesktopOpenerStub::TDesktopOpenerStub()
{
    EXPECT_TRUE(FBin.isValid());
    FNoted = FBin.filePath(QStringLiteral("opened.txt"));
    const QString opener = FBin.filePath(QStringLiteral("xdg-open"));
    // Appending makes the file grow with each call, so comparing NotedBytes before and after a
    // command shows whether it opened something.
    WriteTestFile(opener, "#!/bin/sh\necho \"$@\" >> '" + FNoted.toStdString() + "'\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FPath = qgetenv("PATH");
    // The old PATH stays behind the stub's directory, so other programs are still found.
    qputenv("PATH", FBin.path().toLocal8Bit() + ':' + FPath);
}

TDesktopOpenerStub::~TDesktopOpenerStub() { qputenv("PATH", FPath); }

// Zero until the first call, as the file does not exist before it.
qint64 TDesktopOpenerStub::NotedBytes() const { return QFileInfo(FNoted).size(); }

// FThread is declared last in the class, so the mutex, the condition and the flags exist before
// Run starts using them.
TSweepWatchdog::TSweepWatchdog() : FThread([this] { Run(); }) {}

TSweepWatchdog::~TSweepWatchdog()
{
    {
        std::lock_guard lock(FMutex);
        FEnd = true;
    }
    FWake.notify_all();
    // The thread must be joined before the members it uses go away; destroying a joinable
    // std::thread would terminate the program.
    FThread.join();
}

void TSweepWatchdog::Begin(const QString& step)
{
    std::lock_guard lock(FMutex);
    FStep = step.toStdString();
    FSince = std::chrono::steady_clock::now();
}

void TSweepWatchdog::Done()
{
    std::lock_guard lock(FMutex);
    // An empty step means that nothing is being timed.
    FStep.clear();
}

void TSweepWatchdog::Run()
{
    std::unique_lock lock(FMutex);
    while (!FEnd) {
        // The wait releases the mutex, which lets Begin and Done in. Waking once a second, it
        // notices a hang about 30 to 31 seconds after Begin.
        FWake.wait_for(lock, std::chrono::seconds(1));
        if (!FStep.empty() && std::chrono::steady_clock::now() - FSince > std::chrono::seconds(HangSeconds)) {
            std::fprintf(stderr, "HANG: %s did not return within %d s\n", FStep.c_str(), HangSeconds);
            std::fflush(stderr);
            // Ends the process from this thread without running destructors or exit handlers,
            // which could block on the hung step. _Exit need not flush streams, hence the flush
            // before it.
            std::_Exit(EXIT_FAILURE);
        }
    }
}

const char* ContextName(TContext c)
{
    switch (c) {
    case TContext::NoSong: return "no song";
    case TContext::ImportedSong: return "imported song";
    case TContext::ScoreWindow: return "score window";
    case TContext::BandWindow: return "band window";
    }
    return "";
}

bool TContextSweep::Holds(TContext context)
{
    TMV& w = Window();
    if (w.UIState() == usPlaying || w.UIState() == usRecording)
        return false;
    if (context == TContext::NoSong)
        return w.SongList().Count() == 0;
    TSongForm* song = SongWindow();
    if (w.SongList().Count() != 1 || !song || !song->Song())
        return false;
    switch (context) {
    case TContext::ScoreWindow: return song->HasScoreView();
    case TContext::BandWindow: return !song->HasScoreView() && BandShown(song);
    // This is ImportedSong: any tape view passes, with or without the band window.
    default: return !song->HasScoreView();
    }
}

void TContextSweep::Establish(TContext context)
{
    StopPlayback();
    TMV& w = Window();
    // Two open songs do not fit, nor does one without a song window; both lead to a fresh import.
    const bool songFits = w.SongList().Count() == 1 && SongWindow();
    if (context == TContext::NoSong || !songFits)
        CloseAllSongs();
    if (context == TContext::NoSong)
        return;
    AnswerDialogs(false, false);
    if (!SongWindow()) {
        OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::FourTracksMid)), {StartMidiImport()});
        ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    }
    TSongForm* song = SongWindow();
    if (context == TContext::ScoreWindow) {
        if (!song->HasScoreView())
            Trigger(QStringLiteral("ShowScoreButton"));
        ASSERT_NE(WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor")), nullptr);
    } else {
        if (song->HasScoreView())
            Trigger(QStringLiteral("ShowTapeBttn"));
        // Both conditions are needed, as the steps below reach the arrangement and the band
        // through the tape view.
        ASSERT_TRUE(WaitFor([&] { return !song->HasScoreView() && Tape(song); }));
    }
    if (context == TContext::BandWindow) {
        if (!BandShown(song)) {
            // Arrangement is null while only the placeholder shows, so its button may not be
            // touched earlier.
            ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
            ClickButton(Arrangement(song)->ShowBandBttn);
            ASSERT_TRUE(WaitFor([&] { return BandShown(song); }));
        }
        // The band window has the focus, so that the bar commands work on
        // its chord sheet: a middle click selects nothing there.
        QTest::mouseClick(dynamic_cast<TBandForm*>(Tape(song)->BandForm())->Editor(), Qt::MiddleButton);
        ASSERT_EQ(Tape(song)->ActiveEditor(), edBandForm);
    }
    Settle();
    AnswerDialogs(true, false);
    ASSERT_TRUE(Holds(context)) << "the " << ContextName(context) << " could not be set up";
}

void TContextSweep::CloseAllSongs()
{
    AnswerDialogs(true, true);
    // Each round closes one song. The limit of eight makes a song that refuses to close end in the
    // assertion below instead of an endless loop.
    for (int tries = 0; Window().SongList().Count() > 0 && tries < 8; ++tries) {
        if (!SongWindow())
            Window().ChangeToSong(0);
        Window().CloseBttnClick();
        Settle();
    }
    AnswerDialogs(true, false);
    ASSERT_EQ(Window().SongList().Count(), 0) << "the songs would not close";
}

void TContextSweep::StopPlayback()
{
    TMV& w = Window();
    if (w.UIState() != usPlaying && w.UIState() != usRecording)
        return;
    w.Transport().Stop();
    // The state is polled after Stop because the change may come only once events have been
    // processed.
    EXPECT_TRUE(WaitFor([&] { return w.UIState() != usPlaying && w.UIState() != usRecording; }))
        << "the playback does not stop";
}

void TContextSweep::Settle()
{
    // The pause comes first: a dialog opened by a timer or posted event does not exist yet when
    // the command returns, so checking for a modal window at once would miss it.
    QTest::qWait(SettleMs);
    WaitFor([] { return QApplication::activeModalWidget() == nullptr; });
}
