// Playback from a schedule through the loopback ports on virtual time.

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>

#include "EngineTestRig.h"
#include "song/TActivityList.h"

namespace playback_test {

namespace {

// Every schedule starts at 96 ticks per quarter, so at 120 beats a minute 192 ticks last one
// second. The due times in these tests rest on that ratio; changing it here would shift nearly
// every expected value.
std::shared_ptr<TPlaySchedule> NewSchedule()
{
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 96;
    return s;
}

}  // namespace

// Arguments of AddShort are tick, track, port, status byte with the channel in its low half, then
// the data bytes. Tracks 1 and 2 go to different ports here, so a message sent to the wrong port
// shows up.
TEST(Playback, EveryEventAtItsTickPortChannelAndTimeWithATempoChange)
{
    TEngineRig rig;
    auto s = NewSchedule();
    s->AddShort(0, 1, 0, 0x90, 60, 100);
    s->AddShort(96, 1, 0, 0x80, 60, 0);
    s->AddShort(96, 2, 1, 0xB3, 7, 90);
    s->AddShort(192, 2, 1, 0xC3, 5);
    s->AddShort(288, 1, 0, 0x91, 62, 80);
    s->AddSysex(384, 2, 1, {0xF0, 0x43, 0x10, 0xF7});
    s->AddShort(384, 1, 0, 0x81, 62, 0);
    // From tick 192 a quarter takes a full second. The first 192 ticks pass at 120 in one second,
    // then each further 96 ticks add another: tick 288 is due at 2 s and tick 384 at 3 s.
    s->Tempos = {{192, 60.0}};
    s->Sort();
    rig.Engine->EngineSetTempo(120.0);
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    // Virtual time runs well past the last event at 3 s, so the end of playback has been reached
    // before the checks.
    rig.RunTo(10 * Sec);
    ExpectSentAtDue(rig.Ports->TakeSent(),
                    {{0, 0, {0x90, 60, 100}, 0},
                     {96, 0, {0x80, 60, 0}, Sec / 2},
                     {96, 1, {0xB3, 7, 90}, Sec / 2},
                     {192, 1, {0xC3, 5}, Sec},
                     {288, 0, {0x91, 62, 80}, 2 * Sec},
                     {384, 1, {0xF0, 0x43, 0x10, 0xF7}, 3 * Sec},
                     {384, 0, {0x81, 62, 0}, 3 * Sec}},
                    rig.T0);
    EXPECT_EQ(rig.Log.Count(EN_PlayEnd), 1);
    EXPECT_EQ(rig.Log.Count(EN_TempoChanged), 1);
    EXPECT_FALSE(rig.Engine->EngineIsPlaying());
    // After the end the position rests on the tick of the last event and does not run on with the
    // clock.
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 384);
}

TEST(Playback, PlayRangeStartsLateAndEndsAtItsEndTick)
{
    TEngineRig rig;
    auto s = NewSchedule();
    // The controller value is the quarter's index, so a message identifies its own event: value 3
    // belongs to tick 288.
    for (int32_t t = 0; t < 960; t += 96) s->AddShort(t, 1, 0, 0xB0, 1, uint8_t(t / 96));
    // Starting between two events leaves out the one at 192. The first message is tick 288, due
    // 288 - 200 = 88 ticks after the start, not at its distance from tick 0.
    s->PlayStart = 200;
    // The end tick is inclusive: the event at 480 is still sent, the one at 576 is not.
    s->PlayEnd = 480;
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(10 * Sec);
    ExpectSentAtDue(rig.Ports->TakeSent(),
                    {{288, 0, {0xB0, 1, 3}, At120(88)},
                     {384, 0, {0xB0, 1, 4}, At120(184)},
                     {480, 0, {0xB0, 1, 5}, At120(280)}},
                    rig.T0);
    EXPECT_EQ(rig.Log.Count(EN_PlayEnd), 1);
}

