/*
 * Checks that changing a song's resolution multiplies its ticks by one factor, or changes nothing
 * when the change is refused. The tests build a song at 96 ticks per quarter, flatten its ticks
 * into one vector, call SetResolution and compare a second vector with the first by position. That
 * works only while the lists keep their length and order. The resolution is held twice, in the
 * song and in the global TickerResolution(), so both are checked.
 */
#include "songfiles/SongResolution.h"

#include "SongFixture.h"
#include "base/QorErrors.h"
#include "scorelayout/TScoreData.h"
#include "song/TMetaStrCounter.h"
#include "song/TSysexCounterColl.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <gtest/gtest.h>

namespace song_resolution_test {

namespace {

// Every tick the resolution change must scale, in one flat list.
std::vector<int64_t> AllTicks(const TTapeSong &song)
{
    std::vector<int64_t> ticks;
    auto list = [&ticks](const auto &items) {
        for (const auto &e : items)
            ticks.push_back(e->Tick);
    };
    list(*song.BandStruct);
    list(*song.TuneList);
    for (const TMidiCounter &c : *song.GlobalCtrlColl)
        ticks.push_back(c.Tick);
    list(*song.KaraokeList);
    list(*song.ChordList);
    list(*song.MetaEvents);
    list(*song.SysExColl);
    for (int n = 1; n <= TrackSlotCount; ++n)
        for (const auto &p : *song.Track(n)->PartList) {
            ticks.push_back(p->PartStart);
            // PartEnd is the last tick inside the part, so the tick after it is what scales. From
            // 96 to 192 an end of 383 must become 384 * 2 - 1 = 767, not 766.
            ticks.push_back(p->PartEnd + 1);
            for (const TMidiCounter &c : *p->Notes)
                ticks.push_back(c.Tick);
            for (const TMidiCounter &c : *p->Ctrls)
                ticks.push_back(c.Tick);
            list(*p->Lyrics);
            list(*p->Meta);
        }
    // Needs a song that already has a layout with at least one print track, as TSongAt96 builds
    // it.
    const TScoreData &layout = *ArrangeListOf(song)->LayoutAt(0);
    list(*layout.ScoreTexts);
    list(*layout.PrintSection->PrintTrackList->First()->FreeTrackTextList);
    return ticks;
}

struct TSongAt96 {
    // Declared first, so it is destroyed last, after the song.
    TResolutionGuard Guard;
    TTestDefaults Defaults;
    TTapeSong Song{"x.tsn"};

