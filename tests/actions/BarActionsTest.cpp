// Bars of the whole song deleted and inserted, the song-wide lists moved
// in time, tempo, keys, time signatures and the whole-song transposition,
// each run through do, undo, redo and undo.

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/BarActions.h"
#include "actions/GlobalActions.h"
#include "actions/ScoreLists.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/TConfigFile.h"
#include "base/SettingIds.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/ChordTextTranspose.h"
#include "songfiles/RangeClips.h"
#include "song/TTapeClip.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace bar_actions_test {

namespace {

constexpr int32_t Q = 96;
constexpr int32_t Bar = 4 * Q;

// 12 bars of 4/4 at 96 ticks per quarter.  Track 2: a part over bars 1-2
// and one over bars 5-6; track 3: a part over bars 3-8.  Chords, lyrics,
// tempo changes, a key change at bar 5, meta texts, and one score layout
// with global and print-track symbols and a line text.
struct TBarSong {
    TSongBuilder Builder{96, 12};
    TConfigFile Store{"", ProgramSettingsVersion};
    TUndoAppliers Appliers;

    TBarSong()
    {
        RegisterUndoAppliers(Appliers);
        Builder.Track(2, "Melody").Part(1, 2).Note(0, Q, 60).Note(Bar + Q, Q, 62);
        Builder.Part(5, 2).Note(4 * Bar, 2 * Q, 64).Note(5 * Bar + 3 * Q, Q, 65);
        Builder.Track(3, "Bass").Part(3, 6).Note(2 * Bar, Bar, 40).Note(7 * Bar + 2 * Q, 2 * Bar - 2 * Q, 43);
        Builder.ChordSymbol(0, "C").ChordSymbol(2 * Bar - 1, "F").ChordSymbol(2 * Bar, "G7").ChordSymbol(6 * Bar, "Am");
        Builder.Lyric(Q, "la").Lyric(2 * Bar - 1, "lo").Lyric(3 * Bar, "li");
        Builder.Key(5, 9);
        Builder.GlobalSymbol(2 * Bar + Q, 110).GlobalSymbol(Q, 126);
        Song().GlobalCtrlColl->InsertTempo(0, 120);
        Song().GlobalCtrlColl->InsertTempo(Bar + 2 * Q, 90);
        Song().GlobalCtrlColl->InsertTempo(4 * Bar, 140);
        AddMeta(Bar, "one");
        AddMeta(5 * Bar, "two");
        auto layout = Builder.Layout(Store);
        TPrintTrackObject *pt = PrintTrackAt(layout.get(), layout->PrintTrackIndex(2));
        pt->TrackGraficList->InsertSorted(Bar + 10, 0, 0, 61, 0, 0, 0);
        pt->TrackGraficList->InsertSorted(6 * Bar, 0, 0, 61, 0, 0, 0);
        pt->FreeTrackTextList->Add(TStrCounter::Create(4 * Bar + Q, false, 0, 0, "dolce"));
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    TTapeSong &Song() { return Builder.Song(); }
    TScoreData &Layout() { return *LayoutOfRegister(Song(), 0); }
    void AddMeta(int32_t tick, const std::string &text)
    {
        int index = -1;
        Song().MetaEvents->InsertSorted(
            TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()), 6),
            index);
    }
    // A meter change as the meter actions leave it: renumbered.
    void Meter(int32_t bar, uint8_t numerator, uint8_t denominator)
    {
        Builder.Meter(bar, numerator, denominator);
        Song().TaktArtList->RenumberFields();
    }
    std::string Cycle(const TSongEdit &edit) { return CheckUndoRedoCycle(Song(), edit, Appliers); }
    // "tick:num/den" per meter field.
    std::vector<std::string> Meters()
    {
        std::vector<std::string> out;
        for (const auto &f : *Song().TaktArtList)
            out.push_back(std::to_string(f->beginC) + ":" + std::to_string(f->Numerator) + "/" +
                          std::to_string(f->Denominator));
        return out;
    }
    std::vector<int32_t> Ticks(const TStrCounterColl &list)
    {
        std::vector<int32_t> out;
        for (const auto &e : list)
            out.push_back(e->Tick);
        return out;
    }
    TUndoRunResult Apply(bool undo) { return RunUndoRedo(Song(), *Song().Undo, undo, Appliers, false); }
};

struct BarActionsTest : ::testing::Test, TBarSong {};

using M = std::vector<std::string>;

// ---------------------------------------------------------------- bars

