// The style maker's preview player on virtual time: a host in the test
// plays the window's part (refills on code 2, restarts on code 7).

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "engine/TEngineClock.h"
#include "scorelayout/ChordNames.h"
#include "styles/PreviewMapNote.h"
#include "styles/TStylePreview.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace t_style_preview_test {

namespace {

constexpr int64_t PSec = 1'000'000'000;
constexpr int64_t PMs = 1'000'000;
constexpr uint8_t On = 0x90;
constexpr uint8_t Off = 0x80;
// The NoteFlag constants are bit positions, so each is shifted into a mask that fits a note
// event's 16-bit flags.
constexpr uint16_t NextChordFlag = 1u << NoteFlagNextChord;
constexpr uint16_t VoicingFlag = 1u << NoteFlagVoicing;

// One short message as the preview handed it to the sink. At is in nanoseconds since the rig was
// built, not since Start.
struct TSent {
    int64_t At;
    int Port;
    uint8_t Status, Data1, Data2;
};

// W and L depend on Message: a pv code with its value for PreviewMessageId, two halves of a track
// mask for PreviewActivityMessageId.
struct TPost {
    int Message;
    int32_t W, L;
};

// Sink and notifier in one: the preview's calls just fill FSent and FPosts under FLock, and Pump
// answers them later on the test's own thread. A test adds notes, fills Setup, calls Start and
// then RunFor; Handled holds what Pump has seen so far.
class TPreviewRig : public TPreviewSink, public TPreviewNotifier {
public:
    // Starts at ten seconds, so a clock time and a time since T0 are different numbers: TSent uses
    // the latter, preview records the former.
    TVirtualClock Clock{10 * PSec};
    TSongBuilder Builder{96, 2};
    std::unique_ptr<TStylePreview> Preview;
    TPreviewSetup Setup;
    int64_t T0 = 0;
    std::vector<TPost> Handled;
    bool HandleRefills = true;

    TPreviewRig()
    {
        Preview = std::make_unique<TStylePreview>(*this, Clock, *this);
        T0 = Clock.NowNs();
        Setup.Song = &Builder.Song();
    }
    // Members are destroyed in reverse order of declaration, so without this reset FPosts, FSent
    // and FLock would be gone before the preview that still calls SendPacked and PreviewPost.
    ~TPreviewRig() override { Preview.reset(); }

    // The status sits in the lowest byte: 0x643C90 is unpacked to status 0x90, key 0x3C (60) and
    // velocity 0x64 (100).
    void SendPacked(int port, uint32_t packed) override
    {
        std::lock_guard g(FLock);
        FSent.push_back({Clock.NowNs() - T0, port, uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)});
    }
    // Stored and not answered here, so Refill and Start are not called from inside the preview's
    // own call.
    void PreviewPost(int message, int32_t w, int32_t l) override
    {
        std::lock_guard g(FLock);
        FPosts.push_back({message, w, l});
    }

    // A note of the given flags at a tick of the first bar of a track.
    void Note(int track, int32_t tick, int32_t length, uint8_t key, uint16_t onFlags = 0, uint16_t offFlags = 0)
    {
        Builder.Track(track);
        TPart *part = Builder.Song().GetPart(track, 0);
        // The first note on a track makes its part. Part names no track, so it relies on the Track
        // call above.
        if (!part) {
            Builder.Part(1, 1);
            part = Builder.Song().GetPart(track, 0);
        }
        part->Notes->InsertEvent(tick, On, key, 100, onFlags);
        // The note-off is an event of its own with its own flags: a note at 288 of length 96 ends
        // at tick 384, the end of a 4/4 bar.
        part->Notes->InsertEvent(tick + length, Off, key, 0, offFlags);
    }