TEST(Playback, LoopRepeatsWithoutGapAndEndsNotesCrossingTheLoopEnd)
{
    TEngineRig rig;
    auto s = NewSchedule();
    s->AddShort(0, 1, 0, 0x90, 60, 100);
    s->AddShort(96, 1, 0, 0x80, 60, 0);
    s->AddShort(150, 1, 0, 0x90, 64, 100);
    s->AddShort(250, 1, 0, 0x80, 64, 0);   // beyond the loop: never reached
    s->LoopStart = 0;
    // The loop end is inclusive too, so a pass covers ticks 0 to 191. That is 192 ticks or exactly
    // one second, which is why pass n starts at n seconds with no gap.
    s->LoopEnd = 191;
    s->LoopMode = 1;
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(2 * Sec + Sec / 2 + Sec / 10);
    std::vector<TExpect> want;
    // Two complete passes. Key 64 starts at 150, but its note-off lies at 250, outside the loop,
    // so the engine has to release it itself. That release carries NoTick, having no schedule
    // event behind it, and is due at the very moment the next pass begins.
    for (int pass = 0; pass < 2; ++pass) {
        int64_t base = pass * Sec;
        want.push_back({0, 0, {0x90, 60, 100}, base});
        want.push_back({96, 0, {0x80, 60, 0}, base + At120(96)});
        want.push_back({150, 0, {0x90, 64, 100}, base + At120(150)});
        want.push_back({NoTick, 0, {0x80, 64, 0}, base + Sec});   // released at the loop end
    }
    want.push_back({0, 0, {0x90, 60, 100}, 2 * Sec});
    want.push_back({96, 0, {0x80, 60, 0}, 2 * Sec + At120(96)});
    ExpectSentAtDue(rig.Ports->TakeSent(), want, rig.T0);
    EXPECT_TRUE(rig.Engine->EngineIsPlaying());
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 115);   // 2.6 s: 0.6 s into the third pass
    rig.Engine->EngineStop();
    rig.RunTo(5 * Sec);
    // Nothing is left to release at the stop: in the third pass key 60 ended at tick 96 and key 64
    // would only start at 150, while the position is 115.
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
    // Neither wrapping round nor stopping by call counts as reaching the end.
    EXPECT_EQ(rig.Log.Count(EN_PlayEnd), 0);
}

TEST(Playback, LoopRangeChangedWhilePlaying)
{
    TEngineRig rig;
    auto s = NewSchedule();
    for (int32_t t = 0; t < 960; t += 96) s->AddShort(t, 1, 0, 0xB0, 1, uint8_t(t / 96));
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(At120(100));
    // Drops the events of ticks 0 and 96, so that the list below holds just what follows the new
    // loop range.
    rig.Ports->TakeSent();
    rig.Engine->EngineSetLoopRange(96, 287, 1);   // ticks 96..287 repeat
    // From tick 100 it takes 188 ticks to reach the wrap at 288, and 100 more lead to tick 196 of
    // the second pass. That is just beyond the event at 192, which gives three messages: 192, 96
    // and 192.
    rig.RunTo(At120(100) + At120(188) + At120(100));
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Stamp.Tick, 192);
    EXPECT_EQ(sent[1].Stamp.Tick, 96);    // wrapped at tick 288
    EXPECT_EQ(sent[1].Stamp.DueNs - rig.T0, At120(288));
    EXPECT_EQ(sent[2].Stamp.Tick, 192);
}

TEST(Playback, MutedAndSoloHiddenTracksAreSilent)
{
    TEngineRig rig;
    auto s = NewSchedule();
    for (uint16_t track = 1; track <= 5; ++track) {
        // The channel equals the track number, so the status byte alone tells which track a
        // message came from.
        s->AddShort(0, track, 0, uint8_t(0x90 | track), 60, 100);
        s->AddShort(48, track, 0, uint8_t(0x80 | track), 60, 0);
    }
    // The loop adds ticks 0, 48, 0, 48 and so on, track by track, so the events must be put in
    // tick order before playing.
    s->Sort();
    // Track 1 keeps its default condition and is the one track expected to sound.
    s->TrackCondition[2] = NTC_Hide;
    s->TrackCondition[3] = NTC_SoloHide;
    s->TrackCondition[4] = NTC_BandHide;
    s->TrackCondition[5] = NTC_None;   // an unused slot
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(5 * Sec);
    ExpectSentAtDue(rig.Ports->TakeSent(), {{0, 0, {0x91, 60, 100}, 0}, {48, 0, {0x81, 60, 0}, At120(48)}}, rig.T0);
}

