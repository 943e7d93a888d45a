/*
 * Runs the player core on a timed thread. Callers never touch FCore directly: each method hands
 * the thread a command, and the value the command returns is the time of the next step. Commands
 * that leave the timing alone return the deadline they were given, while starting, stopping and
 * section requests may replace it.
 */
#include "styles/TStylePlayer.h"

TStylePlayer::TStylePlayer(TStyleOutput &out, TEngineClock &clock) : FCore(out)
{
    FThread = std::make_unique<TTimedPlayThread>(clock, [this](int64_t deadline) {
        // TakeEnded clears the mark as it reads it, so each end of play is reported once.
        const int64_t next = FCore.Step(deadline);
        if (FCore.TakeEnded() && FOnEnded)
            FOnEnded();
        return next;
    });
}

// The thread's callback uses FCore and FOnEnded, so the thread has to go before them.
TStylePlayer::~TStylePlayer() { FThread.reset(); }

void TStylePlayer::Do(const std::function<void(TStylePlayerCore &)> &fn)
{
    // The command captures fn by reference, and the getters below pass their local results the
    // same way; both depend on Run returning only after the command has run.
    FThread->Run([&](int64_t, int64_t deadline) {
        fn(FCore);
        return deadline;
    });
}

void TStylePlayer::SetOnEnded(std::function<void()> onEnded)
{
    FThread->Run([&](int64_t, int64_t deadline) {
        FOnEnded = std::move(onEnded);
        return deadline;
    });
}

void TStylePlayer::Load(std::vector<uint8_t> file)
{
    Do([&](TStylePlayerCore &c) { c.Load(std::move(file)); });
}

void TStylePlayer::SetTempo(double bpm)
{
    Do([&](TStylePlayerCore &c) { c.SetTempo(bpm); });
}

void TStylePlayer::Play()
{
    FThread->Run([&](int64_t now, int64_t) { return FCore.Play(now); });
}

void TStylePlayer::Stop()
{
    FThread->Run([&](int64_t, int64_t) {
        FCore.Stop();
        // No further step is due, so a stop by the caller does not lead to OnEnded.
        return ClockForever;
    });
}

void TStylePlayer::RequestSection(int request)
{
    FThread->Run([&](int64_t now, int64_t deadline) { return FCore.RequestSection(request, now, deadline); });
}

void TStylePlayer::SelectSection(int jumpSection, int requestSection)
{
    Do([&](TStylePlayerCore &c) { c.SelectSection(jumpSection, requestSection); });
}

void TStylePlayer::SetChord(uint8_t root, uint8_t type, bool restrike)
{
    Do([&](TStylePlayerCore &c) { c.SetChord(root, type, restrike); });
}

void TStylePlayer::SetRecord(bool on)
{
    Do([&](TStylePlayerCore &c) { c.SetRecord(on); });
}

void TStylePlayer::SetShowJumps(bool on)
{
    Do([&](TStylePlayerCore &c) { c.SetShowJumps(on); });
}

std::vector<std::string> TStylePlayer::TakeRecordLines()
{
    std::vector<std::string> lines;
    Do([&](TStylePlayerCore &c) { lines = c.TakeRecordLines(); });
    return lines;
}

std::vector<std::string> TStylePlayer::TakeJumpLines()
{
    std::vector<std::string> lines;
    Do([&](TStylePlayerCore &c) { lines = c.TakeJumpLines(); });
    return lines;
}

TStylePlayerView TStylePlayer::View()
{
    TStylePlayerView view;
    Do([&](TStylePlayerCore &c) { view = c.View(); });
    return view;
}

std::string TStylePlayer::SectionLine()
{
    std::string line;
    Do([&](TStylePlayerCore &c) { line = c.SectionLine(); });
    return line;
}

void TStylePlayer::Inspect(const std::function<void(TStylePlayerCore &)> &fn) { Do(fn); }
