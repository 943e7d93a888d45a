/*
 * Drives TTransport through a fake host and a fake song, on a clock that moves only when a test
 * moves it. The transport's requests to the song land in one ordered list, Calls, while the host
 * keeps counters and last values. TRig ties them together: its Tick advances the clock by the
 * current interval and then runs one timer step. The tests compare the call order, the interval
 * and the UI state after each button, stop or auto-save.
 */
#include "shell/TTransport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transport_test {

namespace {

// The queries answer from plain flags that tests may set directly. Queries and SetStopPending are
// not logged, so Calls holds only real actions.
class TFakeSong : public TSongTransport {
public:
    bool Playing = false, Recording = false, Pending = false, RecordStartSet = true;
    std::vector<std::string> Calls;
    bool HasSong() const override { return true; }
    bool IsPlaying() const override { return Playing; }
    bool IsRecording() const override { return Recording; }
    bool StopPending() const override { return Pending; }
    void SetStopPending(bool on) override { Pending = on; }
    // Leaves Pending set, as after a stop whose follow-up is still due. The fake never clears it
    // by itself; that takes a SetStopPending(false) call.
    void StopPlayback() override
    {
        Calls.push_back("stop");
        Playing = Recording = false;
        Pending = true;
    }
    void StartPlayback(bool atPosition) override
    {
        Calls.push_back(atPosition ? "continue" : "play");
        Playing = true;
    }
    bool CheckRecordStart() override { return RecordStartSet; }
    // Recording counts as playing too, so both flags go up here and both go down in StopPlayback.
    void StartRecording() override
    {
        Calls.push_back("record");
        Playing = Recording = true;
    }
    void StartDelayed() override { Calls.push_back("delayed"); }
    void ShowPosition(int32_t tick) override { Calls.push_back("cursor " + std::to_string(tick)); }
    void DecayMeters() override { Calls.push_back("decay"); }
    void RefreshAfterStop() override { Calls.push_back("refresh"); }
};

class TFakeHost : public TTransportHost {
public:
    TFakeSong Song;
    bool WithSong = true;
    bool StartPage = false;
    // The -1 in State, and in Shown below, means that the transport has not reported anything yet.
    int State = -1, AutoSaves = 0, Resets = 0, DialogRefreshes = 0;
    int32_t Position = 0, Shown = -1;
    TSongTransport* SongTransport() override { return WithSong ? &Song : nullptr; }
    void SetUIState(int s) override { State = s; }
    bool StartPageShown() const override { return StartPage; }
    void ResetDevices() override { ++Resets; }
    int32_t EnginePosition() override { return Position; }
    void ShowSongPosition(int32_t tick) override { Shown = tick; }
    void AutoSaveSongs() override { ++AutoSaves; }
    void RefreshOpenDialogs() override { ++DialogRefreshes; }
};

// Host and Now stand before T because T keeps using both, the clock through the captured this.
struct TRig {
    TFakeHost Host;
    int64_t Now = 0;
    TTransport T{Host, [this] { return Now; }};
    // One timer tick after the current interval has passed.
    void Tick()
    {
        // The interval is read before the step runs, since the step may change it.
        Now += T.Interval();
        T.Tick();
    }
};

} // namespace

TEST(TransportTest, PlayStartsOnTheNextTickAndPlaysAt180)
{
    TRig r;
    // StartPlayback is called within Play itself; the first tick adds StartDelayed and switches to
    // the playing interval. Only the second tick shows a position.
    r.T.Play();
    EXPECT_EQ(r.Host.State, usPlaying);
    EXPECT_EQ(r.T.Interval(), tiStarting);
    r.Tick();
    EXPECT_EQ(r.T.Interval(), tiPlaying);
    r.Host.Position = 384;
    r.Tick();
    EXPECT_EQ(r.Host.Song.Calls, (std::vector<std::string>{"play", "delayed", "cursor 384"}));
}

TEST(TransportTest, StopWaitsBeforePlayIsAllowedAgain)
{
    TRig r;
    bool waiting = false;
    r.T.OnPlayWait = [&](bool on) { waiting = on; };
    r.T.Play();
    r.Tick();
    r.T.Stop();
    EXPECT_EQ(r.T.Interval(), tiStopped);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(r.Host.Resets, 1);
    EXPECT_EQ(r.Host.AutoSaves, 1); // at once after a stop
    r.Host.Song.Calls.clear();
    // The wait outlasts Stop itself, so Play is refused although nothing is playing any more.
    r.T.Play(); // within the wait: nothing
    EXPECT_TRUE(r.Host.Song.Calls.empty());
    // Called by hand, since no real timer runs here. It ends the wait, and the state is usStopped
    // afterwards.
    r.T.PlayWaitElapsed();
    EXPECT_FALSE(waiting);
    EXPECT_EQ(r.Host.State, usStopped);
    r.T.Play();
    EXPECT_EQ(r.Host.Song.Calls, (std::vector<std::string>{"play"}));
}

// The timer shows the position every 180 ms while playing; a stop between
// two ticks shows where the engine stopped, display and cursors alike.
TEST(TransportTest, StopShowsWherePlaybackStopped)
{
    TRig r;
    r.T.Play();
    r.Tick();
    r.Host.Position = 384;
    r.Tick();
    // No tick runs between this position and the stop, so 461 can reach the display and the cursor
    // only through Stop.
    r.Host.Position = 461;
    r.T.Stop();
    EXPECT_EQ(r.Host.Shown, 461);
    EXPECT_EQ(r.Host.Song.Calls,
              (std::vector<std::string>{"play", "delayed", "cursor 384", "stop", "cursor 461", "refresh"}));
}

