#pragma once
// Work the start needs later, begun ahead on a thread of its own, so that the
// main thread builds the window meanwhile instead of waiting for it.  Only
// work whose result is the same whoever does it first goes here: the
// libraries it warms up guard their own first use.

#include <functional>
#include <thread>

class TStartWarmUp {
public:
    TStartWarmUp() = default; // nothing to do
    explicit TStartWarmUp(std::function<void()> work);
    ~TStartWarmUp(); // waits
    TStartWarmUp(TStartWarmUp&&) = default;
    TStartWarmUp& operator=(TStartWarmUp&&) = delete;
    TStartWarmUp(const TStartWarmUp&) = delete;
    TStartWarmUp& operator=(const TStartWarmUp&) = delete;

    // Returns once the work is done (at once when there is none).
    void Wait();

private:
    std::thread FThread;
};

// Fontconfig reads its configuration (some sixty files) at the first font
// the program asks for; begun before the application object, it is read
// while the application connects to the display.
TStartWarmUp WarmUpFontConfiguration();

// On X and Wayland desktops the platform theme asks the session bus, once,
// whether the desktop shows menu bars of its own, as the main window makes
// its menu bar; a session without a bus first tries to start one.  Connected
// ahead, after the application object, the bus is there when the theme asks.
TStartWarmUp WarmUpSessionBus();
