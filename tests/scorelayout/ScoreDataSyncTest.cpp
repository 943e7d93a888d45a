// A score layout kept in step with its song: print tracks, bar fields,
// ticks and the layout's private meta texts.

#include "scorelayout/TScoreData.h"

#include "base/TConfigFile.h"
#include "engine/TrackConditions.h"
#include "scorelayout/TPrintInfos.h"
#include "song/TMetaStrCounterColl.h"

#include <gtest/gtest.h>

#include <vector>

namespace score_data_sync_test {

namespace {

constexpr uint8_t UsedTrack = 0;

// A song's 64 track slots, all unused until a test sets them up.
struct TSong {
    TSongTrackSlots Tracks;
    TSong()
    {
        for (int i = 0; i < TrackSlotCount; ++i) {
            Tracks[std::size_t(i)] = TTrackHeader::Create(uint8_t(i + 1));
            Tracks[std::size_t(i)]->Condition = NTC_None;
        }
    }
    TTrackHeader &Track(int nr) { return *Tracks[std::size_t(nr - 1)]; }
    // A used track shown in the score, with one part of bars [firstBar, firstBar + bars).
    TTrackHeader &Shown(int nr, const std::string &name, int32_t firstBar = 0, int32_t bars = 0)
    {
        TTrackHeader &t = Track(nr);
        t.Condition = UsedTrack;
        t.ShowInMainScore = true;
        t.TrackName = name;
        if (bars > 0)
            t.CreatePartSorted("part", 0, firstBar, bars, 0, 0);
        return t;
    }
};

std::unique_ptr<TScoreData> NewLayout()
{
    TConfigFile store("unused", 1);
    return TScoreData::CreateDefault(stSongLayout, TPrintInfos(), store);
}

std::vector<int> TrackNumbers(const TScoreData &d)
{
    std::vector<int> out;
    for (const auto &t : *d.PrintSection->PrintTrackList)
        out.push_back(t->TrackNr);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> Fields(const TScoreData &d)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto &f : *d.FieldList)
        out.emplace_back(f->BarStart, f->BarNum);
    return out;
}

TEST(ScoreDataSync, ShownTracksBecomePrintTracks)
{
    TSong song;
    TTrackHeader &bass = song.Shown(5, "Bass", 0, 8);
    bass.KeyTyp = KeyTypeGrand;
    bass.yFirst = 70;
    bass.yChord = 21;
    song.Shown(3, "Lead", 0, 4);
    song.Shown(1, "Record", 0, 20); // the record track never shows
    auto d = NewLayout();
    TPageObject *page = d->AddPage(1, 4, 0, 0);
    d->GetLineInfo(page, 0);

    EXPECT_TRUE(d->SyncWithSong(song.Tracks, true));
    EXPECT_EQ(TrackNumbers(*d), (std::vector<int>{3, 5}));
    const TPrintTrackObject &lead = *d->PrintSection->PrintTrackList->Items(0);
    const TPrintTrackObject &second = *d->PrintSection->PrintTrackList->Items(1);
    EXPECT_EQ(lead.TrackTitle, "Lead");
    EXPECT_EQ(lead.ShortTitle, "Lead");
    EXPECT_TRUE(lead.Lyrics);
    // Only the first staff keeps the lyrics and chords of a new layout.
    EXPECT_FALSE(second.Lyrics);
    EXPECT_FALSE(second.Chords);
    EXPECT_EQ(second.KeyType, KeyTypeGrand);
    EXPECT_EQ(second.yFirst, 70);
    EXPECT_EQ(second.yChord, 21);
    EXPECT_EQ(second.Transpose, 0);
    // Every line gets a staff entry for each new print track.
    ASSERT_EQ(d->LineList->Count(), 1);
    EXPECT_EQ(d->LineList->First()->Singles->Count(), 2);
    EXPECT_EQ(d->LineList->First()->Singles->Items(1)->Tck, 5);
    // The fields reach the end of the longest shown track.
    EXPECT_EQ(Fields(*d), (std::vector<std::pair<int32_t, int32_t>>{{0, 8}}));

    // In step: nothing changes; a changed staff type is taken over quietly.
    bass.KeyTyp = 0;
    bass.SplitKey = 60;
    EXPECT_FALSE(d->SyncWithSong(song.Tracks, true));
    EXPECT_EQ(second.KeyType, 0);
    EXPECT_EQ(second.SplitKey, 60);
}

TEST(ScoreDataSync, UnusedTracksLoseTheirStaves)
{
    TSong song;
    song.Shown(2, "A", 0, 4);
    song.Shown(4, "B", 0, 6);
    song.Shown(6, "C", 0, 2);
    auto d = NewLayout();
    d->SyncWithSong(song.Tracks, true);
    TPageObject *page = d->AddPage(1, 4, 0, 0);
    d->GetLineInfo(page, 0)->Singles->Items(2)->Tck = 66;

    song.Track(4).Condition = NTC_None;
    EXPECT_TRUE(d->SyncWithSong(song.Tracks, true));
    EXPECT_EQ(TrackNumbers(*d), (std::vector<int>{2, 6}));
    EXPECT_FALSE(song.Track(4).ShowInMainScore);
    // The staff after the removed one keeps its own line entry.
    const TSingleLineInfoList &singles = *d->LineList->First()->Singles;
    ASSERT_EQ(singles.Count(), 2);
    EXPECT_EQ(singles.Items(1)->Tck, 66);
    // The longest remaining track ends at bar 4.
    EXPECT_EQ(Fields(*d), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}}));
}