    // The window's answers to what the play thread posted.
    void Pump()
    {
        std::vector<TPost> posts;
        {
            // The list is swapped out under the lock and answered outside it: Start or Refill may
            // post again, and PreviewPost would then wait for a mutex this thread holds. What
            // arrives meanwhile is left for the next Pump.
            std::lock_guard g(FLock);
            posts.swap(FPosts);
        }
        for (const TPost &p : posts) {
            Handled.push_back(p);
            if (p.Message != PreviewMessageId)
                continue;
            if (p.W == pvRefill && HandleRefills)
                Preview->Refill();
            // L is the tick to go on from. The other fields of Setup are taken as they stand now,
            // so a test has to change them before it runs time on.
            if (p.W == pvRestart) {
                Setup.StartTick = p.L;
                Preview->Start(Setup);
            }
        }
    }
    // Lets time run in steps of the window's message loop.
    void RunFor(int64_t ns, int64_t step = 20 * PMs)
    {
        const int64_t end = Clock.NowNs() + ns;
        while (Clock.NowNs() < end) {
            Clock.RunTo(std::min(end, Clock.NowNs() + step));
            Pump();
        }
    }
    std::vector<TSent> Sent()
    {
        std::lock_guard g(FLock);
        return FSent;
    }
    // Looks at handled posts, so a code posted since the last Pump is not in the result yet.
    std::vector<int32_t> Values(int code) const
    {
        std::vector<int32_t> out;
        for (const TPost &p : Handled)
            if (p.Message == PreviewMessageId && p.W == code)
                out.push_back(p.L);
        return out;
    }

private:
    std::mutex FLock;
    std::vector<TSent> FSent;
    std::vector<TPost> FPosts;
};

} // namespace

