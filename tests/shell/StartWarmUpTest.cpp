#include "ShellTestEnv.h"

#include "shell/StartTrace.h"
#include "shell/StartWarmUp.h"

#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace start_warm_up_test {

namespace {

using namespace std::chrono_literals;

// Finish returns with the work done exactly once, whether the thread had
// begun it (then Finish waits) or not (then Finish does it itself).
TEST(StartWarmUpTest, FinishReturnsWithTheWorkDoneOnce)
{
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> runs{0};
        TStartWarmUp warmUp([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(round % 5 * 100));
            ++runs;
        });
        if (round % 2)
            std::this_thread::sleep_for(200us); // let the thread begin first now and then
        warmUp.Finish();
        EXPECT_EQ(runs, 1) << round;
        warmUp.Finish();
        EXPECT_EQ(runs, 1) << "a second Finish does nothing; round " << round;
    }
}

TEST(StartWarmUpTest, TheEndWaitsForTheThreadsWork)
{
    std::atomic<bool> ended{false};
    std::thread::id worker;
    {
        const TStartWarmUp unfinished([&] {
            worker = std::this_thread::get_id();
            std::this_thread::sleep_for(20ms);
            ended = true;
        });
        std::this_thread::sleep_for(5ms); // the thread takes the work
    }
    EXPECT_TRUE(ended);
    EXPECT_NE(worker, std::this_thread::get_id());

    TStartWarmUp none;
    none.Finish();
}

// The fonts' configuration may still be read on its thread while the start
// reads the settings and the language texts; it is complete, once, before
// the music fonts, the start's first fonts.
TEST(StartWarmUpTest, TheStartWaitsForTheFontsJustBeforeItsFirstFont)
{
    TShellUser user;
    std::vector<std::string> trace;
    StartTrace = &trace;
    int calls = 0;
    StartProgramBase([&] {
        ++calls;
        trace.emplace_back("fonts ready");
    });
    StartTrace = nullptr;
    EndProgramBase();
    EXPECT_EQ(calls, 1);
    const auto at = std::find(trace.begin(), trace.end(), "fonts ready");
    ASSERT_NE(at, trace.end());
    EXPECT_NE(std::find(trace.begin(), at, "language texts"), at);
    EXPECT_NE(std::find(trace.begin(), at, "settings"), at);
    EXPECT_EQ(*(at - 1), "music fonts");
    EXPECT_EQ(*(at + 1), "cursors");
}

// Without a session bus named in the environment the start makes sure none
// is started for it (the bus library would fork a child to start one); with
// one named, or the user's bus socket there, nothing changes.
TEST(StartWarmUpTest, WithoutASessionBusNoneIsStarted)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir withSocket, withoutSocket;
    const QString socketPath = withSocket.path() + QStringLiteral("/bus");
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(socketPath));
    const struct {
        const char *What;
        const char *Address; // null: unset
        QString Runtime;
        bool Known;
        const char *After;
    } cases[] = {
        {"an address", "unix:path=/run/user/1000/bus", withoutSocket.path(), true, "unix:path=/run/user/1000/bus"},
        {"the user's socket", nullptr, withSocket.path(), true, nullptr},
        {"an empty address and the socket", "", withSocket.path(), true, ""},
        {"nothing", nullptr, withoutSocket.path(), false, "disabled:"},
        {"an empty address", "", withoutSocket.path(), false, "disabled:"},
        {"no runtime folder", nullptr, QString(), false, "disabled:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Address)
            qputenv("DBUS_SESSION_BUS_ADDRESS", c.Address);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.Runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", c.Runtime.toLocal8Bit());
        EXPECT_EQ(SessionBusKnown(), c.Known);
        StartNoSessionBus();
        EXPECT_EQ(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), c.After != nullptr);
        if (c.After) {
            EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(c.After));
        }
        EXPECT_FALSE(SessionBusKnown() && !c.Known) << "no bus comes from nothing";
    }
    if (address.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace

} // namespace start_warm_up_test
