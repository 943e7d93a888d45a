/*
 * A worker thread waits on the clock until a deadline passes or a command is queued, and the
 * deadline each call returns sets the next wait. Steps and commands run with FLock held, so
 * neither may call Run.
 */
#include "styles/TTimedPlayThread.h"

#include "engine/RealtimeThread.h"

TTimedPlayThread::TTimedPlayThread(TEngineClock &clock, TStep step) : FClock(clock), FStep(std::move(step))
{
    FThread = std::thread([this] { Main(); });
}

TTimedPlayThread::~TTimedPlayThread()
{
    {
        std::lock_guard g(FLock);
        FQuit = true;
    }
    FCv.notify_all();
    FThread.join();
}

void TTimedPlayThread::Run(TCommand command)
{
    std::unique_lock lk(FLock);
    FQueue.push_back(std::move(command));
    // Tickets count the posts and the queue is first in, first out, so FDone reaching a ticket
    // means that very command has run.
    const uint64_t ticket = ++FPosted;
    FCv.notify_all();
    FDoneCv.wait(lk, [&] { return FDone >= ticket || FQuit; });
}

void TTimedPlayThread::Main()
{
    // Virtual time needs no promptness.
    if (dynamic_cast<TSteadyClock *>(&FClock))
        TryRealtimeThread();
    std::unique_lock lk(FLock);
    int64_t deadline = ClockForever;
    while (!FQuit) {
        FClock.WaitUntil(lk, FCv, deadline, [this] { return FQuit || !FQueue.empty(); });
        if (FQuit)
            break;
        // A queued command goes before a step that is due.
        if (!FQueue.empty()) {
            TCommand command = std::move(FQueue.front());
            FQueue.pop_front();
            deadline = command(FClock.NowNs(), deadline);
            ++FDone;
            FDoneCv.notify_all();
            continue;
        }
        if (deadline != ClockForever && FClock.NowNs() >= deadline)
            deadline = FStep(deadline);
    }
    FDone = FPosted;
    FDoneCv.notify_all();
}
