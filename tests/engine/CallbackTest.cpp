// Notifications leaving the engine: what the mixer hears during playback,
// and receivers that go away while the engine's threads are calling them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EngineTestRig.h"

namespace callback_test {

namespace {

// A receiver that takes its time over one kind of call, as a busy program
// might, and notes when it is inside.  The test frees it right after
// unregistering it, so a late call would touch freed memory (the sanitizer
// build reports that) and Left would still be false.
class TSlowReceiver : public TEngineNotifier, public TEngineInputReceiver {
public:
    explicit TSlowReceiver(int slowCode) : FSlowCode(slowCode) {}
    void EngineNotify(int code, int32_t value) override
    {
        if (EngineNotifyCode(code) == FSlowCode) Dwell();
        std::lock_guard g(FLock);
        Codes.push_back(EngineNotifyCode(code));
        (void)value;
    }
    void EngineInput(uint32_t packed) override
    {
        Dwell();
        std::lock_guard g(FLock);
        Inputs.push_back(packed);
    }
    void WaitUntilInside() const
    {
        while (!Entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<int> TakeCodes()
    {
        std::lock_guard g(FLock);
        return std::exchange(Codes, {});
    }

    std::atomic<bool> Entered{false};
    std::atomic<bool> Left{false};
    std::vector<uint32_t> Inputs;

private:
    void Dwell()
    {
        Entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Left = true;
    }
    int FSlowCode;
    std::mutex FLock;
    std::vector<int> Codes;
};

std::shared_ptr<TPlaySchedule> ShortSong()
{
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 96;
    s->AddShort(0, 1, 0, 0x90, 60, 100);
    s->AddShort(48, 1, 0, 0x80, 60, 0);
    s->PlayEnd = 96;
    return s;
}

}  // namespace

TEST(MixerNotes, PlayedMixerControllersReportTrackControllerAndValue)
{
    TEngineRig rig;
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 96;
    s->AddShort(0, 2, 0, 0xB3, 7, 90);     // volume on track 2
    s->AddShort(10, 64, 1, 0xB0, 10, 0);   // pan on track 64
    s->AddShort(20, 5, 0, 0xB1, 91, 127);  // reverb
    s->AddShort(30, 5, 0, 0xB1, 93, 40);   // chorus
    s->AddShort(40, 5, 0, 0xB1, 1, 64);    // modulation: not a mixer controller
    s->AddShort(50, 5, 0, 0xB1, 11, 99);   // expression: the song's extra controller
    s->AddShort(60, 0, 0, 0xB1, 7, 50);    // no track: nobody to tell
    s->AddShort(70, 6, 0, 0xB2, 7, 10);    // a hidden track plays nothing
    s->AddShort(80, 5, 0, 0xE1, 7, 10);    // pitch bend shaped like a controller
    s->MixerControllers.set(11);
    s->TrackCondition[6] = NTC_Hide;
    s->PlayEnd = 96;
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(10 * Sec);

    struct TWant { int Track, Controller, Value; };
    const std::vector<TWant> want = {{2, 7, 90}, {64, 10, 0}, {5, 91, 127}, {5, 93, 40}, {5, 11, 99}};
    auto got = rig.Log.Of(EN_SongWindow);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        TMixerControllerNote n;
        ASSERT_TRUE(ReadMixerControllerNote(got[i].first, got[i].second, n));
        EXPECT_EQ(n.Track, want[i].Track);
        EXPECT_EQ(n.Controller, want[i].Controller);
        EXPECT_EQ(n.Value, want[i].Value);
    }
    // The message layout the main window receives.
    EXPECT_EQ(got[0].first, (2 << 16) | 131);
    EXPECT_EQ(got[0].second, (7 << 16) | 90);
}

TEST(MixerNotes, ReceiverRejectsTracksAndValuesOutOfRange)
{
    struct TCase { int32_t WParam, LParam; bool Ok; };
    const TCase cases[] = {
        {MixerNoteWParam(1), MixerNoteLParam(7, 0), true},
        {MixerNoteWParam(64), MixerNoteLParam(127, 127), true},
        {MixerNoteWParam(0), MixerNoteLParam(7, 1), false},
        {MixerNoteWParam(65), MixerNoteLParam(7, 1), false},
        {int32_t(0xFFFF0000u | 131), MixerNoteLParam(7, 1), false},
        {MixerNoteWParam(3), (200 << 16) | 1, false},   // controller above 127
        {MixerNoteWParam(3), (7 << 16) | 0x80, false},  // value above 127
        {(3 << 16) | EN_TempoChanged, MixerNoteLParam(7, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.WParam) + " " + std::to_string(c.LParam));
        TMixerControllerNote n{99, 1, 2};
        EXPECT_EQ(ReadMixerControllerNote(c.WParam, c.LParam, n), c.Ok);
        if (!c.Ok) {
            EXPECT_EQ(n.Track, 99);   // untouched
        }
    }
}

TEST(Callbacks, UnregisteringTheNotifierWaitsForACallOnTheSchedulerThread)
{
    TEngineRig rig;
    auto slow = std::make_unique<TSlowReceiver>(EN_PlayEnd);
    rig.Engine->EngineRegisterNotifyWindow(slow.get());
    rig.Engine->EnginePreparePlayback(ShortSong());
    rig.Engine->EngineStart();
    std::thread player([&] { rig.RunTo(10 * Sec); });   // the play end is reported on its way
    slow->WaitUntilInside();
    rig.Engine->EngineRegisterNotifyWindow(nullptr);
    EXPECT_TRUE(slow->Left.load());
    slow.reset();
    player.join();
    EXPECT_FALSE(rig.Engine->EngineIsPlaying());
}

TEST(Callbacks, UnregisteringTheInputReceiverWaitsForAForwardOnTheInputThread)
{
    TEngineRig rig;
    auto slow = std::make_unique<TSlowReceiver>(0);
    rig.Engine->EngineRegisterInputWindow(slow.get());
    rig.Engine->EngineForwardInput(true);
    std::thread input([&] { rig.Ports->Inject(0, {0x90, 60, 100}); });
    slow->WaitUntilInside();
    rig.Engine->EngineRegisterInputWindow(nullptr);
    EXPECT_TRUE(slow->Left.load());
    EXPECT_EQ(slow->Inputs, (std::vector<uint32_t>{0x00643C90}));
    slow.reset();
    input.join();
    // Later input goes nowhere.
    rig.Ports->Inject(0, {0x90, 62, 100});
}

TEST(Callbacks, ACallThatReportsAtOnceWaitsForTheSchedulerThreadsCallWithoutDeadlock)
{
    TEngineRig rig;
    auto slow = std::make_unique<TSlowReceiver>(EN_PlayEnd);
    rig.Engine->EngineRegisterNotifyWindow(slow.get());
    rig.Engine->EnginePreparePlayback(ShortSong());
    rig.Engine->EngineStart();
    std::thread player([&] { rig.RunTo(10 * Sec); });
    slow->WaitUntilInside();
    // Reports its position on this thread while the scheduler thread is
    // still inside the receiver.
    rig.Engine->EngineRelocate(0, nullptr);
    EXPECT_TRUE(slow->Left.load());
    player.join();
    auto codes = slow->TakeCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], EN_PlayEnd);
    EXPECT_EQ(codes.back(), EN_Position);
    rig.Engine->EngineRegisterNotifyWindow(nullptr);
}

} // namespace callback_test
