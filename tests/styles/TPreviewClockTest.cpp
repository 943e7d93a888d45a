// The preview's clock sleeps to shortly before a deadline and spins the
// rest: a wait never ends before its deadline, and a wake-up still ends it
// at once.

#include "styles/TPreviewClock.h"

#include <gtest/gtest.h>

namespace t_preview_clock_test {

namespace {

constexpr int64_t WaitNs = 3'000'000;

} // namespace

TEST(PreviewClock, AWaitEndsAtItsDeadlineNotBeforeWithOrWithoutSpin)
{
    for (const int64_t spin : {int64_t(0), PreviewSpinNs, 2 * WaitNs}) {
        TPreviewClock clock(spin);
        std::mutex m;
        std::condition_variable cv;
        std::unique_lock lock(m);
        const int64_t deadline = clock.NowNs() + WaitNs;
        clock.WaitUntil(lock, cv, deadline, [] { return false; });
        EXPECT_GE(clock.NowNs(), deadline) << spin;
        EXPECT_TRUE(lock.owns_lock());
    }
}

TEST(PreviewClock, AWakeUpEndsTheWaitAtOnce)
{
    TPreviewClock clock;
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock lock(m);
    const int64_t start = clock.NowNs();
    const int64_t deadline = start + 1000 * WaitNs;
    clock.WaitUntil(lock, cv, deadline, [] { return true; });
    EXPECT_LT(clock.NowNs(), deadline);
    EXPECT_TRUE(lock.owns_lock());
}

} // namespace t_preview_clock_test