TEST(TransportTest, ButtonRulesWhilePlaying)
{
    {
        TRig r; // Play while playing acts as Stop and auto-saves
        r.T.Play();
        // The position stays 0 in this test, hence "cursor 0" after each stop.
        r.T.Play();
        EXPECT_EQ(r.Host.Song.Calls, (std::vector<std::string>{"play", "stop", "cursor 0", "refresh"}));
        EXPECT_EQ(r.Host.AutoSaves, 1);
        EXPECT_EQ(r.T.Interval(), tiStopped);
    }
    {
        TRig r; // Continue while playing only stops
        r.T.Play();
        r.T.Continue();
        // Unlike Play, Continue brings neither "refresh" nor an auto-save here.
        EXPECT_EQ(r.Host.Song.Calls, (std::vector<std::string>{"play", "stop", "cursor 0"}));
        EXPECT_EQ(r.Host.AutoSaves, 0);
    }
    {
        TRig r; // Continue while the stop is pending runs Stop
        // Nothing is playing, so the Stop that runs has no playback to end: no "stop" and no
        // cursor, only the refresh.
        r.Host.Song.Pending = true;
        r.T.Continue();
        EXPECT_EQ(r.Host.Song.Calls, (std::vector<std::string>{"refresh"}));
        EXPECT_EQ(r.T.Interval(), tiStopped);
    }
    {
        TRig r; // Record skips the 540 ms step; Record while recording stops
        r.T.Record();
        EXPECT_EQ(r.Host.State, usRecording);
        EXPECT_EQ(r.T.Interval(), tiPlaying);
        r.T.Record();
        EXPECT_EQ(r.Host.Song.Calls, (std::vector<std::string>{"record", "stop", "cursor 0", "refresh"}));
    }
    {
        TRig r; // no record start: nothing
        r.Host.Song.RecordStartSet = false;
        r.T.Record();
        EXPECT_TRUE(r.Host.Song.Calls.empty());
        EXPECT_EQ(r.T.Interval(), tiIdle);
    }
    {
        TRig r; // without a song window nothing moves
        r.Host.WithSong = false;
        r.T.Play();
        r.T.Continue();
        r.T.Record();
        // Still the starting value, so SetUIState was never called.
        EXPECT_EQ(r.Host.State, -1);
        EXPECT_EQ(r.T.Interval(), tiIdle);
    }
}

// Index n stands for n + 1 minutes: index 2 is 3 * 60000 = 180000 ms, index 15 is 960000 ms.
TEST(TransportTest, AutoSaveFollowsRealTimeWhateverTheInterval)
{
    struct Case {
        const char* What;
        int Index;
        bool AfterStop; // ticks at 360 ms
        int64_t FirstSaveBy;
    };
    const Case cases[] = {
        {"default index 2 = 3 minutes, idle", 2, false, 180000},
        {"3 minutes also after a stop", 2, true, 180000},
        {"index 0 = 1 minute", 0, false, 60000},
        {"index 15 = 16 minutes", 15, true, 960000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRig r;
        r.T.SetAutoSaveIndex(c.Index);
        if (c.AfterStop) {
            r.T.Stop();
            r.Now = 0;
            // This save counts as one itself, so the counter is cleared after it; otherwise the
            // loop below would end at once.
            r.T.AutoSave(); // restart the count at 0
            r.Host.AutoSaves = 0;
        }
        // The upper limit ends the loop if no save ever comes; it lies well above the longest case
        // of 960000 ms.
        while (r.Host.AutoSaves == 0 && r.Now < 2000000)
            r.Tick();
        EXPECT_GE(r.Now, c.FirstSaveBy);
        // A save falls on the first tick at or after its time, so it is less than one interval
        // late. With 360 ms ticks, 960000 is reached on tick 2667, at 960120.
        EXPECT_LT(r.Now, c.FirstSaveBy + r.T.Interval());
    }
}

TEST(TransportTest, NoAutoSaveWhilePlayingOrClosing)
{
    TRig r;
    r.T.SetAutoSaveIndex(0);
    r.Host.Song.Playing = true; // e.g. started by the engine's remote keys
    for (int i = 0; i < 200; ++i)
        r.Tick();
    EXPECT_EQ(r.Host.AutoSaves, 0);
    r.Host.Song.Playing = false;
    r.T.Closing = true;
    // Closing holds back the save as playing did, and neither kind of tick lets the meters decay.
    r.Tick();
    EXPECT_EQ(r.Host.AutoSaves, 0);
    EXPECT_FALSE(std::count(r.Host.Song.Calls.begin(), r.Host.Song.Calls.end(), "decay"));
    r.T.Closing = false;
    r.Tick();
    // The save comes on the first tick after both blocks are gone: they delay it without
    // restarting the count.
    EXPECT_EQ(r.Host.AutoSaves, 1);
}

TEST(TransportTest, EngineEndReturnsToIdle)
{
    TRig r;
    int interval = 0;
    // Set before Play so that the callback sees each change of interval from the start.
    r.T.OnInterval = [&](int ms) { interval = ms; };
    r.T.Play();
    r.Tick();
    EXPECT_EQ(interval, tiPlaying);
    r.T.ReturnToIdle();
    EXPECT_EQ(interval, tiIdle);
    // One more tick at the idle interval; by then the open dialogs must have been refreshed.
    r.Tick();
    EXPECT_GE(r.Host.DialogRefreshes, 1);
}

} // namespace transport_test