TEST_F(BarActionsTest, DeletesAndInsertsBarsUndoAndRedoTable)
{
    struct TCase {
        const char *Name;
        TSongEdit Edit;
    };
    const uint16_t m34 = MakeMeter(3, 4);
    const std::vector<TCase> cases = {
        {"delete bars 1-2", [](TTapeSong &s) { return DoSongBarsDelete(s, 1, 2, true, 2 * Bar); }},
        {"delete bars 3-4", [](TTapeSong &s) { return DoSongBarsDelete(s, 3, 2, true, 2 * Bar); }},
        {"delete bar 6", [](TTapeSong &s) { return DoSongBarsDelete(s, 6, 1, true, Bar); }},
        {"clear bars 2-3", [](TTapeSong &s) { return DoSongBarsDelete(s, 2, 2, false, 2 * Bar); }},
        {"insert 2 bars at 5", [](TTapeSong &s) { return DoBarsInsertWithMeter(s, 5, 2, DefaultMeter, 2 * Bar); }},
        {"insert 3/4 at 5", [=](TTapeSong &s) { return DoBarsInsertWithMeter(s, 5, 2, m34, 2 * 3 * Q); }},
        {"insert 3/4 at 1", [=](TTapeSong &s) { return DoBarsInsertWithMeter(s, 1, 1, m34, 3 * Q); }},
        {"insert 4/4 at 1", [](TTapeSong &s) { return DoBarsInsertWithMeter(s, 1, 2, DefaultMeter, 2 * Bar); }},
        {"insert at 3 inside a part", [](TTapeSong &s) { return DoBarsInsertWithMeter(s, 4, 1, DefaultMeter, Bar); }},
    };
    for (const TCase &c : cases) {
        TBarSong fresh;
        EXPECT_EQ(fresh.Cycle(c.Edit), "") << c.Name;
    }
}

TEST_F(BarActionsTest, DeletingTheFirstBarsKeepsTheFirstMeterFieldAndPullsTheRestBack)
{
    Meter(7, 3, 4);
    auto step = DoSongBarsDelete(Song(), 1, 2, true, 2 * Bar);
    EXPECT_EQ(Meters(), (M{"0:4/4", "1536:3/4"}));
    // Chords: "F" stood on the last tick of bar 2 and goes with the bars.
    EXPECT_EQ(Ticks(*Song().ChordList), (std::vector<int32_t>{0, 6 * Bar - 2 * Bar}));
    EXPECT_EQ(Song().ChordList->Items(0)->Text, "G7");
    EXPECT_EQ(Ticks(*Song().KaraokeList), (std::vector<int32_t>{Bar}));
    EXPECT_EQ(Song().TuneList->Last()->BarNr, 3);
    EXPECT_EQ(Song().TuneList->Last()->Tick, 2 * Bar);
    // The part over bars 1-2 is gone; the others start two bars earlier.
    ASSERT_EQ(Song().Track(2)->PartList->Count(), 1);
    EXPECT_EQ(Song().Track(2)->PartList->Items(0)->PartStart, 2 * Bar);
    EXPECT_EQ(Song().Track(2)->PartList->Items(0)->StartTaktNr, 2);
    EXPECT_EQ(Song().Track(3)->PartList->Items(0)->PartStart, 0);
}

TEST_F(BarActionsTest, DeletingTheBarsBeforeAKeyChangeMakesItTheSongKey)
{
    // The key of bar 5 becomes the song key; no second entry stands at bar 1.
    for (int32_t bars : {4, 3}) {
        TBarSong fresh;
        const std::string report = fresh.Cycle([&](TTapeSong &s) {
            auto step = DoSongBarsDelete(s, 1, bars, true, bars * Bar);
            EXPECT_EQ(s.TuneList->GetSongKey(), bars == 4 ? 9 : 0) << bars;
            EXPECT_EQ(s.TuneList->Count(), bars == 4 ? 1 : 2) << bars;
            return step;
        });
        EXPECT_EQ(report, "") << bars;
    }
}

TEST_F(BarActionsTest, DeletingBarsWhereAnotherMeterBeginsGivesTheSongThatMeter)
{
    Meter(2, 3, 4);
    const std::string report = Cycle([](TTapeSong &s) { return DoSongBarsDelete(s, 1, 2, true, Bar + 3 * Q); });
    EXPECT_EQ(report, "");
    Song().Undo->Push(DoSongBarsDelete(Song(), 1, 2, true, Bar + 3 * Q));
    EXPECT_EQ(Meters(), (M{"0:3/4"}));
}

// Bar 10 is cut short by a 2/4 bar 11, and 4/4 resumes at bar 12.  Taking
// out bar 11's meter field lets bar 10 run on to a full bar, so bar 11
// would start a bar later than the bar that is deleted.
TEST_F(BarActionsTest, DeletingABarAfterAShortBarTakesOutThatBarsTime)
{
    const int32_t bar11 = 9 * Bar + 2 * Q;
    const int32_t bar12 = bar11 + 2 * Q;
    SongInsertMeterAt(Song(), bar11, MakeMeter(2, 4));
    SongInsertMeterAt(Song(), bar12, DefaultMeter);
    SongRenumberMeters(Song());
    Builder.ChordSymbol(bar12, "Dm");
    Song().TuneList->Add(std::make_unique<TTonartObj>(12, bar12, 4));
    AddMeta(bar12, "three");
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = DoSongBarsDelete(s, 11, 1, true, 2 * Q);
        EXPECT_EQ(Meters(), (M{"0:4/4", std::to_string(bar11) + ":4/4"}));
        EXPECT_EQ(s.ChordList->Last()->Tick, bar11);
        EXPECT_EQ(s.TuneList->Last()->Tick, bar11);
        EXPECT_EQ(s.TuneList->Last()->BarNr, 11);
        EXPECT_EQ(s.MetaEvents->Last()->Tick, bar11);
        return step;
    });
    EXPECT_EQ(report, "");
}