TEST(ScoreDataSync, WithoutTrackSyncOnlyTheFieldsFollow)
{
    TSong song;
    song.Shown(2, "A", 0, 10);
    auto d = NewLayout();
    EXPECT_FALSE(d->SyncWithSong(song.Tracks, false));
    EXPECT_TRUE(d->PrintSection->PrintTrackList->Empty());
    EXPECT_TRUE(d->FieldList->Empty());

    d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = 2;
    song.Track(3).Condition = UsedTrack; // shown nowhere, not picked up
    song.Track(3).ShowInMainScore = true;
    EXPECT_TRUE(d->SyncWithSong(song.Tracks, false));
    EXPECT_EQ(TrackNumbers(*d), (std::vector<int>{2}));
    EXPECT_EQ(Fields(*d), (std::vector<std::pair<int32_t, int32_t>>{{0, 10}}));
}

// The fields grow and shrink with the song, keeping the bars the user hid.
TEST(ScoreDataSync, FieldsFollowTheSongLength)
{
    using TFields = std::vector<std::pair<int32_t, int32_t>>;
    struct TCase {
        const char *what;
        TFields before;
        int32_t songBars;
        TFields after;
        bool changed;
    } cases[] = {
        {"grows from nothing", {}, 12, {{0, 12}}, true},
        {"grows at the end", {{0, 10}}, 12, {{0, 12}}, true},
        {"shrinks", {{0, 10}}, 6, {{0, 6}}, true},
        {"in step", {{0, 10}}, 10, {{0, 10}}, false},
        {"hidden middle, in step", {{0, 10}, {12, 8}}, 20, {{0, 10}, {12, 8}}, false},
        {"hidden middle, grows", {{0, 10}, {12, 8}}, 24, {{0, 10}, {12, 12}}, true},
        {"hidden middle, shrinks", {{0, 10}, {12, 8}}, 16, {{0, 10}, {12, 4}}, true},
        {"hidden intro, shrinks", {{4, 16}}, 18, {{4, 14}}, true},
        {"song emptied", {{0, 10}}, 0, {}, true},
    };
    for (const TCase &k : cases) {
        TSong song;
        song.Shown(2, "A", 0, k.songBars);
        auto d = NewLayout();
        d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = 2;
        for (auto [start, num] : k.before)
            d->FieldList->AddNew<TPrintFieldObject>(start, num);
        d->FieldList->RenumberRelativeStarts();
        EXPECT_EQ(d->SyncWithSong(song.Tracks, false), k.changed) << k.what;
        EXPECT_EQ(Fields(*d), k.after) << k.what;
        int32_t relStart = 0;
        for (const auto &f : *d->FieldList) {
            EXPECT_EQ(f->RelStartBar, relStart) << k.what;
            relStart += f->BarNum;
        }
    }
}

TEST(ScoreDataSync, ScaleTicksScalesEverySymbolList)
{
    auto d = NewLayout();
    InsertGraficSortedByTick(*d->GlobalGraficList, TGraficCharCounter::Create(960, 0, 0, 110, 0, 0, 0));
    auto *t = d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>();
    InsertGraficSortedByTick(*t->TrackGraficList, TGraficCharCounter::Create(480, 0, 0, 50, 0, 0, 0));
    d->ScaleTicks(2.0);
    EXPECT_EQ(d->GlobalGraficList->First()->Tick, 1920);
    EXPECT_EQ(t->TrackGraficList->First()->Tick, 960);
}

TEST(ScoreDataSync, LayoutMetaTextsTravelWithTheSong)
{
    auto d = NewLayout();
    for (uint8_t nr : {2, 5})
        d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = nr;
    d->PrintSection->SwingOn = true;
    d->PrintSection->NoteBest = 3;
    d->PrintSection->NSplit3 = true;
    TMetaStrCounterColl metas;
    auto marker = std::make_unique<TMetaStrCounter>();
    marker->Tick = 0;
    marker->MetaType = 6;
    marker->SetText("$TS:9,");
    metas.Add(std::move(marker));
    d->WriteLayoutMetaTexts(metas);
    ASSERT_EQ(metas.Count(), 3);
    EXPECT_EQ(metas.Items(0)->GetText(), d->LayoutOptionsText());
    EXPECT_EQ(metas.Items(1)->GetText(), "$TS:2,5,");
    EXPECT_EQ(metas.Items(1)->MetaType, 1);
    EXPECT_EQ(metas.Items(0)->Tick, 0);

    auto e = NewLayout();
    std::string trackList = "stale";
    EXPECT_FALSE(e->ReadLayoutMetaTexts(metas, trackList));
    EXPECT_EQ(trackList, "2,5,"); // the marker of another kind does not count
    EXPECT_TRUE(e->PrintSection->SwingOn);
    EXPECT_EQ(e->PrintSection->NoteBest, 3);
    EXPECT_TRUE(e->PrintSection->NSplit3);

    // Without "$TS:" the list stays empty; a short "$VS:" changes nothing.
    TMetaStrCounterColl none;
    auto shortOptions = std::make_unique<TMetaStrCounter>();
    shortOptions->MetaType = 1;
    shortOptions->SetText("$VS:t,1,");
    none.Add(std::move(shortOptions));
    auto f = NewLayout();
    const std::string before = f->LayoutOptionsText();
    EXPECT_TRUE(f->ReadLayoutMetaTexts(none, trackList));
    EXPECT_TRUE(trackList.empty());
    EXPECT_EQ(f->LayoutOptionsText(), before);

    // A "$TS:" text at a later tick is an ordinary text.
    TMetaStrCounterColl later;
    auto moved = std::make_unique<TMetaStrCounter>();
    moved->Tick = 96;
    moved->MetaType = 1;
    moved->SetText("$TS:3,");
    later.Add(std::move(moved));
    EXPECT_TRUE(f->ReadLayoutMetaTexts(later, trackList));
}

} // namespace

} // namespace score_data_sync_test
