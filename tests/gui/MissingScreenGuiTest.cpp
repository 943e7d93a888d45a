// A start on an X display that runs but has not the screen named
// (DISPLAY=":N.5"): the terminal reads why in plain words and the program
// ends with its own exit code, where Qt would abort with its plugin text.
#include "shell/ProgramMain.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace missing_screen_gui_test {

namespace {

struct TStartResult {
    int Status = 0;
    std::string Said;
};

// The program started in a child process with the display given; what it
// wrote on the error output and how it ended.
TStartResult StartOn(const std::string& display)
{
    TStartResult result;
    int out[2];
    if (::pipe(out) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        char name[] = "melvado";
        char* argv[] = {name, nullptr};
        ::_exit(RunMelvado(1, argv));
    }
    ::close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.Said.append(buffer, std::size_t(n));
    ::close(out[0]);
    ::waitpid(child, &result.Status, 0);
    return result;
}

} // namespace

TEST(MissingScreen, AScreenTheDisplayHasNotIsSaidAndEndsWithTheNoDisplayCode)
{
    const std::string display = qgetenv("DISPLAY").toStdString();
    ASSERT_FALSE(display.empty()) << "the test runs on its X server";
    const std::string screen5 = display.substr(0, display.find('.', display.rfind(':'))) + ".5";
    const TStartResult start = StartOn(screen5);
    ASSERT_TRUE(WIFEXITED(start.Status)) << "ended by signal " << WTERMSIG(start.Status) << ": " << start.Said;
    EXPECT_EQ(WEXITSTATUS(start.Status), 69) << start.Said;
    EXPECT_NE(start.Said.find("Melvado cannot show a window"), std::string::npos) << start.Said;
    EXPECT_NE(start.Said.find("\"" + screen5 + "\": screen 5"), std::string::npos) << start.Said;
    EXPECT_EQ(start.Said.find("platform plugin"), std::string::npos) << start.Said;
}

} // namespace missing_screen_gui_test
