#pragma once
// A play thread for the style players: it sleeps to absolute deadlines on
// an engine clock and calls Step at each; commands from other threads run
// on it between steps, each able to move the next deadline.  Everything
// the step and the commands touch is thus used by this one thread.

#include "engine/TEngineClock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TTimedPlayThread {
public:
    // Plays what is due at the deadline; returns the next deadline or
    // ClockForever.
    using TStep = std::function<int64_t(int64_t deadlineNs)>;
    // Runs a command at nowNs with the pending deadline; returns the new
    // one.
    using TCommand = std::function<int64_t(int64_t nowNs, int64_t deadlineNs)>;

    TTimedPlayThread(TEngineClock &clock, TStep step);
    ~TTimedPlayThread();
    TTimedPlayThread(const TTimedPlayThread &) = delete;
    TTimedPlayThread &operator=(const TTimedPlayThread &) = delete;

    // Runs the command on the play thread and returns once it has run.
    void Run(TCommand command);
    TEngineClock &Clock() { return FClock; }

private:
    void Main();

    TEngineClock &FClock;
    TStep FStep;
    std::mutex FLock;
    std::condition_variable FCv;
    std::condition_variable FDoneCv;
    std::deque<TCommand> FQueue;
    uint64_t FPosted = 0;
    uint64_t FDone = 0;
    bool FQuit = false;
    std::thread FThread;
};
