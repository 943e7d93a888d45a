/*
 * Supplies the scheduler's time and sleep, either from the monotonic clock or from a virtual time
 * that moves only as far as RunTo allows. RunTo raises the limit and the generation, wakes the
 * scheduler and waits until it reports that generation as idle.
 */
#include "engine/TEngineClock.h"

#include <chrono>
#include <time.h>

int64_t TSteadyClock::NowNs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void TSteadyClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                             int64_t deadlineNs, const std::function<bool()>& wake)
{
    if (deadlineNs == ClockForever) {
        cv.wait(lock, wake);
        return;
    }
    // steady_clock is CLOCK_MONOTONIC in libstdc++, and the wait uses
    // pthread_cond_clockwait on it, so the deadline is absolute.
    auto due = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs));
    cv.wait_until(lock, due, wake);
}

void TVirtualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                              int64_t deadlineNs, const std::function<bool()>& wake)
{
    // Noted so that RunTo can lock and wake the scheduler.
    FEngineLock.store(lock.mutex());
    FEngineCv.store(&cv);
    if (wake()) return;
    int64_t limit = FLimit.load();
    // A deadline within the limit is reached by moving the time, without sleeping.
    if (deadlineNs != ClockForever && deadlineNs <= limit) {
        if (deadlineNs > FNow.load()) FNow.store(deadlineNs);
        return;
    }
    if (limit > FNow.load()) FNow.store(limit);
    uint64_t gen = FGeneration.load();
    {
        std::lock_guard g(FIdleLock);
        FIdleGeneration = gen;
    }
    FIdleCv.notify_all();
    cv.wait(lock, [&] { return wake() || FGeneration.load() != gen; });
    std::lock_guard g(FIdleLock);
    FIdleGeneration = UINT64_MAX;
}

void TVirtualClock::RunTo(int64_t limitNs)
{
    uint64_t gen;
    std::mutex* m = FEngineLock.load();
    if (m) {
        // Changing the generation under the scheduler's mutex keeps it from falling between the
        // scheduler's test and its sleep, where the wake-up would be lost.
        std::lock_guard g(*m);
        FLimit.store(limitNs);
        gen = ++FGeneration;
    } else {
        FLimit.store(limitNs);
        gen = ++FGeneration;
    }
    if (auto* cv = FEngineCv.load()) cv->notify_all();
    std::unique_lock lk(FIdleLock);
    FIdleCv.wait(lk, [&] { return FIdleGeneration == gen; });
}