TEST(TPlayStructTest, LoopMarkersSitBetweenStartAndEnd)
{
    TPlayStruct markers;
    ASSERT_EQ(markers.Count(), 1);
    markers.SetupPlayStruct(0, 384, 5.0);
    const std::vector<uint8_t> kinds{pmStart, pmLoopStart, pmLoopJump, pmEnd};
    ASSERT_EQ(markers.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(markers.Items(i)->Kind, kinds[std::size_t(i)]) << i;
    EXPECT_EQ(markers.Items(2)->Counter, PreviewLoopPasses);
    // Target is an index into the marker list, here that of the loop start.
    EXPECT_EQ(markers.Items(2)->Target, 1);
    // Behind a start marker of its tick, before any other.
    EXPECT_EQ(markers.InsertPlayMarker({0, pmLoopStart, 1.0, 0, 0}), 1);
    // The insertion above moved the jump from index 2 to 3, so landing on 3 means standing in
    // front of the jump at the same tick.
    EXPECT_EQ(markers.InsertPlayMarker({384, pmLoopStart, 1.0, 0, 0}), 3);
}

// At 120 BPM a tick at 96 per quarter lasts 5.208 ms, so 100 ms are 19.2 ticks, reported as 19; 60
// BPM gives 9.6 and 10. The steps checked stay inside the first bar: four of 38 reach tick 152 of
// 384.
TEST(TStylePreviewTest, PositionRecordsFollowTheTempo)
{
    struct TCase {
        double Tempo;
        int32_t Step;
    };
    // 100 ms over the milliseconds of a tick at 96 ticks per quarter, rounded.
    for (const TCase c : {TCase{120, 19}, TCase{60, 10}, TCase{240, 38}, TCase{30, 5}}) {
        SCOPED_TRACE(c.Tempo);
        TPreviewRig rig;
        rig.Note(1, 0, 48, 60);
        rig.Setup.Tempo = c.Tempo;
        rig.Preview->Start(rig.Setup);
        rig.RunFor(1 * PSec);
        const std::vector<int32_t> pos = rig.Values(pvPosition);
        ASSERT_GE(pos.size(), 5u);
        for (std::size_t i = 1; i < 5; ++i)
            EXPECT_EQ(pos[i] - pos[i - 1], c.Step);
        EXPECT_EQ(pos[0], 0);
    }
}

TEST(TStylePreviewTest, BarLoopsNinetyNineTimesThenStops)
{
    TPreviewRig rig;
    rig.Note(1, 0, 96, 60);
    rig.Note(1, 288, 96, 62); // ends on the bar's end
    rig.Setup.Tempo = 240;
    rig.Preview->Start(rig.Setup);
    // 99 bars of a second each.
    rig.RunFor(101 * PSec, 100 * PMs);
    const std::vector<TSent> sent = rig.Sent();
    auto count = [&](uint8_t status, uint8_t key) {
        // The mask drops the channel from the status byte, so messages count whatever channel they
        // use.
        return std::count_if(sent.begin(), sent.end(),
                             [&](const TSent &s) { return (s.Status & 0xF0) == status && s.Data1 == key; });
    };
    EXPECT_EQ(count(On, 60), 99);
    EXPECT_EQ(count(On, 62), 99);
    EXPECT_EQ(count(Off, 62), 99);
    EXPECT_EQ(rig.Values(pvStopped).size(), 1u);
    EXPECT_FALSE(rig.Preview->Running());
    // The bars follow each other without a gap: the last one starts 98
    // seconds after the first, 50 ms after the start.
    std::vector<int64_t> starts;
    for (const TSent &s : sent)
        if ((s.Status & 0xF0) == On && s.Data1 == 60)
            starts.push_back(s.At);
    EXPECT_EQ(starts.front(), 50 * PMs);
    // Record times are whole milliseconds, cut from the running clock.
    EXPECT_NEAR(double(starts.back()), double(50 * PMs + 98 * PSec), double(PMs));
}

TEST(TStylePreviewTest, TempoChangeRestartsAtTheLastReportedPosition)
{
    TPreviewRig rig;
    rig.Note(1, 0, 96, 60);
    rig.Preview->Start(rig.Setup);
    // Positions come every 100 ms, so at 730 ms the last report lies behind the point being
    // played; the restart has to use the report.
    rig.RunFor(730 * PMs);
    const int32_t last = rig.Values(pvPosition).back();
    rig.Preview->SetPreviewTempo(60);
    rig.Setup.Tempo = 60;
    // With true the stop ends in a pvRestart post, which Pump answers with Start(Setup).
    // Setup.Tempo must therefore be 60 before time runs on.
    rig.Preview->Stop(true);
    rig.RunFor(300 * PMs);
    ASSERT_EQ(rig.Values(pvRestart), std::vector<int32_t>{last});
    EXPECT_TRUE(rig.Preview->Running());
    const std::vector<int32_t> pos = rig.Values(pvPosition);
    // Finds the report made before the stop; the same tick is then expected a second time, as the
    // first report of the new run.
    const auto after = std::find(pos.begin(), pos.end(), last);
    ASSERT_NE(after + 1, pos.end());
    // The first report after the restart is that position, then 60 BPM's step.
    EXPECT_EQ(*(after + 1), last);
    ASSERT_NE(after + 2, pos.end());
    EXPECT_EQ(*(after + 2) - last, 10);
}

TEST(TStylePreviewTest, HarmonisedNotesFollowTheirChord)
{
    struct TCase {
        const char *Name;
        int Kind;
        uint8_t Key;
        uint16_t OnFlags, OffFlags;
        const char *Current, *Next;
        bool Harmonise;
        std::vector<uint8_t> Keys; // note-ons of the note at tick 0, then its note-offs
    };
    // Keys are read as degrees of C: 64 is the third, so it becomes F (65) over Dm and E flat (63)
    // over Cm. With VoicingFlag, F6 turns 60 into F, A, C and D: 65, 69, 72, 74.
    const std::vector<TCase> cases{
        // A note-off sends its note-on's key even with other flags.
        {"next chord", GenKindBass, 64, NextChordFlag, 0, "C", "Dm", true, {65}},
        {"current chord", GenKindBass, 64, 0, NextChordFlag, "Cm", "D", true, {63}},
        {"harmonise off", GenKindBass, 64, 0, 0, "Cm", "D", false, {64}},
        {"no style instrument", 0, 64, 0, 0, "Cm", "D", true, {64}},
        {"sixth", GenKindChord, 60, VoicingFlag, 0, "F6", "C", true, {65, 69, 72, 74}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewRig rig;
        rig.Note(1, 0, 96, c.Key, c.OnFlags, c.OffFlags);
        // Kinds counts from 0, so this entry belongs to track 1.
        rig.Setup.Kinds[0] = uint8_t(c.Kind);
        rig.Setup.CurrentChord = c.Current;
        rig.Setup.NextChord = c.Next;
        rig.Setup.Harmonise = c.Harmonise;
        rig.Preview->Start(rig.Setup);
        // Past the end of the quarter note but short of the bar's second pass, which would add its
        // keys again.
        rig.RunFor(700 * PMs);
        std::vector<uint8_t> on, off;
        for (const TSent &s : rig.Sent())
            ((s.Status & 0xF0) == On ? on : off).push_back(s.Data1);
        EXPECT_EQ(on, c.Keys);
        EXPECT_EQ(off, c.Keys);
    }
}

// Calls the mapping directly, without a player. Mapped is the first voice, Added the further ones,
// with 0 in places not used.
TEST(TStylePreviewTest, PreviewMapNoteVoicings)
{
    struct TCase {
        const char *Chord;
        int Key;
        uint16_t Flags;
        int Mapped;
        std::array<int, 4> Added;
    };
    const std::vector<TCase> cases{
        {"C", 60, VoicingFlag, 60, {64, 67, 0, 0}},
        {"Cm", 60, VoicingFlag, 60, {63, 67, 0, 0}},
        {"C6", 60, VoicingFlag, 60, {64, 67, 69, 0}},
        {"Cm7", 60, VoicingFlag, 60, {63, 67, 70, 0}},
        {"Cj7", 60, VoicingFlag, 60, {64, 67, 71, 0}},
        {"C", 60, 0, 60, {0, 0, 0, 0}},
        {"D", 64, 0, 66, {0, 0, 0, 0}},
        // A fixed key is not mapped, only moved to the root.
        {"Cm", 64, 1u << NoteFlagFixedKey, 64, {0, 0, 0, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Chord);
        ChordRecord chord;
        std::string text = c.Chord;
        ASSERT_TRUE(ParseChordName(chord, text, true));
        const TMappedNote m = PreviewMapNote(c.Key, GenKindChord, chord, chord, c.Flags);
        EXPECT_EQ(m.Key, c.Mapped);
        EXPECT_EQ(m.Added, c.Added);
    }
}

TEST(TStylePreviewTest, UnknownRecordStopsCleanly)
{
    TPreviewRig rig;
    rig.Note(1, 0, 96, 60);
    // Without refills the queue runs dry after the fills of the start.
    rig.HandleRefills = false;
    rig.Preview->Start(rig.Setup);
    rig.RunFor(3 * PSec);
    ASSERT_TRUE(rig.Preview->Running());
    const std::size_t sentBefore = rig.Sent().size();
    TPreviewRecord bad;
    // Record times are whole milliseconds of the clock itself, not since T0: 10 ms past 13 s is
    // 13010.
    bad.TimeMs = (rig.Clock.NowNs() + 10 * PMs) / PMs;
    bad.Tick = 77;
    bad.Type = 9;
    // A valid note with the same time, queued behind the bad record: it must not sound, which the
    // unchanged count of sent messages shows.
    TPreviewRecord note = bad;
    note.Type = prShortMessage;
    note.Status = On;
    note.Data1 = 61;
    note.Data2 = 100;
    rig.Preview->Enqueue({bad, note});
    rig.RunFor(100 * PMs);
    EXPECT_EQ(rig.Values(pvError), std::vector<int32_t>{PreviewBadRecord});
    EXPECT_FALSE(rig.Preview->Running());
    EXPECT_EQ(rig.Sent().size(), sentBefore);
    EXPECT_EQ(rig.Preview->TakeErrorLog(), std::vector<std::string>{"TH_MEMORYERROR: " + std::to_string(bad.TimeMs) + ":77:9"});
}

TEST(TStylePreviewTest, CrowdedFillsStayInTheirQueueAndLoseNothing)
{
    TPreviewRig rig;
    // Twelve notes on every tick of the bar's first quarter.
    for (int32_t t = 0; t < 96; ++t)
        for (uint8_t k = 0; k < 12; ++k)
            rig.Note(1 + k % 4, t, 1, uint8_t(40 + k + 12 * (t % 4)));
    rig.Preview->Start(rig.Setup);
    std::size_t largest = 0;
    for (int i = 0; i < 40; ++i) {
        rig.RunFor(50 * PMs);
        largest = std::max(largest, rig.Preview->LastFillSize());
    }
    EXPECT_LE(largest, PreviewFillCapacity);
    // The lower bound shows that the fills were really crowded, without which the upper one would
    // prove little.
    EXPECT_GT(largest, PreviewFillCapacity / 2);
    const std::vector<TSent> sent = rig.Sent();
    // The first bar's notes all went, in time order.
    const auto ons = std::count_if(sent.begin(), sent.end(), [](const TSent &s) {
        // 50 ms of lead and one bar of two seconds; a later note-on would belong to the second
        // pass.
        return (s.Status & 0xF0) == On && s.At < 50 * PMs + 2 * PSec;
    });
    EXPECT_EQ(ons, 96 * 12);
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end(), [](const TSent &a, const TSent &b) { return a.At < b.At; }));
}

TEST(TStylePreviewTest, ActivityMarksTracksThatSounded)
{
    TPreviewRig rig;
    rig.Note(2, 0, 10, 60);
    rig.Note(40, 0, 10, 60);
    rig.Preview->Start(rig.Setup);
    rig.RunFor(300 * PMs);
    std::vector<std::pair<int32_t, int32_t>> masks;
    for (const TPost &p : rig.Handled)
        if (p.Message == PreviewActivityMessageId)
            masks.emplace_back(p.W, p.L);
    ASSERT_GE(masks.size(), 2u);
    // Notes of a tick go out before its report, which names their tracks;
    // the next report starts afresh.
    EXPECT_EQ(masks[0], std::make_pair(int32_t(1u << 1), int32_t(1u << 7)));
    EXPECT_EQ(masks[1], std::make_pair(0, 0));
}

} // namespace t_style_preview_test
