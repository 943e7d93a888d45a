// The first open of each window in a run of the program, and a later open
// of the same window: the whole program (its parts as main() installs
// them, MIDI on the loopback ports) with a song open in the tape view, the
// window opened as a user opens it (a menu item, a button, a double click)
// and timed to the end of the window's first paint, its pictures flushed.
// Each run is a process of its own (a copy of this one, its libraries
// loaded), so every first open is the first of its process.
//
//     bench_first_open [runs] [--display] [window...]
//
// The windows: score_view (File > Open of the 100-page song in the tape
// view, then View > Score), line_view, key_editor (a double click on a
// part), event_list, band_window (the arrangement's buttons), style_maker
// (the band window's style maker button), style_player (Tools), options
// (Extras > Options), file_browser (the toolbar's Load) and score_options
// (Notation > Settings, in the score view).  The song is the 100-page score unless MV_BENCH_SONG names another.
// For each it prints <window>_first_ms and <window>_later_ms, the best
// (_best) and the median of the runs (five unless given), and the median
// of the main thread's processor time and first-touched pages over the
// same stretches (<window>_first_cpu_ms, _later_cpu_ms, _first_faults,
// _later_faults); a run that did not reach the
// paint prints -1.  Offscreen unless --display, which leaves
// the platform to the environment (under xvfb-run: an X server).
//
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no
// bench_first_open 1 WINDOW) each timed stretch is collected and dumped
// apart: the dump named "<window>_first" holds the first open's
// instructions, "<window>_later" the later one's.

#include "BenchClock.h"
#include "FixtureNames.h"

#include "app/ProgramParts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "options/TOptionenDialog.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "sequencer/TEventRowView.h"
#include "sequencer/TMultiGrid.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/ProgramMain.h"
#include "shell/TGuardedApplication.h"
#include "shell/TLoadDlg.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "shell/ToolbarLayout.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"
#include "styles/ui/TSTYPlayerDialog.h"
#include "styles/ui/TStyleMakerDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MV_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#define MV_CALLGRIND_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#define MV_ON_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define MV_CALLGRIND_TOGGLE()
#define MV_CALLGRIND_DUMP(name)
#define MV_ON_VALGRIND() false
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *DisplayOption = "--display";
constexpr int DefaultRuns = 5;
// Longest wait for one step (a window's paint, the song's open), and for a
// run; a simulator (callgrind) gets longer.
constexpr int SimulatorSlowdown = 100;
int StepLimitMs() { return MV_ON_VALGRIND() ? 20000 * SimulatorSlowdown : 20000; }
unsigned RunLimitSeconds() { return MV_ON_VALGRIND() ? 180 * SimulatorSlowdown : 180; }
// The program's idle work after a step (deferred refreshes, timers of the
// windows just shown) is given this long before the next step.
constexpr int SettleMs = 300;
constexpr int TapeView = 2;
constexpr int GlobalPane = 0;

// ---- the paint a window's open ends with

// The application that notes when the first paint of a watched widget has
// reached the screen: the end of the event that painted it (the window's
// update request or its exposure, whose handling flushes the backing
// store), or of the paint itself when it came from elsewhere.
class TPaintWatch : public TGuardedApplication {
public:
    using TGuardedApplication::TGuardedApplication;

    std::function<bool(QWidget *)> Target;
    std::function<void()> Painted; // once, when the paint is on screen

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        FFrames.push_back(type);
        const bool result = TGuardedApplication::notify(receiver, event);
        FFrames.pop_back();
        if (type == QEvent::Paint && Target && !FDone && receiver->isWidgetType() &&
            Target(static_cast<QWidget *>(receiver)))
            FFlushDepth = EnclosingSync();
        if (FFlushDepth >= 0 && int(FFrames.size()) <= FFlushDepth) {
            FFlushDepth = -1;
            FDone = true;
            if (Painted)
                Painted();
        }
        return result;
    }
    void Watch(std::function<bool(QWidget *)> target, std::function<void()> painted)
    {
        Target = std::move(target);
        Painted = std::move(painted);
        FDone = false;
        FFlushDepth = -1;
    }
    bool Done() const { return FDone; }

private:
    // The depth at whose return the paint is flushed: that of the nearest
    // update request or exposure around it, else the paint's own.
    int EnclosingSync() const
    {
        for (int i = int(FFrames.size()) - 1; i >= 0; --i)
            if (FFrames[i] == QEvent::UpdateRequest || FFrames[i] == QEvent::Expose)
                return i;
        return int(FFrames.size());
    }

    std::vector<QEvent::Type> FFrames;
    int FFlushDepth = -1;
    bool FDone = false;
};

