// The undo cycle: Undo and Redo take a step from the song's container and
// apply its records by kind, from the last to the first.

#include <gtest/gtest.h>

#include "actions/UndoCycle.h"
#include "song/TTapeSong.h"

#include <map>

namespace undo_cycle_test {

namespace {

// Records applications: which record (by action) was applied to which song,
// in which direction, and returns the flags given per action.
struct TLog {
    std::vector<int> Actions;
    std::vector<TTapeSong *> Songs;
    std::vector<bool> Directions;
    // The flags to return, looked up by the record's action. An action without an entry gives 0x2.
    std::map<int, uint32_t> Result;
};

// The appliers hold a reference to the log, so the log must outlive them.
TUndoAppliers LoggingAppliers(TLog &log)
{
    TUndoAppliers a;
    // The kind of band records is left out on purpose of this list, which gives a test a record
    // without an applier.
    for (uint8_t kind : {uint8_t(ukGlobal), uint8_t(ukTrack), uint8_t(ukPart), uint8_t(ukNotes),
                         uint8_t(ukScore)}) {
        a.Set(kind, [&log](TTapeSong &song, TUndoBasisObject &r, bool undo, int32_t &reg) {
            log.Actions.push_back(r.Action);
            log.Songs.push_back(&song);
            log.Directions.push_back(undo);
            // Only score records set the register; the others leave it as the caller passed it.
            if (r.Kind == ukScore)
                reg = 3;
            auto it = log.Result.find(r.Action);
            return it == log.Result.end() ? uint32_t(0x2) : it->second;
        });
    }
    return a;
}

// The records carry the actions 1, 2 and 3 in the order they were added, so the logged actions
// show the order of application.
std::unique_ptr<TUndoBasisObject> StepOfThree(uint8_t kind = ukNotes)
{
    auto step = TUndoBasisObject::CreateStep(acNoteListEdit);
    for (uint8_t a = 1; a <= 3; ++a)
        step->AddRecord(std::make_unique<TUndoNotenObject>(acNoteListEdit, a, kind));
    return step;
}

} // namespace

TEST(UndoCycle, UndoRedoUndoAppliesInOppositeOrders)
{
    TTapeSong song("s");
    TLog log;
    TUndoAppliers appliers = LoggingAppliers(log);
    song.Undo->Push(StepOfThree());
    TUndoRunResult r = RunUndoRedo(song, *song.Undo, true, appliers, false);
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(log.Actions, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(log.Directions, (std::vector<bool>{true, true, true}));
    // The step is moved, not copied: it leaves the undo list and stands in the redo list, where
    // the next run finds it.
    EXPECT_TRUE(song.Undo->UndoList.Empty());
    EXPECT_EQ(song.Undo->RedoList.Count(), 1);
    log.Actions.clear();
    log.Directions.clear();
    RunUndoRedo(song, *song.Undo, false, appliers, false);
    EXPECT_EQ(log.Actions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Directions, (std::vector<bool>{false, false, false}));
    log.Actions.clear();
    // A second undo shows that the redo put the step back into the undo list.
    RunUndoRedo(song, *song.Undo, true, appliers, false);
    EXPECT_EQ(log.Actions, (std::vector<int>{3, 2, 1}));
}

TEST(UndoCycle, RefreshFlagsOfTheRecordsAreCombined)
{
    TTapeSong song("s");
    TLog log;
    TUndoAppliers appliers = LoggingAppliers(log);
    // Applied 3, 2, 1: results 0x4E, 0x1, 0xC4E.
    log.Result = {{3, 0x4E}, {2, 0x1}, {1, 0xC4E}};
    song.Undo->Push(StepOfThree());
    TUndoRunResult r = RunUndoRedo(song, *song.Undo, true, appliers, false);
    // The two values combine to 0xC4E. The 0x1 of the middle record does not get into the result.
    EXPECT_EQ(r.Flags, 0x4Eu | 0xC4Eu);
    EXPECT_FALSE(r.NothingToRefresh());

    // With 0x1 as the only result there is nothing to refresh, and the refresh sequence is empty.
    log.Result = {{1, 0x1}};
    auto single = TUndoBasisObject::CreateStep(acNotesDelete);
    single->AddRecord(std::make_unique<TUndoNotenObject>(acNotesDelete, 1, ukNotes));
    song.Undo->Push(std::move(single));
    r = RunUndoRedo(song, *song.Undo, true, appliers, false);
    EXPECT_TRUE(r.NothingToRefresh());
    EXPECT_TRUE(RefreshSequence(r.Flags).empty());
}

TEST(UndoCycle, AStepThatNamesItsSongIsAppliedToThatSong)
{
    TTapeSong window("window");
    TTapeSong other("other");
    TLog log;
    TUndoAppliers appliers = LoggingAppliers(log);
    // Stays 0 if the tick range is not asked for; otherwise 1 stands for the window's song and 2
    // for any other.
    int32_t tickRangeAskedWith = 0;
    appliers.TickRange = [&](TTapeSong &song, TUndoBasisObject &, int32_t &first, int32_t &last) {
        tickRangeAskedWith = &song == &window ? 1 : 2;
        first = 5;
        last = 8;
        return 2;
    };
    auto step = StepOfThree();
    // The step lies in the window's container but names another song, so the list it is taken from
    // and the song it changes differ. The step does not own that song.
    step->Song = &other;
    window.Undo->Push(std::move(step));
    TUndoRunResult r = RunUndoRedo(window, *window.Undo, true, appliers, false);
    EXPECT_EQ(r.AppliedTo, &other);
    EXPECT_EQ(log.Songs, (std::vector<TTapeSong *>{&other, &other, &other}));
    EXPECT_EQ(tickRangeAskedWith, 1); // the tick range is asked with the window's song
    EXPECT_EQ(r.TickRangeKind, 2);
    EXPECT_EQ(r.FirstBar, 5);
    EXPECT_EQ(r.LastBar, 8);
}

TEST(UndoCycle, RefusedWhilePlayingAndNothingOnEmptyLists)
{
    TTapeSong song("s");
    TLog log;
    TUndoAppliers appliers = LoggingAppliers(log);
    EXPECT_FALSE(RunUndoRedo(song, *song.Undo, true, appliers, false).Ran);
    song.Undo->Push(StepOfThree());
    // The last argument says that the song is playing. The step must stay in the undo list, so
    // that it can still be undone later.
    EXPECT_FALSE(RunUndoRedo(song, *song.Undo, true, appliers, true).Ran);
    EXPECT_EQ(song.Undo->UndoList.Count(), 1);
    EXPECT_TRUE(log.Actions.empty());
    // The step was never undone, so the redo list is empty although the undo list is not.
    EXPECT_FALSE(RunUndoRedo(song, *song.Undo, false, appliers, false).Ran);
}

TEST(UndoCycle, EmptyStepMovesAndRefreshesNothing)
{
    TTapeSong song("s");
    TLog log;
    TUndoAppliers appliers = LoggingAppliers(log);
    bool asked = false;
    appliers.TickRange = [&](TTapeSong &, TUndoBasisObject &, int32_t &, int32_t &) {
        asked = true;
        return 0;
    };
    song.Undo->Push(TUndoBasisObject::CreateStep(acPartNames));
    TUndoRunResult r = RunUndoRedo(song, *song.Undo, true, appliers, false);
    // A step without records still counts as run and moves to the redo list, but the tick range is
    // not asked for.
    EXPECT_TRUE(r.Ran);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(r.NothingToRefresh());
    EXPECT_EQ(song.Undo->RedoList.Count(), 1);
}

TEST(UndoCycle, ContainersKindTenAndMissingAppliers)
{
    TTapeSong song("s");
    TLog log;
    TUndoAppliers appliers = LoggingAppliers(log);
    auto step = TUndoBasisObject::CreateStep(acPartNames);
    // A kind-3 record with action 0 holds records of its own: applied from
    // the last to the first.
    auto *container = step->AddRecord(std::make_unique<TUndoPartObject>(acPartNames, 0));
    for (uint8_t a = 6; a <= 8; ++a)
        container->AddRecord(std::make_unique<TUndoPartObject>(acPartNames, a));
    step->AddRecord(std::make_unique<TUndoNotenObject>(acPartNames, 9, ukNone));      // passed over
    step->AddRecord(std::make_unique<TUndoBandObject>(acPartNames, 4));               // no applier yet
    step->AddRecord(std::make_unique<TUndoPageObject>(acDrawingAdd, 6));              // gives register 3
    song.Undo->Push(std::move(step));
    TUndoRunResult r = RunUndoRedo(song, *song.Undo, true, appliers, false);
    // The first 6 is the page record, added last. The band record and the one of kind ukNone leave
    // no entry, then the container's records follow as 8, 7, 6. The container itself, with action
    // 0, is not logged.
    EXPECT_EQ(log.Actions, (std::vector<int>{6, 8, 7, 6}));
    EXPECT_EQ(r.RegisterIndex, 3);
    // The applied records each gave the default 0x2, and those passed over add no flags.
    EXPECT_EQ(r.Flags, 0x2u);
    log.Actions.clear();
    RunUndoRedo(song, *song.Undo, false, appliers, false);
    // Like the step, the container runs the other way round on redo: what
    // its first record undid last is done again first.
    EXPECT_EQ(log.Actions, (std::vector<int>{6, 7, 8, 6}));
}

} // namespace undo_cycle_test