// A 4/4 bar and a 2/4 bar are no whole number of 4/4 bars, but they are
// whole bars: what follows them moves back by two bars.
TEST_F(BarActionsTest, DeletingBarsOfTwoMetersPullsTheKeysAndScoreBack)
{
    const int32_t bar10 = 9 * Bar;
    const int32_t bar11 = bar10 + 2 * Q;
    SongInsertMeterAt(Song(), bar10, MakeMeter(2, 4));
    SongInsertMeterAt(Song(), bar11, DefaultMeter);
    SongRenumberMeters(Song());
    Song().TuneList->Add(std::make_unique<TTonartObj>(11, bar11, 4));
    TPrintTrackObject *pt = PrintTrackAt(&Layout(), Layout().PrintTrackIndex(2));
    pt->TrackGraficList->InsertSorted(bar11, 0, 0, 61, 0, 0, 0);
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = DoSongBarsDelete(s, 9, 2, true, Bar + 2 * Q);
        EXPECT_EQ(s.TuneList->Last()->Tick, 8 * Bar);
        EXPECT_EQ(s.TuneList->Last()->BarNr, 9);
        EXPECT_EQ(pt->TrackGraficList->Last()->Tick, 8 * Bar);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(BarActionsTest, InsertedBarsOfAnotherMeterKeepTheMeterAfterThem)
{
    const uint16_t m34 = MakeMeter(3, 4);
    Song().Undo->Push(DoBarsInsertWithMeter(Song(), 5, 2, m34, 6 * Q));
    EXPECT_EQ(Meters(), (M{"0:4/4", "1536:3/4", "2112:4/4"}));
    Apply(true);
    EXPECT_EQ(Meters(), (M{"0:4/4"}));
    Apply(false);
    EXPECT_EQ(Meters(), (M{"0:4/4", "1536:3/4", "2112:4/4"}));
}

// Two 3/4 bars are no whole number of the 4/4 bars the song had at bar 5,
// but they are whole bars: what stood at bar 5 moves on after them.
TEST_F(BarActionsTest, InsertedBarsOfAnotherMeterMoveTheKeysAndScoreAlong)
{
    const int32_t inserted = 2 * 3 * Q;
    const int32_t barsBefore = Layout().FieldList->TotalBarCount();
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = DoBarsInsertWithMeter(s, 5, 2, MakeMeter(3, 4), inserted);
        EXPECT_EQ(s.TuneList->Last()->Tick, 4 * Bar + inserted);
        EXPECT_EQ(s.TuneList->Last()->BarNr, 7);
        EXPECT_EQ(Layout().FieldList->TotalBarCount(), barsBefore + 2);
        const TPrintTrackObject *pt = PrintTrackAt(&Layout(), Layout().PrintTrackIndex(2));
        EXPECT_EQ(pt->TrackGraficList->Last()->Tick, 6 * Bar + inserted);
        EXPECT_EQ(pt->FreeTrackTextList->Last()->Tick, 4 * Bar + Q + inserted);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(BarActionsTest, MeterFieldAtTheInsertionBarMovesOnRedoButTickZeroStays)
{
    Meter(5, 2, 4);
    Song().Undo->Push(DoBarsInsertWithMeter(Song(), 5, 1, DefaultMeter, Bar));
    EXPECT_EQ(Meters(), (M{"0:4/4", "1920:2/4"}));
    Apply(true);
    EXPECT_EQ(Meters(), (M{"0:4/4", "1536:2/4"}));
    Apply(false);
    EXPECT_EQ(Meters(), (M{"0:4/4", "1920:2/4"}));

    TBarSong atOne;
    atOne.Song().Undo->Push(DoBarsInsertWithMeter(atOne.Song(), 1, 2, DefaultMeter, 2 * Bar));
    atOne.Apply(true);
    EXPECT_EQ(atOne.Meters(), (M{"0:4/4"}));
    EXPECT_EQ(atOne.Song().Track(2)->PartList->Items(0)->PartStart, 0);
}

TEST_F(BarActionsTest, InsertingBarsMovesScoreBarFieldsAndSymbols)
{
    const int32_t barsBefore = Layout().FieldList->TotalBarCount();
    Song().Undo->Push(DoBarsInsertWithMeter(Song(), 2, 2, DefaultMeter, 2 * Bar));
    EXPECT_EQ(Layout().FieldList->TotalBarCount(), barsBefore + 2);
    EXPECT_EQ(Layout().GlobalGraficList->Items(1)->Tick, 4 * Bar + Q);
    Apply(true);
    EXPECT_EQ(Layout().FieldList->TotalBarCount(), barsBefore);
    EXPECT_EQ(Layout().GlobalGraficList->Items(1)->Tick, 2 * Bar + Q);
}

TEST_F(BarActionsTest, GlobalListsMoveInTicksAndNeverBeforeZero)
{
    EXPECT_EQ(Cycle([](TTapeSong &s) {
                  auto step = TUndoBasisObject::CreateStep(acGlobalTimeInsert);
                  step->AddRecord(DoGlobalListsTimeShift(s, Bar, 48));
                  return step;
              }),
              "");
    auto record = DoGlobalListsTimeShift(Song(), 0, -200);
    EXPECT_EQ(Ticks(*Song().KaraokeList), (std::vector<int32_t>{0, 2 * Bar - 201, 3 * Bar - 200}));
    EXPECT_EQ(record->Action, gaTimeRemoved);
}

TEST_F(BarActionsTest, ScoreTimeRecordsOverAllLayoutsGiveTheBarFieldsBack)
{
    EXPECT_EQ(Cycle([](TTapeSong &s) {
                  auto step = TUndoBasisObject::CreateStep(acScoreTimeInsert);
                  DoScoreTimeInsert(*step, s, 2 * Bar, Bar, -1);
                  return step;
              }),
              "");
    EXPECT_EQ(Cycle([](TTapeSong &s) {
                  auto step = TUndoBasisObject::CreateStep(acScoreTimeRemove);
                  DoScoreTimeRemove(*step, s, Bar, 3 * Bar, -1);
                  DoScoreTrackTimeInsert(*step, s, 0, Q, Bar, 0);
                  return step;
              }),
              "");
}

// ---------------------------------------------------------------- global lists

TEST_F(BarActionsTest, GlobalEditsUndoAndRedoTable)
{
    struct TCase {
        const char *Name;
        TSongEdit Edit;
    };
    const std::vector<TCase> cases = {
        {"tempo set", [](TTapeSong &s) { return DoTempoSet(s, Bar + 3 * Q, 75); }},
        {"tempo insert", [](TTapeSong &s) { return DoTempoEdit(s, 1, 3 * Bar, 0, 0, 100); }},
        {"tempo delete", [](TTapeSong &s) { return DoTempoEdit(s, 2, Bar + 2 * Q, 0, 0, 90); }},
        {"tempo move", [](TTapeSong &s) { return DoTempoEdit(s, 4, Bar + 2 * Q, 95, 2 * Bar, 90); }},
        {"tempo range",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acTempoDelete);
             step->AddRecord(DoTempoDeleteRange(s, Bar, 4 * Bar));
             return step;
         }},
        {"master delta",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acMasterDelta);
             DoSongMasterDeltaSet(s, *step, 12);
             return step;
         }},
        {"song key", [](TTapeSong &s) { return DoKeySignatureSet(s, 0, -1, 3); }},
        {"key at bar", [](TTapeSong &s) { return DoKeySignatureChangeAt(s, 5, 4 * Bar, 4); }},
        {"key insert", [](TTapeSong &s) { return DoKeySignatureEdit(s, 1, TTonartObj(3, 2 * Bar, 7), 0, 0, 0); }},
        {"key delete", [](TTapeSong &s) { return DoKeySignatureEdit(s, 2, TTonartObj(5, 4 * Bar, 9), 0, 0, 0); }},
        {"key move", [](TTapeSong &s) { return DoKeySignatureEdit(s, 4, TTonartObj(5, 4 * Bar, 9), 11, 6 * Bar, 7); }},
        {"meter whole song", [](TTapeSong &s) { return DoTimeSignatureSetWholeSong(s, MakeMeter(3, 4)); }},
        {"meter range", [](TTapeSong &s) { return DoTimeSignatureSetRange(s, MakeMeter(3, 4), 2 * 3 * Q, Bar); }},
        {"transpose", [](TTapeSong &s) { return DoSongTranspose(s, 7, true); }},
    };
    for (const TCase &c : cases) {
        TBarSong fresh;
        fresh.Song().TempoEditEnabled = true;
        EXPECT_EQ(fresh.Cycle(c.Edit), "") << c.Name;
    }
}

