#pragma once
// Timing threads (the engine's scheduler, the style players) ask for
// prompt wake-ups and, where the system allows it, the FIFO scheduler.
// MV_NO_REALTIME in the environment keeps the normal scheduler.

// For the calling thread; true when it now runs under SCHED_FIFO.
bool TryRealtimeThread();
