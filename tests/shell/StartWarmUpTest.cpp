#include "shell/StartWarmUp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace start_warm_up_test {

namespace {

using namespace std::chrono_literals;

// The work runs beside the caller; Wait and the end of the warm-up both
// return only after it, so nothing it touches is torn down under it.
TEST(StartWarmUpTest, WorkRunsBesideTheCallerAndIsWaitedFor)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    std::atomic<bool> done{false};
    TStartWarmUp warmUp([&] {
        worker = std::this_thread::get_id();
        std::this_thread::sleep_for(20ms);
        done = true;
    });
    warmUp.Wait();
    EXPECT_TRUE(done);
    EXPECT_NE(worker, caller);
    warmUp.Wait(); // a second wait returns at once

    std::atomic<bool> ended{false};
    {
        const TStartWarmUp unwaited([&] {
            std::this_thread::sleep_for(20ms);
            ended = true;
        });
    }
    EXPECT_TRUE(ended) << "the end of a warm-up waits for its work";

    TStartWarmUp none;
    none.Wait();
}

} // namespace

} // namespace start_warm_up_test
