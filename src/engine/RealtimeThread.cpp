/*
 * Gives the calling thread a short timer slack and then the highest FIFO priority it may have, up
 * to a cap.
 */
#include "engine/RealtimeThread.h"

#include <algorithm>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int MaxRealtimePriority = 40;

} // namespace

bool TryRealtimeThread()
{
    // Wake-ups land within a few microseconds instead of the default 50.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    if (std::getenv("MV_NO_REALTIME"))
        return false;
    rlimit rl{};
    int prio = 0;
    // The limit is capped, so 95 gives 40 and 20 gives 20; root gets 40 even with a limit of 0.
    if (getrlimit(RLIMIT_RTPRIO, &rl) == 0)
        prio = int(std::min<rlim_t>(rl.rlim_cur, MaxRealtimePriority));
    if (prio == 0 && geteuid() == 0)
        prio = MaxRealtimePriority;
    if (prio <= 0)
        return false;
    sched_param sp{};
    sp.sched_priority = prio;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
}