// A key set next to an equal key, or onto a bar that has one, merges
// entries; undo must give back every entry it took or changed.  The song
// holds key 9 from bar 5; "twin" adds an equal entry at bar 7, as a bar
// deletion can leave one.
TEST_F(BarActionsTest, KeyEditsThatMergeEntriesUndoEveryEntry)
{
    struct TCase {
        const char *Name;
        bool Twin;
        int Kind;
        TTonartObj Entry;
        uint8_t NewKey;
        int32_t NewBar;
    };
    const std::vector<TCase> cases = {
        {"equal key before an entry", false, 1, TTonartObj(3, 2 * Bar, 9), 0, 0},
        {"song key over an entry", false, 1, TTonartObj(5, 4 * Bar, 0), 0, 0},
        {"other key over an entry", false, 1, TTonartObj(5, 4 * Bar, 4), 0, 0},
        {"equal key before two equal entries", true, 1, TTonartObj(3, 2 * Bar, 9), 0, 0},
        {"move onto the key before", false, 4, TTonartObj(5, 4 * Bar, 9), 0, 3},
        {"move before an equal entry", true, 4, TTonartObj(7, 6 * Bar, 9), 9, 3},
    };
    for (const TCase &c : cases) {
        TBarSong fresh;
        if (c.Twin)
            fresh.Song().TuneList->Add(std::make_unique<TTonartObj>(7, 6 * Bar, 9));
        const TCase edit = c;
        EXPECT_EQ(fresh.Cycle([edit](TTapeSong &s) {
            return DoKeySignatureEdit(s, edit.Kind, edit.Entry, edit.NewKey, (edit.NewBar - 1) * Bar, edit.NewBar);
        }),
                  "")
            << c.Name;
    }
}