TEST(Playback, MutingDuringPlaybackEndsTheSoundingNoteOnce)
{
    TEngineRig rig;
    auto s = NewSchedule();
    s->AddShort(0, 1, 0, 0x90, 60, 100);
    s->AddShort(96, 1, 0, 0x80, 60, 0);
    s->AddShort(192, 1, 0, 0x90, 62, 100);
    s->AddShort(288, 1, 0, 0x80, 62, 0);
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(At120(48));
    // The condition is changed in a copy, so the change reaches the engine through
    // EngineScheduleChanged and not by altering the schedule already handed over. The sounding key
    // 60 is released at once, at tick 48; its own note-off at 96 must not follow as a second one.
    auto muted = std::make_shared<TPlaySchedule>(*s);
    muted->TrackCondition[1] = NTC_Hide;
    rig.Engine->EngineScheduleChanged(muted);
    rig.RunTo(5 * Sec);
    ExpectSentAtDue(rig.Ports->TakeSent(),
                    {{0, 0, {0x90, 60, 100}, 0}, {NoTick, 0, {0x80, 60, 0}, At120(48)}}, rig.T0);
}

TEST(Playback, TrackConditionsTakeEffectWithoutANewSchedule)
{
    TEngineRig rig;
    auto s = NewSchedule();
    for (uint16_t track = 1; track <= 2; ++track) {
        s->AddShort(0, track, 0, uint8_t(0x90 | track), 60, 100);
        s->AddShort(96, track, 0, uint8_t(0x80 | track), 60, 0);
        s->AddShort(192, track, 0, uint8_t(0x90 | track), 62, 100);
        s->AddShort(288, track, 0, uint8_t(0x80 | track), 62, 0);
    }
    s->Sort();
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(At120(48));
    // Indexed by track number; zero lets a track play, as track 1 shows here. Unlike the exchange
    // of the whole schedule in the test before, this call leaves a sounding note to its own
    // note-off.
    std::array<uint8_t, 65> conditions{};
    conditions[2] = NTC_SoloHide;
    rig.Engine->EngineSetTrackConditions(conditions);
    // Tick 240 lies between the note-on at 192 and the note-off at 288, so track 1 holds key 62
    // when it is switched off next.
    rig.RunTo(At120(240));
    // Track 2's sounding note still ends; its next note stays silent.
    ExpectSentAtDue(rig.Ports->TakeSent(),
                    {{0, 0, {0x91, 60, 100}, 0},
                     {0, 0, {0x92, 60, 100}, 0},
                     {96, 0, {0x81, 60, 0}, At120(96)},
                     {96, 0, {0x82, 60, 0}, At120(96)},
                     {192, 0, {0x91, 62, 100}, At120(192)}},
                    rig.T0);
    // Track 2 is let in again after its note-on at 192 was held back, yet its note-off at 288 is
    // still expected.
    conditions[2] = 0;
    conditions[1] = NTC_Hide;
    rig.Engine->EngineSetTrackConditions(conditions);
    rig.RunTo(5 * Sec);
    // Track 1's sounding note ends although it is now off; track 2 plays again.
    ExpectSentAtDue(rig.Ports->TakeSent(),
                    {{288, 0, {0x81, 62, 0}, At120(288)}, {288, 0, {0x82, 62, 0}, At120(288)}}, rig.T0);
}

