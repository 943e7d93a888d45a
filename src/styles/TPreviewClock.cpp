/*
 * Waits for a deadline by sleeping most of the way and spinning through the rest.
 */
#include "styles/TPreviewClock.h"

void TPreviewClock::WaitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int64_t deadlineNs,
                              const std::function<bool()> &wake)
{
    // Without a deadline there is nothing to spin towards.
    if (FSpinNs <= 0 || deadlineNs == ClockForever) {
        TSteadyClock::WaitUntil(lock, cv, deadlineNs, wake);
        return;
    }
    TSteadyClock::WaitUntil(lock, cv, deadlineNs - FSpinNs, wake);
    // A wake during the sleep ends the wait early, with the lock still held.
    if (wake())
        return;
    // Other threads can take the lock during the spin; the caller gets it back held.
    lock.unlock();
    while (NowNs() < deadlineNs) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}