TEST_F(BarActionsTest, AKeyAlreadyInForceMakesNoStep)
{
    EXPECT_EQ(DoKeySignatureEdit(Song(), 1, TTonartObj(7, 6 * Bar, 9), 0, 0, 0), nullptr);
    EXPECT_EQ(Song().TuneList->Count(), 2);
}

TEST_F(BarActionsTest, TempoSetTellsTheEngineBeforeTheSongChanges)
{
    Song().TempoEditEnabled = true;
    std::vector<std::pair<int32_t, int32_t>> heard; // (tempo told, song tempo then)
    SetTempoListener([&](int32_t tempo) {
        heard.emplace_back(tempo, Song().TempoAtTick(Bar + 3 * Q));
        return 0; // ignored while the song holds the tempo
    });
    Song().Undo->Push(DoTempoSet(Song(), Bar + 3 * Q, 75));
    EXPECT_EQ(Song().TempoAtTick(Bar + 3 * Q), 75);
    Apply(true);
    Apply(false);
    Apply(true);
    SetTempoListener(nullptr);
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{75, 90}, {90, 75}, {75, 90}, {90, 75}}));
    EXPECT_EQ(Song().TempoAtTick(Bar + 3 * Q), 90);
}

TEST_F(BarActionsTest, TempoSetWithTempoEditingOffLeavesTheSongAndUndoesTheEnginesTempo)
{
    int32_t engineTempo = 110; // differs from the song's 90: set earlier
    std::vector<int32_t> told;
    SetTempoListener([&](int32_t tempo) {
        told.push_back(tempo);
        return std::exchange(engineTempo, tempo);
    });
    Song().Undo->Push(DoTempoSet(Song(), Bar + 3 * Q, 75));
    EXPECT_EQ(Song().TempoAtTick(Bar + 3 * Q), 90);
    Apply(true);
    EXPECT_EQ(engineTempo, 110);
    Apply(false);
    EXPECT_EQ(engineTempo, 75);
    SetTempoListener(nullptr);
    EXPECT_EQ(told, (std::vector<int32_t>{75, 110, 75}));
    EXPECT_EQ(Song().TempoAtTick(Bar + 3 * Q), 90);
}

TEST_F(BarActionsTest, RangeMeterChangeMovesTheChangeAtItsStartToItsEnd)
{
    Meter(3, 2, 4);
    auto step = DoTimeSignatureSetRange(Song(), MakeMeter(3, 4), 2 * 3 * Q, 2 * Bar);
    EXPECT_EQ(Meters(), (M{"0:4/4", "768:3/4", "1344:2/4"}));

    // The meter running at the range end is the new one: the field at the
    // end repeats it and goes; a change bars later stays.
    TBarSong same;
    same.Meter(5, 3, 4);
    same.Meter(9, 2, 4);
    auto s2 = DoTimeSignatureSetRange(same.Song(), MakeMeter(3, 4), Bar, 3 * Bar);
    EXPECT_EQ(same.Meters(), (M{"0:4/4", "1152:3/4", "2688:2/4"}));
    TBarSong inside;
    inside.Meter(5, 3, 4);
    inside.Meter(9, 2, 4);
    auto s3 = DoTimeSignatureSetRange(inside.Song(), MakeMeter(3, 4), Bar + 3 * Q, 3 * Bar);
    EXPECT_EQ(inside.Meters(), (M{"0:4/4", "1152:3/4", "2688:2/4"}));
}

TEST_F(BarActionsTest, WholeSongTranspositionSkipsDrumsHiddenAndFreeTracks)
{
    Builder.Track(4, "Drums").Part(1, 1).Note(0, Q, 36);
    Song().Track(4)->TrackType = 1;
    Builder.Track(5, "Hidden").Part(1, 1).Note(0, Q, 50);
    Song().Track(5)->Condition = NTC_Hide;
    Builder.Track(6, "Gone").Part(1, 1).Note(0, Q, 52);
    Song().Track(6)->Condition = NTC_DeleteTrack;
    auto step = DoSongTranspose(Song(), 2, true);
    auto firstKey = [&](int track) {
        int32_t on = 0, off = 0;
        TMidiMsg *m = nullptr, *o = nullptr;
        for (int key = 1; key < 128; ++key)
            if (Song().Track(track)->PartList->Items(0)->Notes->FindNoteStartingAt(0, key, on, &m, off, &o) == 1)
                return key;
        return 0;
    };
    EXPECT_EQ(firstKey(2), 62);
    EXPECT_EQ(firstKey(4), 36);
    EXPECT_EQ(firstKey(5), 50);
    EXPECT_EQ(firstKey(6), 52);
    EXPECT_EQ(Song().ChordList->Items(0)->Text, "D");
    EXPECT_EQ(Song().TuneList->Last()->Tonart, TransposeKeyIndex(9, 2, false));
}

