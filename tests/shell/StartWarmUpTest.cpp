#include "shell/StartWarmUp.h"

#include <gtest/gtest.h>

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

} // namespace

} // namespace start_warm_up_test
