// A song plays: its schedule is built from the song's play record and
// tracks and played through the engine's loopback ports on virtual time.
// Every delivered event is checked: tick, port, channel and bytes, and the
// time it was due.

#include <gtest/gtest.h>

// The song side first: it brings the engine's types in without the clash of
// the two track-condition names.
#include "song/TSongSchedule.h"

// The engine tests' loopback rig on virtual time.
#include "../engine/EngineTestRig.h"

namespace song_playback_test {

namespace {

std::unique_ptr<TInstrLib> TwoPortLibrary()
{
    auto lib = std::make_unique<TInstrLib>("test", 0);
    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>(DefaultOutputDeviceName, true, dtFreeMidi, 0);
    gm->DevPort = 0;
    lib->AddDevice(gm);
    std::unique_ptr<TDevice> drums = std::make_unique<TOutDevice>("Drum Machine", true, dtFreeMidi, 0);
    drums->DevPort = 1;
    lib->AddDevice(drums);
    return lib;
}

// Two tracks: a melody on channel 0 of port 0 over bars 1-2 (ticks
// 0..767), drums on channel 9 of port 1 in bar 1 (ticks 0..383).  120
// beats per minute, 60 from bar 2 on: tick 384 sounds at 2 s, tick 768 at
// 6 s.
struct TTwoTrackSong {
    TTapeSong Song{"Playing"};
    std::unique_ptr<TInstrLib> Library = TwoPortLibrary();

    TTwoTrackSong()
    {
        TInstrDef piano(DefaultOutputDeviceName, "Piano", "acoustic Grand Piano");
        TTrackHeader *melody = Song.Track(2);
        melody->Setup("Melody", 2, 0, 0, 100, 0, &piano, true);
        TPart *m = melody->CreatePartSorted("M", 0, 0, 2, 2, 767);
        m->Ctrls->InsertEvent(0, 0xB0, 7, 100);
        m->Notes->InsertEvent(0, 0x90, 60, 100);
        m->Notes->InsertEvent(96, 0x80, 60, 0);
        m->Notes->InsertEvent(400, 0x90, 64, 80);
        m->Notes->InsertEvent(500, 0x90, 64, 0);        // a note-on with velocity 0 ends it

        TInstrDef kit("Drum Machine", "Drums", "Standard");
        TTrackHeader *drums = Song.Track(3);
        drums->Setup("Drums", 1, 9, 0, 100, 0, &kit, false);
        TPart *d = drums->CreatePartSorted("D", 0, 0, 1, 2, 383);
        d->Notes->InsertEvent(0, 0x90, 36, 110);
        d->Notes->InsertEvent(48, 0x80, 36, 0);
        d->Notes->InsertEvent(383, 0x90, 38, 90);       // on the part's last tick
        d->Notes->InsertEvent(420, 0x80, 38, 0);        // after the part: ends at tick 384

        Song.GlobalCtrlColl->InsertTempo(384, 60);
    }