TPaintWatch *App = nullptr;

bool WaitFor(const std::function<bool()> &condition, int limitMs = -1)
{
    const auto start = Clock::now();
    if (limitMs < 0)
        limitMs = StepLimitMs();
    while (!condition()) {
        if (MsSince(start) > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Settle()
{
    const auto start = Clock::now();
    const int settle = MV_ON_VALGRIND() ? SettleMs * SimulatorSlowdown / 5 : SettleMs;
    while (MsSince(start) < settle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <class W>
std::function<bool(QWidget *)> Is()
{
    return [](QWidget *w) { return dynamic_cast<W *>(w) != nullptr; };
}

// A widget inside a dialog of the type.
template <class D>
std::function<bool(QWidget *)> Inside()
{
    return [](QWidget *w) { return dynamic_cast<D *>(w->window()) != nullptr; };
}

// ---- the program and its song

struct TProgram {
    TMV *Main = nullptr;
    TSongForm *Song() const { return Main ? Main->SongWindow() : nullptr; }
    TTapeForm *Tape() const { return Song() ? Song()->TapeView() : nullptr; }
    TSequenzerForm *Arrangement() const
    {
        return Tape() ? dynamic_cast<TSequenzerForm *>(Tape()->Arrangement()) : nullptr;
    }
    TBandForm *Band() const { return Tape() ? dynamic_cast<TBandForm *>(Tape()->BandForm()) : nullptr; }
    bool Trigger(const char *item) const
    {
        QAction *action = Main->MenuItem(QLatin1String(item));
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
};

bool Click(QAbstractButton *button)
{
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void SendMouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A double click on the first part of the first note track in the
// arrangement's part area, as the window system delivers it.
bool DoubleClickFirstPart(const TProgram &p)
{
    TSequenzerForm *arrangement = p.Arrangement();
    TTapeSong *song = p.Song() ? p.Song()->Song() : nullptr;
    if (!arrangement || !song)
        return false;
    TPartRoll *area = arrangement->PartArea();
    for (int nr = 1; nr <= 64; ++nr) {
        TTrackHeader *track = song->Track(nr);
        if (!track || !track->PartList || track->PartList->Empty())
            continue;
        const TPart &part = *track->PartList->Items(0);
        const QPoint at(std::max(area->XOfTick(part.PartStart), 0) + 6, area->RowTop(nr) + 9);
        if (at.y() < 0 || at.y() >= area->height())
            return false;
        SendMouse(area, QEvent::MouseButtonPress, at);
        SendMouse(area, QEvent::MouseButtonRelease, at);
        SendMouse(area, QEvent::MouseButtonDblClick, at);
        SendMouse(area, QEvent::MouseButtonRelease, at);
        return true;
    }
    return false;
}

// ---- the windows

struct TWindowSteps {
    const char *Name;
    // Run once before the first open (what the user does to reach it).
    std::function<bool(const TProgram &)> Prepare;
    std::function<bool(const TProgram &)> Open;
    std::function<bool(QWidget *)> Target;
    // Closes a window that is not modal (a modal one is closed after its paint).
    std::function<bool(const TProgram &)> Close;
    bool Modal = false;
};

bool Nothing(const TProgram &) { return true; }

bool ShowGlobalPane(const TProgram &p) { return p.Arrangement() && Click(p.Arrangement()->ShowCtrlBttn); }

bool OpenBandWindow(const TProgram &p)
{
    return p.Arrangement() && Click(p.Arrangement()->ShowBandBttn) &&
           WaitFor([&] { return p.Band() && p.Band()->isVisible(); });
}

std::vector<TWindowSteps> Windows()
{
    return {
        {"score_view", Nothing, [](const TProgram &p) { return p.Trigger("NotationsblattMenu"); }, Is<TScorePageView>(),
         [](const TProgram &p) { return p.Trigger("SequenzerMenu"); }},
        {"line_view", Nothing,
         [](const TProgram &p) { return p.Arrangement() && Click(p.Arrangement()->ShowScoreBttn); }, Is<TLineEditor>(),
         ShowGlobalPane},
        {"key_editor", Nothing, DoubleClickFirstPart, Is<TMultiGrid>(), ShowGlobalPane},
        {"event_list", Nothing,
         [](const TProgram &p) { return p.Arrangement() && Click(p.Arrangement()->OpenEventBtn); }, Is<TEventRowView>(),
         [](const TProgram &p) { return p.Arrangement() && Click(p.Arrangement()->CloseEventBtn); }},
        {"band_window", Nothing,
         [](const TProgram &p) { return p.Arrangement() && Click(p.Arrangement()->ShowBandBttn); }, Is<TBandEditor>(),
         ShowGlobalPane},
        {"style_maker", OpenBandWindow, [](const TProgram &p) { return p.Band() && Click(p.Band()->StylemakerBttn); },
         Inside<TStyleMakerDlg>(), nullptr, true},
        {"style_player", Nothing, [](const TProgram &p) { return p.Trigger("CASMPlayer"); }, Inside<TSTYPlayerDialog>(),
         nullptr, true},
        {"options", Nothing, [](const TProgram &p) { return p.Trigger("Optionen"); }, Inside<TOptionenDialog>(),
         nullptr, true},
        {"file_browser", Nothing,
         [](const TProgram &p) { return Click(p.Main->Button(tbLoad)); },
         Inside<TLoadDlg>(), nullptr, true},
        {"score_options",
         [](const TProgram &p) {
             return p.Trigger("NotationsblattMenu") && WaitFor([&] { return p.Song()->ScoreView() != nullptr; });
         },
         [](const TProgram &p) { return p.Trigger("Einstellungen"); }, Inside<TScoreOptionsDlg>(), nullptr, true},
    };
}

// With MV_BENCH_OUT=folder the window as the screen shows it after the
// first paint is saved there as <name>.png.
void SaveWindow(QWidget *window, const char *name)
{
    const QString folder = qEnvironmentVariable("MV_BENCH_OUT");
    if (folder.isEmpty() || !window || !window->screen())
        return;
    window->screen()
        ->grabWindow(window->winId())
        .save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

struct TOpenTimes {
    double Ms = -1;     // wall clock
    double CpuMs = -1;  // the main thread's processor time
    double Faults = -1; // the pages it touched first (minor faults)
};

// The processor time of the calling thread: on a loaded machine the wall
// clock says more about the load than about the open.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt);
}

// One open: from the gesture to the end of the target's first paint; -1
// when it did not come.  A modal window is closed once painted (its
// gesture returns then).
TOpenTimes TimedOpen(const TProgram &p, const TWindowSteps &w, const char *dump)
{
    TOpenTimes painted;
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMs(), faultsStart = ThreadFaults();
    QWidget *paintedWindow = nullptr;
    App->Watch(
        [&](QWidget *widget) {
            if (!w.Target(widget))
                return false;
            paintedWindow = widget->window();
            return true;
        },
        [&] {
            painted = {MsSince(start), ThreadCpuMs() - cpuStart, ThreadFaults() - faultsStart};
            MV_CALLGRIND_TOGGLE();
            MV_CALLGRIND_DUMP(dump);
            SaveWindow(paintedWindow, dump);
            if (w.Modal)
                QTimer::singleShot(0, qApp, [] {
                    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                        dialog->reject();
                });
        });
    // A modal window that never paints would hold its gesture for ever.
    if (w.Modal)
        QTimer::singleShot(StepLimitMs(), qApp, [] {
            if (!App->Done())
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
        });
    MV_CALLGRIND_TOGGLE();
    if (!w.Open(p)) {
        MV_CALLGRIND_TOGGLE();
        App->Watch(nullptr, nullptr);
        return {};
    }
    if (!WaitFor([] { return App->Done(); })) {
        MV_CALLGRIND_TOGGLE();
        painted = {};
    }
    App->Watch(nullptr, nullptr);
    return painted;
}

// ---- one run in its own process

struct TRunResult {
    TOpenTimes First, Later;
};

// setUp: the user's first run, whose settings are saved at its end.
TRunResult RunWindow(const TWindowSteps &w, const std::string &songPath, bool display, bool setUp)
{
    static int argc = 1;
    static char program[] = "melvado";
    static char *argv[] = {program, nullptr};
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TPaintWatch app(argc, argv);
    App = &app;
    SetUpApplication();
    InstallProgramParts();
    // The user's ports are the loopback ports, as the first-start window
    // leaves them: no one answers it here.
    OptionsDialogHooks().FirstStart = nullptr;
    // No one answers a benchmark: a notice goes to the log.
    SetMessagesUnattended(true);
    TProgramRun run([] { return std::make_unique<TMidiEngine>(TLoopbackBackend::CreateDefault()); });
    TRunResult result;
    if (!run.Start(QString()))
        return result;
    // The song opens in the tape view, the global pane below, the event
    // list closed: each window is then opened from there.
    ProgramSettings->SetInteger(Setting::SongOpenView.Id, TapeView);
    ProgramSettings->SetBoolean(Setting::EventListOpen.Id, false);
    ProgramSettings->SetBoolean(Setting::LowerPanelOpen.Id, true);
    ProgramSettings->SetInteger(Setting::LowerPanelKind.Id, GlobalPane);
    TProgram p{run.Window()};
    Settle();
    p.Main->OpenFile(QString::fromStdString(songPath), 0, 0);
    if (!WaitFor([&] { return p.Arrangement() && p.Arrangement()->isVisible(); }))
        return result;
    Settle();
    if (!w.Prepare(p))
        return result;
    Settle();
    const std::string name = w.Name;
    result.First = TimedOpen(p, w, (name + "_first").c_str());
    Settle();
    if (w.Close && !w.Close(p))
        return result;
    Settle();
    result.Later = TimedOpen(p, w, (name + "_later").c_str());
    if (setUp)
        run.End();
    return result;
}

TRunResult OneRun(const TWindowSteps &w, const std::string &songPath, bool display, bool setUp = false)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(RunLimitSeconds()); // a run that hangs reports nothing
        const TRunResult r = RunWindow(w, songPath, display, setUp);
        [[maybe_unused]] const ssize_t n = write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    TRunResult r;
    if (read(fds[0], &r, sizeof r) != ssize_t(sizeof r))
        r = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

double Best(std::vector<double> v)
{
    double best = -1;
    for (double x : v)
        if (x >= 0 && (best < 0 || x < best))
            best = x;
    return best;
}

// The median of the runs; -1 when any run failed.
double MedianOf(const std::vector<double> &v)
{
    for (double x : v)
        if (x < 0)
            return -1;
    return Median(v);
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = DefaultRuns;
    bool display = false;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], DisplayOption) == 0)
            display = true;
        else if (std::atoi(argv[i]) > 0)
            runs = std::atoi(argv[i]);
        else
            chosen.emplace_back(argv[i]);
    }
    const char *song = std::getenv("MV_BENCH_SONG");
    const std::string songPath = song && *song ? song : fixtures::FixturePath(fixtures::Pages100Tsn);
    if (!std::filesystem::is_regular_file(songPath)) {
        std::fprintf(stderr, "bench_first_open: no song file %s\n", songPath.c_str());
        return 1;
    }
    char home[] = "/tmp/melvado-bench-XXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home, 1); // its own single-instance socket

    const std::vector<TWindowSteps> windows = Windows();
    for (const std::string &c : chosen) {
        bool known = false;
        for (const TWindowSteps &w : windows)
            known = known || c == w.Name;
        if (!known) {
            std::fprintf(stderr, "bench_first_open: no window %s\n", c.c_str());
            return 1;
        }
    }
    // The user's first start sets up the settings and libraries; it is not
    // counted.
    OneRun(windows.front(), songPath, display, true);
    int failed = 0;
    for (const TWindowSteps &w : windows) {
        if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), w.Name) == chosen.end())
            continue;
        std::vector<double> first, later, firstCpu, laterCpu, firstFaults, laterFaults;
        for (int i = 0; i < runs; ++i) {
            const TRunResult r = OneRun(w, songPath, display);
            first.push_back(r.First.Ms);
            later.push_back(r.Later.Ms);
            firstCpu.push_back(r.First.CpuMs);
            laterCpu.push_back(r.Later.CpuMs);
            firstFaults.push_back(r.First.Faults);
            laterFaults.push_back(r.Later.Faults);
        }
        const double firstMedian = MedianOf(first), laterMedian = MedianOf(later);
        failed += firstMedian < 0 || laterMedian < 0;
        std::printf("%s_first_ms_best: %.1f\n%s_first_ms: %.1f\n", w.Name, Best(first), w.Name, firstMedian);
        std::printf("%s_later_ms_best: %.1f\n%s_later_ms: %.1f\n", w.Name, Best(later), w.Name, laterMedian);
        std::printf("%s_first_cpu_ms: %.1f\n%s_later_cpu_ms: %.1f\n", w.Name, MedianOf(firstCpu), w.Name,
                    MedianOf(laterCpu));
        std::printf("%s_first_faults: %.0f\n%s_later_faults: %.0f\n", w.Name, MedianOf(firstFaults), w.Name,
                    MedianOf(laterFaults));
        std::fflush(stdout);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return failed ? 1 : 0;
}
