// Time from main to the main window's first paint, on the offscreen
// platform, for a user whose device library and settings already exist.
// Each start runs in its own process, as a real start does; the first one
// sets the user up and is reported apart.
//
//     bench_shell_start [starts] [--display]
//
// Prints first_start_ms, start_ms (median) and start_max_ms: a forked copy
// of this process, whose libraries are already loaded.  Then
// launch_start_ms (median), launch_start_min_ms and launch_start_max_ms: a
// launch as from a desktop, the program file executed anew (libraries
// loaded and relocated, static data made, the program's parts installed as
// main() does) until the main window's first paint.  With --display the
// platform is left to the environment: under xvfb-run the window is then
// shown by an X server.
// launch_image_plugins counts the image format plugins a launch has loaded
// by its first paint: the program's pictures are read as PNG, so it is 0.
// launch_page_faults (median) is the page faults of a launch up to its
// first paint, a figure the machine's load does not change.

#include "app/ProgramParts.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/TQORMessageDlg.h"
#include "shell/ProgramMain.h"
#include "shell/TMV.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* ChildOption = "--launched-child";
constexpr const char* DisplayOption = "--display";

std::chrono::steady_clock::time_point StartTime;
int ReportFd = -1;

struct TLaunchFigures {
    int ImagePlugins = 0;
    long PageFaults = 0;
};

void Report(double value, const TLaunchFigures& figures = {})
{
    const std::string line = std::to_string(value) + " " + std::to_string(figures.ImagePlugins) + " " +
                             std::to_string(figures.PageFaults) + "\n";
    [[maybe_unused]] ssize_t n = write(ReportFd, line.data(), line.size());
    QTimer::singleShot(0, qApp, [] { qApp->closeAllWindows(); });
}

void FirstPaint()
{
    Report(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - StartTime).count());
}

// The image format plugins mapped into this process.
int LoadedImagePlugins()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> plugins;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find("/imageformats/");
        if (at != std::string::npos) plugins.insert(line.substr(at));
    }
    return static_cast<int>(plugins.size());
}

// A launched child knows no start time of its own: it reports the monotonic
// clock, which the parent's clock shares, and the parent subtracts.
void LaunchedFirstPaint()
{
    const double painted =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Report(painted, {LoadedImagePlugins(), usage.ru_minflt + usage.ru_majflt});
}

int RunLaunchedChild(int fd, char* program)
{
    ReportFd = fd;
    MainWindowFirstPaint = LaunchedFirstPaint;
    SetMessagesUnattended(true);
    InstallProgramParts();
    char* argv[] = {program, nullptr};
    return RunMelvado(1, argv);
}

// The milliseconds a child reported, -1 on failure; figures, when given,
// gets what a launched child counted.
double ReadReport(int fd, pid_t pid, TLaunchFigures* figures = nullptr)
{
    char buffer[64] = {};
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0) return -1;
    char* rest = nullptr;
    const double ms = std::strtod(buffer, &rest);
    if (figures) {
        figures->ImagePlugins = static_cast<int>(std::strtol(rest, &rest, 10));
        figures->PageFaults = std::strtol(rest, &rest, 10);
    }
    return ms;
}

// One start in a child process; the milliseconds it reported, -1 on failure.
double OneStart(char* program)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ReportFd = fds[1];
        StartTime = std::chrono::steady_clock::now();
        MainWindowFirstPaint = FirstPaint;
        // No one answers a benchmark: a start notice (a machine without a
        // MIDI sequencer gets one) is written to the log instead of waiting.
        SetMessagesUnattended(true);
        char* argv[] = {program, nullptr};
        _exit(RunMelvado(1, argv));
    }
    close(fds[1]);
    return ReadReport(fds[0], pid);
}

// One launch: this program executed anew as the launched child; the
// milliseconds from before the launch to the first paint, -1 on failure.
double OneLaunch(TLaunchFigures& figures)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const double launched =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl("/proc/self/exe", "bench_shell_start", ChildOption, fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const double painted = ReadReport(fds[0], pid, &figures);
    return painted > 0 ? painted - launched : -1;
}

// A user who has started the program before: with a settings file no start
// is a first start, whose window would wait for an answer.  The first
// start's window leaves the views it offers as they are by default.
void WriteSettingsOfEarlierStart(const std::string& configHome)
{
    std::filesystem::create_directories(configHome + "/Melvado");
    TConfigFile settings(configHome + "/Melvado/ZE6.cfd", ProgramSettingsVersion);
    settings.SetInteger(Setting::SongOpenView.Id, Setting::SongOpenView.Default);
    settings.Save();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 2 && std::strcmp(argv[1], ChildOption) == 0)
        return RunLaunchedChild(std::atoi(argv[2]), argv[0]);
    int starts = 7;
    bool display = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], DisplayOption) == 0)
            display = true;
        else
            starts = std::max(1, std::atoi(argv[i]));
    }
    char home[] = "/tmp/melvado-bench-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("HOME", home, 1);
    const std::string configHome = std::string(home) + "/.config";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    WriteSettingsOfEarlierStart(configHome);
    setenv("XDG_RUNTIME_DIR", home, 1); // its own single-instance socket
    if (!display)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // The forked starts are copies of this process: they need the editors'
    // factories the program's main() installs, as the launched ones do.
    InstallProgramParts();
    const double first = OneStart(argv[0]);
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) times.push_back(OneStart(argv[0]));
    std::sort(times.begin(), times.end());
    std::printf("first_start_ms: %.1f\n", first);
    std::printf("start_ms: %.1f\n", times[times.size() / 2]);
    std::printf("start_max_ms: %.1f\n", times.back());
    std::vector<double> launches;
    std::vector<double> faults;
    int imagePlugins = 0;
    for (int i = 0; i < starts; ++i) {
        TLaunchFigures figures;
        launches.push_back(OneLaunch(figures));
        imagePlugins = std::max(imagePlugins, figures.ImagePlugins);
        faults.push_back(static_cast<double>(figures.PageFaults));
    }
    std::printf("launch_start_ms: %.1f\n", Median(launches));
    std::printf("launch_start_min_ms: %.1f\n", *std::min_element(launches.begin(), launches.end()));
    std::printf("launch_start_max_ms: %.1f\n", *std::max_element(launches.begin(), launches.end()));
    std::printf("launch_image_plugins: %d\n", imagePlugins);
    std::printf("launch_page_faults: %.0f\n", Median(faults));
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
