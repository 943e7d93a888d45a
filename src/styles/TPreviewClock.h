#pragma once
// The style preview's clock: the steady clock, but a wait for a deadline
// sleeps only until spinNs before it and spins the rest with the lock
// released.  On a busy machine a sleeping thread may get its processor
// back late; a spinning one already has it.  Commands that would wake the
// wait meanwhile run once the spin is over.

#include "engine/TEngineClock.h"
#include "styles/TPreviewRecord.h"

class TPreviewClock : public TSteadyClock {
public:
    explicit TPreviewClock(int64_t spinNs = PreviewSpinNs) : FSpinNs(spinNs) {}
    void WaitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int64_t deadlineNs,
                   const std::function<bool()> &wake) override;

private:
    int64_t FSpinNs;
};