// Transposing back spells each chord by the key in force at the time, so
// a chord written F# in a sharp key came back as Gb; undo gives the texts
// back as they were written, also one spelt against its key.
TEST_F(BarActionsTest, TranspositionUndoGivesBackTheChordsAsWritten)
{
    Song().TuneList->SetSongKey(7);
    Song().ChordList->AddText(3 * Bar, 1, false, "F#");
    Song().ChordList->AddText(4 * Bar, 1, false, "C#7");
    Song().ChordList->AddText(5 * Bar, 1, false, "Db");
    for (int semitones : {-3, 1, 6}) {
        EXPECT_EQ(Cycle([semitones](TTapeSong &s) { return DoSongTranspose(s, semitones, true); }), "") << semitones;
        // The cycle ends undone: the next one starts from the same song.
        EXPECT_EQ(Song().ChordList->Items(3)->Text, "F#");
    }
}

// A key the shift would take past 127 (or below 1) stays where it is;
// transposing back moved it all the same, so undo lowered that note.
TEST_F(BarActionsTest, TranspositionUndoLeavesTheKeysItLeftAlone)
{
    Builder.Track(4, "High").Part(1, 1).Note(0, Q, 120).Note(Q, Q, 60);
    Builder.Track(5, "Low").Part(1, 1).Note(0, Q, 3);
    for (int semitones : {12, -5})
        EXPECT_EQ(Cycle([semitones](TTapeSong &s) { return DoSongTranspose(s, semitones, false); }), "") << semitones;
}

// A note moved onto the key of one left in place may lie over it; the
// part's notes are paired again, else the join that undoes a later bar
// delete pairs them itself and gives back other notes than were there.
TEST_F(BarActionsTest, TranspositionOntoAKeyLeftInPlaceKeepsTheNotesPaired)
{
    Builder.Track(4, "High").Part(1, 2).Note(0, Q + Q / 2, 126).Note(Q, Q, 127);
    EXPECT_EQ(Cycle([](TTapeSong &s) { return DoSongTranspose(s, 1, false); }), "");
    ASSERT_NE(DoSongTranspose(Song(), 1, false), nullptr);
    EXPECT_EQ(Cycle([](TTapeSong &s) { return DoSongBarsDelete(s, 2, 1, true, Bar); }), "");
}

TEST_F(BarActionsTest, TranspositionKeepsASlurPartnerKeyItCannotMove)
{
    // The slur's partner key would pass 127 while the note itself moves.
    Builder.Track(4, "High").Part(1, 2).Note(0, Q, 60);
    TPart &part = *Song().Track(4)->PartList->Items(0);
    int32_t on = 0, off = 0;
    TMidiMsg *msg = nullptr, *offMsg = nullptr;
    ASSERT_EQ(part.Notes->FindNoteStartingAt(0, 60, on, &msg, off, &offMsg), 1);
    msg->EnsureAttributes().SetSlurAttribute(0, Q, Q, 126, 0, true, 0);
    EXPECT_EQ(Cycle([](TTapeSong &s) { return DoSongTranspose(s, 3, false); }), "");
}

TEST(ChordKeyRowCode, SkipsTheSecondTritoneRow)
{
    EXPECT_EQ(ChordKeyRowCode(5), 5);
    EXPECT_EQ(ChordKeyRowCode(7), 8);
    EXPECT_EQ(ChordKeyRowCode(-2), 11);
    EXPECT_EQ(ChordKeyRowCode(0), 0);
    EXPECT_EQ(ChordKeyRowCode(6), 6);
    EXPECT_EQ(ChordKeyRowCode(24 - 7), 5);
}

} // namespace

// ---------------------------------------------------------------- clipboard

