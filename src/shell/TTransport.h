#pragma once
// The transport of the main window: the Play, Continue, Record and Stop
// rules, the main timer's interval as the transport state, the wait after a
// stop and the auto-save clock.  The window drives it from its timers; the
// song window's side is reached through TSongTransport, so the rules run
// without widgets.

#include <cstdint>
#include <functional>

// Main timer intervals; the interval is the transport state.
enum : int {
    tiStarting = 540, // Play or Continue pressed: the next tick starts the engine
    tiPlaying = 180,  // playing or recording: ticks move the position display
    tiIdle = 720,     // idle after start and after the engine ended a song
    tiStopped = 360,  // idle after Stop
};
constexpr int PlayWaitMs = 500;

// User interface states.
enum : int { usNoSong = 0, usStopped = 1, usPlaying = 2, usRecording = 3 };

// What the transport needs of the song window.
class TSongTransport {
public:
    virtual ~TSongTransport() = default;
    virtual bool HasSong() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsRecording() const = 0;
    // Set while the wait after a stop runs: Play does nothing then.
    virtual bool StopPending() const = 0;
    virtual void SetStopPending(bool on) = 0;
    virtual void StopPlayback() = 0;
    // From the song's start rule (Play) or at the engine's position.
    virtual void StartPlayback(bool atEnginePosition) = 0;
    // False when the record start is not set; the song window says so.
    virtual bool CheckRecordStart() = 0;
    virtual void StartRecording() = 0;
    // The second step of playback: time code, then the engine start.
    virtual void StartDelayed() = 0;
    virtual void ShowPosition(int32_t tick) = 0;
    virtual void DecayMeters() = 0;
    virtual void RefreshAfterStop() = 0;
};

// What the transport needs of the main window and the engine.
class TTransportHost {
public:
    virtual ~TTransportHost() = default;
    virtual TSongTransport* SongTransport() = 0; // null without a song window
    virtual void SetUIState(int state) = 0;
    virtual bool StartPageShown() const = 0;
    virtual void ResetDevices() = 0;             // the library's devices after a stop
    virtual int32_t EnginePosition() = 0;
    virtual void ShowSongPosition(int32_t tick) = 0;
    // Writes every modified song to its auto-save file.
    virtual void AutoSaveSongs() = 0;
    // The MIDI-in and time-code dialogs refresh while open.
    virtual void RefreshOpenDialogs() = 0;
};

class TTransport {
public:
    // nowMs: a monotonic clock in milliseconds (the window passes a
    // QElapsedTimer's); auto-save is measured on it, not in ticks.
    TTransport(TTransportHost& host, std::function<int64_t()> nowMs);

    int Interval() const { return FInterval; }
    bool PlayWaitRunning() const { return FPlayWait; }
    // Set while a song closes or the program ends: ticks do no idle work.
    bool Closing = false;
    // Set while the song window asks about a missing record start.
    bool RecordQuestionOpen = false;
    // The interval changed (the window sets its timer).
    std::function<void(int)> OnInterval;
    // The wait after a stop starts (true) or ends (false).
    std::function<void(bool)> OnPlayWait;

    // Auto-save period from the options page's item index of "1".."16"
    // minutes: index n waits n + 1 minutes.
    void SetAutoSaveIndex(int index);
    int64_t AutoSavePeriodMs() const;

    bool StopTransport();
    void Play();
    void Continue();
    void Record();
    void Stop();
    void PlayWaitElapsed();
    void Tick();
    // The engine ended a song or a recording.
    void ReturnToIdle() { SetInterval(tiIdle); }
    void AutoSave();

private:
    void SetInterval(int ms);
    void IdleTick(TSongTransport* song);

    TTransportHost& FHost;
    std::function<int64_t()> FNowMs;
    int FInterval = tiIdle;
    bool FPlayWait = false;
    int FAutoSaveIndex = 2;
    int64_t FLastAutoSave = 0;
};
