#pragma once
// The arranger style player as the window uses it: the player's rules
// (TStylePlayerCore) on their own play thread.  Every call runs as a
// command on that thread and returns when it has run; the end of play is
// reported through OnEnded, called on the play thread (post it on).

#include "styles/TStylePlayerCore.h"
#include "styles/TTimedPlayThread.h"

#include <functional>
#include <memory>

class TStylePlayer {
public:
    TStylePlayer(TStyleOutput &out, TEngineClock &clock);
    ~TStylePlayer();

    void SetOnEnded(std::function<void()> onEnded);
    void Load(std::vector<uint8_t> file);
    void SetTempo(double bpm);
    void Play();
    void Stop();
    void RequestSection(int request);
    void SelectSection(int jumpSection, int requestSection);
    void SetChord(uint8_t root, uint8_t type, bool restrike);
    void SetRecord(bool on);
    void SetShowJumps(bool on);
    std::vector<std::string> TakeRecordLines();
    std::vector<std::string> TakeJumpLines();
    TStylePlayerView View();
    std::string SectionLine();
    // Runs fn with the core on the play thread (tests look inside).
    void Inspect(const std::function<void(TStylePlayerCore &)> &fn);

private:
    void Do(const std::function<void(TStylePlayerCore &)> &fn);

    TStylePlayerCore FCore;
    std::function<void()> FOnEnded;
    std::unique_ptr<TTimedPlayThread> FThread;
};