TEST(Playback, RelocateWhilePlayingJumpsAndReportsThePosition)
{
    TEngineRig rig;
    auto s = NewSchedule();
    for (int32_t t = 0; t < 960; t += 96) s->AddShort(t, 1, 0, 0xB0, 1, uint8_t(t / 96));
    // This note has no note-off in the schedule, so only the jump can end it. It is added after
    // later ticks, hence the sort.
    s->AddShort(10, 1, 0, 0x90, 60, 100);
    s->Sort();
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(At120(50));
    rig.Ports->TakeSent();
    rig.Engine->EngineRelocate(576, nullptr);
    // Checked before virtual time moves on: the report belongs to the jump itself.
    EXPECT_EQ(rig.Log.Count(EN_Position), 1);
    rig.RunTo(At120(50) + At120(100));
    // The note that sounded is ended at the jump.
    ExpectSentAtDue(rig.Ports->TakeSent(),
                    {{NoTick, 0, {0x80, 60, 0}, At120(50)},
                     {576, 0, {0xB0, 1, 6}, At120(50)},
                     {672, 0, {0xB0, 1, 7}, At120(50) + At120(96)}},
                    rig.T0);
    // 100 ticks have passed since the jump to 576.
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 676);
}

TEST(Playback, StopEndsEverySoundingNote)
{
    TEngineRig rig;
    auto s = NewSchedule();
    s->AddShort(0, 1, 0, 0x90, 60, 100);
    s->AddShort(0, 2, 1, 0x95, 40, 100);
    s->AddShort(960, 1, 0, 0x80, 60, 0);
    s->AddShort(960, 2, 1, 0x85, 40, 0);
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(Sec);
    rig.Ports->TakeSent();
    rig.Engine->EngineStop();
    // Taken without running time further, so the releases must come from the stop. The scheduled
    // note-offs at 960 are still far away, as one second is tick 192.
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Bytes, (std::vector<uint8_t>{0x80, 60, 0}));
    EXPECT_EQ(sent[1].Bytes, (std::vector<uint8_t>{0x85, 40, 0}));
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 192);
    rig.RunTo(10 * Sec);
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
}

TEST(Playback, TempoSetWhilePlayingKeepsThePosition)
{
    TEngineRig rig;
    auto s = NewSchedule();
    s->AddShort(192, 1, 0, 0xB0, 1, 1);
    rig.Engine->EngineSetTempo(120);
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(Sec / 2);   // tick 96
    rig.Engine->EngineSetTempo(60);
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 96);
    rig.RunTo(3 * Sec);
    // 96 ticks remain, and at 60 they last one second instead of half of one: due at 1.5 s.
    ExpectSentAtDue(rig.Ports->TakeSent(), {{192, 0, {0xB0, 1, 1}, Sec / 2 + Sec}}, rig.T0);
    EXPECT_THROW(rig.Engine->EngineSetTempo(0), ERangeError);
}

TEST(Playback, VanishedPortIsReportedOnceAndOtherPortsPlayOn)
{
    TEngineRig rig;
    auto s = NewSchedule();
    for (int32_t t = 0; t < 480; t += 96) {
        s->AddShort(t, 1, 0, 0xB0, 1, 1);
        s->AddShort(t, 2, 1, 0xB1, 1, 1);
    }
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(At120(100));
    // By tick 100 each port has had two of its five events. The three later ones for port 1 find
    // it gone, yet lead to one report in all.
    rig.Ports->RemoveOutput(1);
    rig.RunTo(5 * Sec);
    auto sent = rig.Ports->TakeSent();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& m) { return m.Port == 0; }), 5);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& m) { return m.Port == 1; }), 2);
    EXPECT_EQ(rig.Log.Count(EN_PortFailed), 1);
    EXPECT_EQ(rig.Log.Count(EN_PlayEnd), 1);
}

TEST(Playback, ActivityRingGetsTheTracksThatSound)
{
    TEngineRig rig;
    TActivityList ring;
    auto s = NewSchedule();
    s->AddShort(0, 3, 0, 0x90, 60, 90);
    s->AddShort(10, 3, 0, 0xB0, 7, 100);   // no activity for controllers
    s->AddShort(20, 7, 0, 0x91, 60, 70);
    s->AddShort(30, 7, 0, 0x91, 60, 0);    // a note-on with velocity 0 ends a note
    s->Activity = &ring;
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(Sec);
    TActivityEntry e;
    // Two entries are expected for four events: the value is the velocity of the note-on, and the
    // ring is empty after track 7.
    ASSERT_TRUE(ring.TakeNext(e));
    EXPECT_EQ(e.Track, 3);
    EXPECT_EQ(e.Value, 90);
    ASSERT_TRUE(ring.TakeNext(e));
    EXPECT_EQ(e.Track, 7);
    EXPECT_FALSE(ring.TakeNext(e));
}

