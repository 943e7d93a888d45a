// Time from main to the main window's first paint, on the offscreen
// platform, for a user whose device library and settings already exist.
// Each start runs in its own process, as a real start does; the first one
// sets the user up and is reported apart.
//
//     bench_shell_start [starts]
//
// Prints first_start_ms, start_ms (median) and start_max_ms.

#include "controls/TQORMessageDlg.h"
#include "shell/ProgramMain.h"
#include "shell/TMV.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::chrono::steady_clock::time_point StartTime;
int ReportFd = -1;

void FirstPaint()
{
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - StartTime).count();
    const std::string line = std::to_string(ms) + "\n";
    [[maybe_unused]] ssize_t n = write(ReportFd, line.data(), line.size());
    QTimer::singleShot(0, qApp, [] { qApp->closeAllWindows(); });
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
    char buffer[64] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n > 0 ? std::atof(buffer) : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char home[] = "/tmp/melvado-bench-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home, 1); // its own single-instance socket
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const double first = OneStart(argv[0]);
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) times.push_back(OneStart(argv[0]));
    std::sort(times.begin(), times.end());
    std::printf("first_start_ms: %.1f\n", first);
    std::printf("start_ms: %.1f\n", times[times.size() / 2]);
    std::printf("start_max_ms: %.1f\n", times.back());
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
