#pragma once
// What the sweeps over the whole program share: the commands a user can
// reach (menu items and toolbar buttons) and the four situations they are
// swept in (no song, an imported MIDI song in the tape view, its score
// window, the band window), set up from whatever the last command left.

#include "GuiDriver.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QAbstractButton;

// A reachable command: a menu item (its menus enabled) or a toolbar button.
struct TSweepItem {
    QString Key;
    QPointer<QAction> Action;
    QPointer<QAbstractButton> Button;
};

// What a user can click now, in the order of the menus and the toolbar.
// The window menu pops up at the Start button only with two songs open; the
// layout menu at the score view's button.
std::vector<TSweepItem> ReachableItems(TMV& w);
std::optional<TSweepItem> FindItem(TMV& w, const QString& key);

// The desktop's opener as a stand-in that notes the page it is given: help
// pages and web sites reach it, no browser starts.  It is first on the PATH
// while it exists.
class TDesktopOpenerStub {
public:
    TDesktopOpenerStub();
    ~TDesktopOpenerStub();
    // How much it has noted so far.
    qint64 NotedBytes() const;

private:
    QTemporaryDir FBin;
    QString FNoted;
    QByteArray FPath;
};

// Ends the test program with the command's name when a command does not
// return: a hang shows as a failure that names it, not as CTest's timeout.
class TSweepWatchdog {
public:
    static constexpr int HangSeconds = 30;
    TSweepWatchdog();
    ~TSweepWatchdog();
    void Begin(const QString& step);
    void Done();

private:
    void Run();
    std::mutex FMutex;
    std::condition_variable FWake;
    std::string FStep;
    std::chrono::steady_clock::time_point FSince;
    bool FEnd = false;
    std::thread FThread;
};

enum class TContext { NoSong, ImportedSong, ScoreWindow, BandWindow };
const char* ContextName(TContext c);

class TContextSweep : public TGuiTest {
protected:
    // Whether the program is in the situation, and setting it up.
    bool Holds(TContext context);
    void Establish(TContext context);
    void CloseAllSongs();
    void StopPlayback();
    // Lets a command's timers and posted work run, and the dialogs it opens
    // be answered.
    void Settle();

    // How the sweep's dialog answerer behaves while a situation is set up:
    // off while the rig's own answers run (file dialogs, the import), on and
    // answering the save question with No while songs are closed.
    virtual void AnswerDialogs(bool active, bool answerNo) = 0;
};