    TSongAt96()
    {
        // Comes before the entries below because their ticks are counted in this resolution: 768
        // for bar 3 is two 4/4 bars of 4 * 96.
        TickerResolution().SetResolution(96);
        Song.TaktArtList->SetMeterAt(Song.TaktArtList->BarToTick(5), MakeMeter(3, 4));
        TPart &p = AddTrackPart(Song, 2, 0, 1, 8, {60, 62, 64});
        p.Ctrls->Add(TMidiCounter::CreateWithMsg(37, 0xB0, 7, 90));
        p.Lyrics->AddText(96, 1, false, "la");
        Song.Track(2)->ShowInMainScore = true;
        Song.GlobalCtrlColl->InsertTempo(384, 100);
        Song.TuneList->SetKeyAtBar(3, 768, 2);
        Song.KaraokeList->AddText(50, 1, false, "text");
        Song.ChordList->AddText(384, 0, false, "C");
        Song.BandStruct->InsertSorted(768, 2);
        int index = -1;
        auto meta = TMetaStrCounter::Create(1000, nullptr, 0, 6);
        meta->SetText("Marke");
        Song.MetaEvents->InsertSorted(std::move(meta), index);
        const uint8_t sysex[] = {0xF0, 0x43, 0xF7};
        Song.SysExColl->Add(TSysexCounter::Create(3, TSysexMsg(sysex, sizeof sysex)));
        TScoreData &layout = *BuildScoreLayout(Song, false, Defaults.Get());
        layout.ScoreTexts->AddText(200, 1, false, "frei");
        layout.PrintSection->PrintTrackList->First()->FreeTrackTextList->AddText(77, 1, false, "Spur");
    }
};

} // namespace

TEST(SongResolution, EveryTickScalesWithTheResolution)
{
    struct TCase {
        // The factors are 2, 20 and 5, so on the way up no tick has to be rounded.
        int32_t from, to;
    } cases[] = {{96, 192}, {96, 1920}, {96, 480}};
    for (const TCase &c : cases) {
        TSongAt96 f;
        TTapeSong &song = f.Song;
        if (c.from != 96)
            SetResolution(song, c.from);
        const std::vector<int64_t> before = AllTicks(song);
        const int32_t bar9 = song.TaktArtList->BarToTick(9);
        EXPECT_EQ(SetResolution(song, c.to), 0) << c.to;
        const double factor = double(c.to) / c.from;
        const std::vector<int64_t> after = AllTicks(song);
        // Stops here on a mismatch, since the loop below indexes both vectors with one counter.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], std::nearbyint(double(before[i]) * factor)) << c.to << " tick " << i;
        EXPECT_EQ(song.ppQTickerRes, c.to);
        EXPECT_EQ(TickerResolution().Resolution, c.to);
        // The bars stay: bar 9 (after the 3/4 change) starts at the scaled tick.
        EXPECT_EQ(song.TaktArtList->BarToTick(9), std::nearbyint(bar9 * factor)) << c.to;
        EXPECT_EQ(song.TaktArtList->GetBarLengthTicks(6), 3 * c.to);
        EXPECT_TRUE(song.Modified);
    }
}

TEST(SongResolution, DownwardsTicksRoundToTheNearestHalvesToEven)
{
    TSongAt96 f;
    // Doubling first makes the song's own ticks even, so they halve back exactly and only the odd
    // ticks added below meet a tie.
    SetResolution(f.Song, 192);
    TPart &p = *f.Song.Track(2)->PartList->First();
    for (int32_t tick : {1001, 1003, 1005, 1007, 1008})
        p.Ctrls->Add(TMidiCounter::CreateWithMsg(tick, 0xB0, 10, 64));
    SetResolution(f.Song, 96);
    std::vector<int32_t> ticks;
    // The limit of 500 leaves out the fixture's own controller at tick 37.
    for (const TMidiCounter &c : *p.Ctrls)
        if (c.Tick >= 500)
            ticks.push_back(c.Tick);
    // 1001 / 2 = 500.5 goes down to 500, 1003 / 2 = 501.5 goes up to 502 and 1005 / 2 = 502.5 goes
    // down to 502, so two controllers may end up on one tick.
    const std::vector<int32_t> want = {500, 502, 502, 504, 504};
    EXPECT_EQ(ticks, want);
}

TEST(SongResolution, RefusedChangesLeaveTheSongAsItWas)
{
    // 200,000,000 * 20 and 1,073,741,824 * 2 both pass the int32_t maximum of 2,147,483,647, the
    // second by just one.
    struct TCase {
        const char *what;
        int32_t resolution;
        int32_t farTick; // a meta event there, or none at 0
    } cases[] = {{"no song resolution", 100, 0},
                 {"zero", 0, 0},
                 {"overflow", 1920, 200'000'000},
                 {"overflow at the limit", 192, 1'073'741'824}};
    for (const TCase &c : cases) {
        TSongAt96 f;
        TTapeSong &song = f.Song;
        if (c.farTick) {
            int index = -1;
            song.MetaEvents->InsertSorted(TMetaStrCounter::Create(c.farTick, nullptr, 0, 1), index);
        }
        // Cleared so that the last check shows whether the refused call set it.
        song.Modified = false;
        const std::vector<int64_t> before = AllTicks(song);
        const int32_t bar9 = song.TaktArtList->BarToTick(9);
        EXPECT_THROW(SetResolution(song, c.resolution), ERangeError) << c.what;
        EXPECT_EQ(AllTicks(song), before) << c.what;
        EXPECT_EQ(song.TaktArtList->BarToTick(9), bar9) << c.what;
        EXPECT_EQ(song.ppQTickerRes, 96) << c.what;
        EXPECT_EQ(TickerResolution().Resolution, 96) << c.what;
        EXPECT_FALSE(song.Modified) << c.what;
    }
}

} // namespace song_resolution_test
