#include "ShellTestEnv.h"

#include "shell/StartTrace.h"
#include "shell/StartWarmUp.h"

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

} // namespace

} // namespace start_warm_up_test
