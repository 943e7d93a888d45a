#pragma once
// Work the start needs later, begun ahead on a thread of its own, so that the
// main thread builds the window meanwhile instead of waiting for it.  Only
// work whose result is the same whoever does it first goes here: the
// libraries it warms up guard their own first use.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TStartWarmUp {
public:
    TStartWarmUp() = default; // nothing to do
    explicit TStartWarmUp(std::function<void()> work);
    ~TStartWarmUp(); // waits for the thread
    TStartWarmUp(TStartWarmUp&&) = default;
    TStartWarmUp& operator=(TStartWarmUp&&) = delete;
    TStartWarmUp(const TStartWarmUp&) = delete;
    TStartWarmUp& operator=(const TStartWarmUp&) = delete;

    // Returns with the work done: waits for the thread when it has begun the
    // work, else does it here (a busy machine may not have run the thread
    // yet, and waiting for it would only add to the start).
    void Finish();

private:
    struct TState {
        std::function<void()> Work;
        std::atomic<bool> Taken{false};
    };
    std::unique_ptr<TState> FState;
    std::thread FThread;
};

// Fontconfig reads its configuration (some sixty files) at the first font
// the program asks for; begun before the application object, it is read
// while the application connects to the display.
TStartWarmUp WarmUpFontConfiguration();

// On X and Wayland desktops the platform theme asks the session bus, once,
// whether the desktop shows menu bars of its own, as the main window makes
// its menu bar.  Connected ahead, after the application object, the bus is
// there when the theme asks (Qt's bus connection waits for a connecting
// already under way).  Without a known session bus nothing is begun.
TStartWarmUp WarmUpSessionBus();

// Whether the environment names a session bus: its address, or the user's
// bus socket in the runtime folder where the system bus library looks too.
bool SessionBusKnown();
// A session without a bus must not start one: the bus library would start
// it from a child process forked out of this one with threads running,
// which hangs where the child meets a lock another thread held at the fork
// (the sanitizers' allocator), and the start would wait for it.  With no
// bus known, connecting fails at once instead.  Runs before the
// application object.
void StartNoSessionBus();