    std::shared_ptr<TPlaySchedule> Prepare(TSongScheduleBuilder &builder, const TPlayRequest &req)
    {
        Song.PreparePlayRecord(req);
        return builder.Build(Song, Library.get());
    }
};

// One pass of the two-track song from time base on; drums as given.
void AddPass(std::vector<TExpect> &want, int64_t base, bool melody, bool drums)
{
    auto add = [&](bool on, TExpect e) {
        if (on) {
            e.Due += base;
            want.push_back(e);
        }
    };
    add(melody, {0, 0, {0xB0, 7, 100}, 0});
    add(melody, {0, 0, {0x90, 60, 100}, 0});
    add(drums, {0, 1, {0x99, 36, 110}, 0});
    add(drums, {48, 1, {0x89, 36, 0}, Sec / 4});
    add(melody, {96, 0, {0x80, 60, 0}, Sec / 2});
    add(drums, {383, 1, {0x99, 38, 90}, 383 * Sec / 192});
    add(drums, {384, 1, {0x89, 38, 0}, 2 * Sec});
    add(melody, {400, 0, {0x90, 64, 80}, 2 * Sec + 16 * Sec / 96});
    add(melody, {500, 0, {0x90, 64, 0}, 2 * Sec + 116 * Sec / 96});
}

} // namespace

TEST(SongPlayback, TwoTracksWithATempoChangePlayToTheSongEnd)
{
    TEngineRig rig(2, 0); // two outputs, no inputs
    TTwoTrackSong s;
    TSongScheduleBuilder builder;
    auto sched = s.Prepare(builder, {});
    EXPECT_EQ(sched->PlayEnd, 767);
    rig.Engine->EngineSetTempo(s.Song.TempoAtTick(0));
    rig.Engine->EnginePreparePlayback(sched);
    rig.Engine->EngineStart();
    rig.RunTo(10 * Sec);
    std::vector<TExpect> want;
    AddPass(want, 0, true, true);
    ExpectSent(rig.Ports->TakeSent(), want, rig.T0);
    EXPECT_FALSE(rig.Engine->EngineIsPlaying());
}

TEST(SongPlayback, LoopRepeatsTheSong)
{
    TEngineRig rig(2, 0); // two outputs, no inputs
    TTwoTrackSong s;
    TSongScheduleBuilder builder;
    TPlayRequest req;
    req.LoopStart = 0;
    req.LoopEnd = 767;
    req.LoopMode = 1;
    auto sched = s.Prepare(builder, req);
    rig.Engine->EngineSetTempo(s.Song.TempoAtTick(0));
    rig.Engine->EnginePreparePlayback(sched);
    rig.Engine->EngineStart();
    rig.RunTo(12 * Sec + Sec / 10);
    std::vector<TExpect> want;
    AddPass(want, 0, true, true);
    AddPass(want, 6 * Sec, true, true);
    want.push_back({0, 0, {0xB0, 7, 100}, 12 * Sec});
    want.push_back({0, 0, {0x90, 60, 100}, 12 * Sec});
    want.push_back({0, 1, {0x99, 36, 110}, 12 * Sec});
    ExpectSent(rig.Ports->TakeSent(), want, rig.T0);
    EXPECT_TRUE(rig.Engine->EngineIsPlaying());
    rig.Engine->EngineStop();
}

TEST(SongPlayback, MutedAndSoloTracks)
{
    struct TCase {
        const char *name;
        uint8_t melodyCondition, drumsCondition;
        bool melody, drums;
    } cases[] = {
        {"drums muted", 0, NTC_Hide, true, false},
        {"drums solo", NTC_SoloHide, 0, false, true},
        {"melody muted and drums solo", NTC_Hide | NTC_SoloHide, 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TEngineRig rig(2, 0); // two outputs, no inputs
        TTwoTrackSong s;
        s.Song.Track(2)->Condition = c.melodyCondition;
        s.Song.Track(3)->Condition = c.drumsCondition;
        TSongScheduleBuilder builder;
        auto sched = s.Prepare(builder, {});
        rig.Engine->EngineSetTempo(s.Song.TempoAtTick(0));
        rig.Engine->EnginePreparePlayback(sched);
        rig.Engine->EngineStart();
        rig.RunTo(10 * Sec);
        std::vector<TExpect> want;
        AddPass(want, 0, c.melody, c.drums);
        ExpectSent(rig.Ports->TakeSent(), want, rig.T0);
    }
}

TEST(SongPlayback, EditDuringPlaybackIsPlayedFromTheRebuiltSchedule)
{
    TEngineRig rig(2, 0); // two outputs, no inputs
    TTwoTrackSong s;
    TSongScheduleBuilder builder;
    auto sched = s.Prepare(builder, {});
    rig.Engine->EngineSetTempo(s.Song.TempoAtTick(0));
    rig.Engine->EnginePreparePlayback(sched);
    rig.Engine->EngineStart();
    rig.RunTo(Sec);                                     // tick 192
    // The drums are muted and a note is added to the melody.
    s.Song.Track(3)->Condition = NTC_Hide;
    TPart *m = s.Song.GetPart(2, 0);
    m->Notes->InsertEvent(600, 0x90, 67, 70);
    m->Notes->InsertEvent(700, 0x80, 67, 0);
    builder.TrackChanged(2);
    rig.Engine->EngineScheduleChanged(builder.Rebuild(s.Song, s.Library.get()));
    rig.RunTo(10 * Sec);
    std::vector<TExpect> want;
    AddPass(want, 0, true, false);
    want.insert(want.begin() + 2, {0, 1, {0x99, 36, 110}, 0});
    want.insert(want.begin() + 3, {48, 1, {0x89, 36, 0}, Sec / 4});
    want.push_back({600, 0, {0x90, 67, 70}, 2 * Sec + 216 * Sec / 96});
    want.push_back({700, 0, {0x80, 67, 0}, 2 * Sec + 316 * Sec / 96});
    ExpectSent(rig.Ports->TakeSent(), want, rig.T0);
}

} // namespace song_playback_test
