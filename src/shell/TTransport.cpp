/*
 * Runs the transport as a state machine driven by Tick. Play and Continue enter tiStarting, the
 * next tick moves on to tiPlaying and starts the engine, and Stop returns to an idle interval.
 * Stopping also opens a wait that lasts until PlayWaitElapsed is called. The song is fetched from
 * the host on each call and may be null, so the methods check it before use.
 */
#include "shell/TTransport.h"

#include <algorithm>

namespace {
constexpr int64_t MinuteMs = 60000;
constexpr int MaxAutoSaveIndex = 15; // "16" minutes
} // namespace

// FLastAutoSave is declared after FNowMs and so is initialised after it, which lets it read the
// clock here. The first auto-save falls due one full period after construction.
TTransport::TTransport(TTransportHost& host, std::function<int64_t()> nowMs)
    : FHost(host), FNowMs(std::move(nowMs)), FLastAutoSave(FNowMs())
{}

void TTransport::SetAutoSaveIndex(int index) { FAutoSaveIndex = std::clamp(index, 0, MaxAutoSaveIndex); }

// Index 2 gives (2 + 1) * 60000 = 180000 ms, three minutes.
int64_t TTransport::AutoSavePeriodMs() const { return (FAutoSaveIndex + 1) * MinuteMs; }

void TTransport::SetInterval(int ms)
{
    // An unchanged interval is not reported, so OnInterval does not fire again for it.
    if (FInterval == ms)
        return;
    FInterval = ms;
    if (OnInterval)
        OnInterval(ms);
}

// Returns true only if a playing song was stopped, which Play and Continue use to act as a stop
// button on the second press.
bool TTransport::StopTransport()
{
    TSongTransport* song = FHost.SongTransport();
    if (!song || !song->IsPlaying())
        return false;
    song->StopPlayback();
    // The display and the cursors stand where playback stopped (where
    // Continue starts and where the song is shown again), not where the
    // last timer tick found it.
    const int32_t stoppedAt = FHost.EnginePosition();
    FHost.ShowSongPosition(stoppedAt);
    song->ShowPosition(stoppedAt);
    FPlayWait = true;
    if (OnPlayWait)
        OnPlayWait(true);
    FHost.ResetDevices();
    return true;
}

void TTransport::Play()
{
    if (StopTransport()) {
        Stop();
        return;
    }
    TSongTransport* song = FHost.SongTransport();
    if (!song || song->StopPending())
        return;
    FHost.SetUIState(usPlaying);
    song->StartPlayback(false);
    SetInterval(tiStarting);
}

void TTransport::Continue()
{
    if (StopTransport())
        return;
    TSongTransport* song = FHost.SongTransport();
    if (!song)
        return;
    // During the wait after a stop, Continue completes the stop through Stop, whereas Play ignores
    // the press.
    if (song->StopPending()) {
        Stop();
        return;
    }
    FHost.SetUIState(usPlaying);
    song->StartPlayback(true);
    SetInterval(tiStarting);
}

void TTransport::Record()
{
    TSongTransport* song = FHost.SongTransport();
    if (!song)
        return;
    if (song->IsRecording()) {
        Stop();
        return;
    }
    // RecordQuestionOpen keeps a second Record from asking again while CheckRecordStart is still
    // running.
    if (song->IsPlaying() || RecordQuestionOpen)
        return;
    RecordQuestionOpen = true;
    const bool ready = song->CheckRecordStart();
    RecordQuestionOpen = false;
    if (!ready)
        return;
    FHost.SetUIState(usRecording);
    song->StartRecording();
    // Recording goes straight to tiPlaying, so StartDelayed is not called for it.
    SetInterval(tiPlaying);
}

void TTransport::Stop()
{
    StopTransport();
    if (TSongTransport* song = FHost.SongTransport())
        song->RefreshAfterStop();
    SetInterval(tiStopped);
    AutoSave();
}

void TTransport::PlayWaitElapsed()
{
    FHost.SetUIState(FHost.StartPageShown() ? usNoSong : usStopped);
    FPlayWait = false;
    if (OnPlayWait)
        OnPlayWait(false);
    if (TSongTransport* song = FHost.SongTransport())
        song->SetStopPending(false);
}

void TTransport::AutoSave()
{
    FHost.AutoSaveSongs();
    FLastAutoSave = FNowMs();
}

void TTransport::Tick()
{
    TSongTransport* song = FHost.SongTransport();
    switch (FInterval) {
    case tiPlaying: {
        const int32_t position = FHost.EnginePosition();
        if (song && song->IsPlaying()) {
            FHost.ShowSongPosition(position);
            song->ShowPosition(position);
        }
        break;
    }
    case tiStarting:
        // Leaving tiStarting first makes the start happen on one tick only, and lets an interval
        // set during StartDelayed stand.
        SetInterval(tiPlaying);
        if (!Closing && song)
            song->StartDelayed();
        break;
    default: IdleTick(song); break;
    }
}

void TTransport::IdleTick(TSongTransport* song)
{
    if (song) {
        if (!Closing && song->HasSong() && !song->IsPlaying())
            song->DecayMeters();
        // Real time since the last auto-save, whatever the interval: the
        // 360 ms ticks after a stop must not make it come twice as early.
        if (FNowMs() - FLastAutoSave >= AutoSavePeriodMs() && !song->IsPlaying() && !Closing)
            AutoSave();
    }
    FHost.RefreshOpenDialogs();
}