namespace {

struct ClipboardTest : BarActionsTest {
    TTapeClip Clip{TrackSlotCount};
    // Bars 3-4 of the song (track 3's notes, a chord, a lyric, the global
    // symbol at bar 3) and the layout's print-track items of those bars.
    void CopyBars(int32_t first, int32_t count)
    {
        CopyRangeToClip(Song(), first, count, 4, false, Clip);
        CopyLayoutRangeToClip(Song(), first, count, 4, Layout(), Clip);
    }
};

TEST_F(ClipboardTest, PastesInEveryModeUndoAndRedo)
{
    for (int mode : {bpInsert, bpMix, bpOverwrite})
        for (int32_t copies : {1, 3}) {
            struct TFresh : ClipboardTest {
                void TestBody() override {}
            } fresh;
            fresh.CopyBars(3, 2);
            ASSERT_GT(fresh.Clip.Length, 0);
            EXPECT_EQ(
                fresh.Cycle([&](TTapeSong &s) { return DoSongClipboardPaste(s, 0, fresh.Clip, copies, 9, mode); }), "")
                << "mode " << mode << " copies " << copies;
        }
}

// A 3/4 bar is no whole number of the 4/4 bars at the paste, but it is a
// whole bar: what stood at the bar moves on after it.
TEST_F(ClipboardTest, InsertedClipOfAnotherMeterMovesTheKeysAndScoreAlong)
{
    Meter(11, 3, 4);
    CopyBars(11, 1);
    ASSERT_EQ(Clip.Length, 3 * Q);
    for (int32_t copies : {1, 2}) {
        struct TFresh : ClipboardTest {
            void TestBody() override {}
        } fresh;
        fresh.Meter(11, 3, 4);
        const int32_t inserted = copies * 3 * Q;
        const std::string report = fresh.Cycle([&](TTapeSong &s) {
            auto step = DoSongClipboardPaste(s, 0, Clip, copies, 3, bpInsert);
            EXPECT_EQ(s.TuneList->Last()->Tick, 4 * Bar + inserted) << copies;
            EXPECT_EQ(s.TuneList->Last()->BarNr, 5 + copies) << copies;
            const TPrintTrackObject *pt = PrintTrackAt(&fresh.Layout(), fresh.Layout().PrintTrackIndex(2));
            EXPECT_EQ(pt->TrackGraficList->Last()->Tick, 6 * Bar + inserted) << copies;
            return step;
        });
        EXPECT_EQ(report, "") << copies;
    }
}

TEST_F(ClipboardTest, CopiesLandOneClipLengthApart)
{
    CopyBars(3, 1);
    ASSERT_EQ(Clip.Length, Bar);
    auto step = DoSongClipboardPaste(Song(), 0, Clip, 3, 9, bpMix);
    std::vector<int32_t> g7;
    for (const auto &c : *Song().ChordList)
        if (c->Text == "G7")
            g7.push_back(c->Tick);
    EXPECT_EQ(g7, (std::vector<int32_t>{2 * Bar, 8 * Bar, 9 * Bar, 10 * Bar}));
    std::vector<int32_t> symbols;
    for (const auto &s : *Layout().GlobalGraficList)
        if (s->Char == 110)
            symbols.push_back(s->Tick);
    EXPECT_EQ(symbols, (std::vector<int32_t>{2 * Bar + Q, 8 * Bar + Q, 9 * Bar + Q, 10 * Bar + Q}));
}

TEST_F(ClipboardTest, MixPasteOntoItsOwnBarsKeepsWhatThePartsHeld)
{
    // Track 2's part over bars 5-6 gets a controller and two equal lyrics;
    // the bars are pasted back onto themselves, the song key changing at
    // bar 1 to the key of bar 5.
    TPart &part = *Song().Track(2)->PartList->Items(1);
    part.Ctrls->InsertEvent(0, 0xB0, 7, 100);
    part.Lyrics->AddText(0, 1, false, "a");
    part.Lyrics->AddText(0, 1, false, "a");
    CopyBars(5, 2);
    const int notes = part.Notes->Count();
    std::string report = Cycle([&](TTapeSong &s) {
        auto step = DoSongClipboardPaste(s, 0, Clip, 1, 5, bpMix);
        // Every note and the controller stood there already.
        EXPECT_EQ(part.Notes->Count(), notes);
        EXPECT_EQ(part.Ctrls->Count(), 1);
        EXPECT_EQ(part.Lyrics->Count(), 4);
        return step;
    });
    EXPECT_EQ(report, "");

    TBarSong keys;
    TTapeClip clip(TrackSlotCount);
    CopyRangeToClip(keys.Song(), 5, 2, 4, false, clip);
    report = keys.Cycle([&](TTapeSong &s) {
        auto step = DoSongClipboardPaste(s, -1, clip, 1, 1, bpMix);
        // The key of bar 5 stands from bar 1 on; bar 5 changes nothing.
        EXPECT_EQ(s.TuneList->Count(), 1);
        EXPECT_EQ(s.TuneList->GetSongKey(), 9);
        return step;
    });
    EXPECT_EQ(report, "");
}

// A chord or lyric pasted beside an equal one of its tick: undo takes out
// the pasted one, not the one that stood there first, and redo puts it
// back after the others.
TEST_F(ClipboardTest, PastedTextsBesideEqualOnesOfTheirTickComeOutAgain)
{
    CopyRangeToClip(Song(), 1, 1, 4, false, Clip); // the chord "C" at 0, the lyric "la" at Q
    Builder.ChordSymbol(0, "D").Lyric(Q, "le");
    std::string report = Cycle([&](TTapeSong &s) {
        auto step = DoSongClipboardPaste(s, -1, Clip, 2, 1, bpMix);
        EXPECT_EQ(s.ChordList->Items(2)->Text, "C");
        EXPECT_EQ(s.KaraokeList->Items(2)->Text, "la");
        return step;
    });
    EXPECT_EQ(report, "");
}

// Track 2's bars 1-3 pasted at bar 3, where it has no part: the new part
// stops before its part at bar 5 instead of running over it.
TEST_F(ClipboardTest, ANewPartOfThePasteEndsBeforeTheNextPart)
{
    CopyBars(1, 3);
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = DoSongClipboardPaste(s, -1, Clip, 1, 3, bpMix);
        const TPartList &parts = *s.Track(2)->PartList;
        EXPECT_EQ(parts.Count(), 3);
        for (int i = 1; i < parts.Count(); ++i)
            EXPECT_LT(parts.Items(i - 1)->PartEnd, parts.Items(i)->PartStart) << i;
        EXPECT_EQ(parts.Items(1)->PartStart, 2 * Bar);
        EXPECT_EQ(parts.Items(1)->PartEnd, 4 * Bar - 1);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(ClipboardTest, PasteIntoAFreeTrackSlotSetsTheTrackUpAndUndoFreesItAgain)
{
    CopyBars(3, 2);
    // The bass clip goes to track 9, a free slot.
    Clip.TrackClips.Exchange(2, 8);
    Song().Undo->Push(DoSongClipboardPaste(Song(), -1, Clip, 1, 9, bpMix));
    EXPECT_FALSE(Song().Track(9)->IsUnusedSlot());
    EXPECT_EQ(Song().Track(9)->TrackName, "Bass");
    ASSERT_EQ(Song().Track(9)->PartList->Count(), 1);
    EXPECT_EQ(Song().Track(9)->PartList->Items(0)->PartName, "Clip");
    Apply(true);
    EXPECT_TRUE(Song().Track(9)->IsUnusedSlot());
    EXPECT_TRUE(Song().Track(9)->PartList->Empty());
}

TEST_F(ClipboardTest, RangeCopyTakesTheMeterInForceAndCutsNotesAtTheStart)
{
    Meter(3, 3, 4);
    CopyRangeToClip(Song(), 4, 1, 4, false, Clip);
    ASSERT_FALSE(Clip.Meters->Empty());
    EXPECT_EQ(Clip.Meters->First()->Meter(), MakeMeter(3, 4));
    EXPECT_EQ(Clip.Meters->First()->beginC, 0);
    EXPECT_EQ(Clip.Resolution, 96);

    // A bass note over bars 4-5 starts the copy of bar 5, cut there.
    TBarSong plain;
    plain.Builder.Track(3).Note(3 * Bar + 200, 400, 47);
    TTapeClip bar5(TrackSlotCount);
    CopyRangeToClip(plain.Song(), 5, 1, 4, false, bar5);
    const TNoteCounterColl &notes = *bar5.TrackClips.Items(2)->Notes;
    ASSERT_GT(notes.Count(), 0);
    EXPECT_EQ(notes.Items(0)->Tick, 0);

    TTapeClip empty(TrackSlotCount);
    TBarSong quiet;
    quiet.Song().Track(2)->PartList->FreeItems();
    quiet.Song().Track(3)->PartList->FreeItems();
    quiet.Song().ChordList->FreeItems();
    quiet.Song().KaraokeList->FreeItems();
    CopyRangeToClip(quiet.Song(), 11, 1, 4, false, empty);
    EXPECT_EQ(empty.Length, 0);
}

} // namespace

// Two notes of one key overlapping in a part the delete splits: putting the
// split back must leave them paired as they were, not cleaned into others.
TEST(BarDeleteOverlappingNotes, UndoKeepsTheNotesOfOneKeyAsTheyWere)
{
    struct TCase {
        const char *Name;
        std::vector<std::pair<int32_t, int32_t>> Notes; // tick, length
        int32_t Bar;
    };
    const std::vector<TCase> cases = {
        {"second note inside the first", {{0, 296}, {96, 48}}, 2},
        {"second starts where the first ends", {{0, 96}, {96, 48}}, 2},
        {"one of them held across the deleted bar", {{0, 400}, {96, 48}}, 2},
        {"overlap in the bar after the deleted one", {{Bar, 296}, {Bar + Q, 48}}, 1},
    };
    for (const TCase &c : cases) {
        TSongBuilder b{96, 4};
        TUndoAppliers appliers;
        RegisterUndoAppliers(appliers);
        b.Track(2, "Melody").Part(1, 3);
        for (const auto &[tick, length] : c.Notes)
            b.Note(tick, length, 64);
        const int32_t bar = c.Bar;
        EXPECT_EQ(CheckUndoRedoCycle(
                      b.Song(), [=](TTapeSong &s) { return DoSongBarsDelete(s, bar, 1, true, Bar); }, appliers),
                  "")
            << c.Name;
    }
}

// Every placing of two notes of one key, overlapping or not, around the
// bar lines of a deleted bar: the undo gives them back as they were.  A
// note-off and a note-on of the key sharing a tick is the case that once
// missed: the split's pieces went in through the overlap resolve, which
// moved the neighbour's note-off a tick early where no undo found it.
TEST(BarDeleteOverlappingNotes, EveryPlacingAroundTheDeletedBar)
{
    const int32_t starts[] = {0, Q, Bar - Q / 2, Bar, Bar + Q, 2 * Bar - Q / 2, 2 * Bar};
    const int32_t lengths[] = {Q / 2, Q, Bar, Bar + Q, 2 * Bar};
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    int failures = 0;
    for (const int32_t a : starts)
        for (const int32_t la : lengths)
            for (const int32_t b : starts)
                for (const int32_t lb : lengths) {
                    if (b < a || (a == b && lb <= la))
                        continue;
                    TSongBuilder song{96, 4};
                    song.Track(2, "Melody").Part(1, 4);
                    song.Note(a, la, 64);
                    song.Note(b, lb, 64);
                    const std::string report = CheckUndoRedoCycle(
                        song.Song(), [](TTapeSong &s) { return DoSongBarsDelete(s, 2, 1, true, Bar); }, appliers);
                    if (!report.empty() && ++failures <= 5)
                        ADD_FAILURE() << a << "+" << la << ", " << b << "+" << lb << ": " << report;
                }
    EXPECT_EQ(failures, 0);
}

} // namespace bar_actions_test
