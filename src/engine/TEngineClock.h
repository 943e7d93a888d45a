#pragma once
// The clock the scheduler sleeps on.  The steady clock sleeps to absolute
// deadlines on the monotonic clock; the virtual clock jumps straight to each
// deadline, so tests play a song in no time and get the same ticks on every
// machine.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

constexpr int64_t ClockForever = INT64_MAX;

class TEngineClock {
public:
    virtual ~TEngineClock() = default;
    virtual int64_t NowNs() const = 0;
    // Waits until the deadline or until wake() holds; lock is held on
    // entry and on return and released while waiting.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           int64_t deadlineNs, const std::function<bool()>& wake) = 0;
};

class TSteadyClock : public TEngineClock {
public:
    int64_t NowNs() const override;
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   int64_t deadlineNs, const std::function<bool()>& wake) override;
};

// Virtual time for tests.  Time stands still until the test moves the
// limit; the scheduler then jumps from deadline to deadline up to the limit
// and blocks there, so what it sends and when does not depend on the
// machine's speed.
class TVirtualClock : public TEngineClock {
public:
    explicit TVirtualClock(int64_t startNs = 1'000'000'000) : FNow(startNs), FLimit(startNs) {}
    int64_t NowNs() const override { return FNow.load(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   int64_t deadlineNs, const std::function<bool()>& wake) override;

    // Lets time run up to limitNs and waits until the scheduler has done
    // everything due until then and sleeps.
    void RunTo(int64_t limitNs);
    void RunFor(int64_t ns) { RunTo(NowNs() + ns); }

private:
    std::atomic<int64_t> FNow;
    std::atomic<int64_t> FLimit;
    std::atomic<uint64_t> FGeneration{0};
    std::atomic<std::mutex*> FEngineLock{nullptr};
    std::atomic<std::condition_variable*> FEngineCv{nullptr};
    std::mutex FIdleLock;
    std::condition_variable FIdleCv;
    uint64_t FIdleGeneration = UINT64_MAX;   // generation the scheduler sleeps in
};