TEST(Playback, MetronomeClicksOnBeatsWithAccentedFirstBeat)
{
    TEngineRig rig;
    auto s = NewSchedule();
    // A beat follows the denominator: 96 ticks in 3/4, 48 in 2/8. Bars therefore begin at 0, 288,
    // 384 and 480, and these get velocity 127, the other beats 64.
    s->Meters = {{0, 3, 4}, {288, 2, 8}};   // one 3/4 bar, then 2/8
    s->Metronome.Valid = true;
    s->Metronome.Port = 1;
    // The schedule has no events, so this sets how far the clicks go; the one on tick 480 still
    // sounds.
    s->PlayEnd = 480;
    rig.Engine->EngineMetronomeOn();
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    rig.RunTo(10 * Sec);
    std::vector<std::pair<int32_t, uint8_t>> clicks;
    for (auto& m : rig.Ports->TakeSent())
        if (m.Bytes[0] == 0x99) clicks.emplace_back(m.Stamp.Tick, m.Bytes[2]);
    std::vector<std::pair<int32_t, uint8_t>> want = {
        {0, 127}, {96, 64}, {192, 64}, {288, 127}, {336, 64}, {384, 127}, {432, 64}, {480, 127}};
    EXPECT_EQ(clicks, want);
}

namespace {

// Counts notifications without keeping them: an hour of position reports
// must not fill the test's own memory.
class TCountingNotifier : public TEngineNotifier {
public:
    void EngineNotify(int, int32_t) override { ++Count; }
    std::atomic<int64_t> Count{0};
};

// Bytes malloc has handed out and not got back, for the whole process, so the test's own storage
// counts as well.
size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

TEST(Playback, AnHourOfLoopedPlayingKeepsTheHeapFlat)
{
    TEngineRig rig;
    TCountingNotifier counter;
    rig.Engine->EngineRegisterNotifyWindow(&counter);
    // Kept messages would grow with playing time and hide what the engine itself holds on to.
    rig.Ports->SetKeepSent(false);
    auto s = NewSchedule();
    // A bar of sixteenths with a controller and a sysex on every beat.
    for (int32_t t = 0; t < 384; t += 24) {
        s->AddShort(t, 1, 0, 0x90, uint8_t(60 + t / 24), 100);
        s->AddShort(t + 12, 1, 0, 0x80, uint8_t(60 + t / 24), 0);
        if (t % 96 == 0) {
            s->AddShort(t, 2, 1, 0xB1, 7, uint8_t(t / 4));
            s->AddSysex(t, 2, 1, {0xF0, 0x43, 0x10, 0xF7});
        }
    }
    s->LoopStart = 0;
    s->LoopEnd = 383;
    s->LoopMode = 1;
    s->Sort();
    rig.Engine->EngineMetronomeOn();
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    // The baseline is read after 150 passes of two seconds, so that memory taken once at the start
    // does not count as growth.
    rig.RunTo(5 * 60 * Sec);
    const int64_t reportsWarm = counter.Count;
    const size_t heapWarm = HeapInUse();
    rig.RunTo(60 * 60 * Sec);
    EXPECT_TRUE(rig.Engine->EngineIsPlaying());
    EXPECT_GT(counter.Count, reportsWarm);
    // 55 minutes are some 140,000 messages: a few bytes kept for each
    // would be far above this.
    EXPECT_LT(HeapInUse(), heapWarm + 64 * 1024) << "heap grew from " << heapWarm;
    // The counter is declared after the rig and so destroyed before it; playing has to be over by
    // the end of this scope.
    rig.Engine->EngineStop();
    rig.Sync();
}

} // namespace playback_test
