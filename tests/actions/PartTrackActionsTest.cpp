// Part and track actions with undo: splits, removal, shifts, joins,
// renames, track deletes and copies, and the appliers' part moves.

#include "ActionTestSong.h"

#include "actions/BarActions.h"
#include "actions/GlobalActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "actions/UndoCycle.h"

#include <functional>

namespace part_track_actions_test {

namespace {

// Ticks of a 4/4 bar, four quarters of 96. Bar n starts at (n - 1) * Bar, so 2 * Bar is the start
// of bar 3.
constexpr int32_t Bar = 384;

// Returns the starts in list order without sorting, so comparing them also checks that the parts
// are in the right order.
std::vector<int32_t> Starts(const TTapeSong &song, int trackNr)
{
    std::vector<int32_t> out;
    for (const auto &p : *song.Track(trackNr)->PartList)
        out.push_back(p->PartStart);
    return out;
}

// Adds track 3 to the song of the base fixture, with one part in bar 1 and one over bars 3-4. Bar
// 2 stays empty between them, which gives shifts, joins and copies a gap to work with.
struct PartTrackActionsTest : ActionSongTest {
    PartTrackActionsTest()
    {
        Builder.Track(3, "Bass").Part(1, 1).Note(0, 96, 40);
        // The second note runs from 1102 to 1202 and so crosses the line of bar 4 at 1152. The
        // third starts at 1452 and sounds until 1652, beyond the part's end at 1535. Splits and
        // cuts therefore meet notes that do not fit the bars.
        Builder.Part(3, 2).Note(2 * Bar, 96, 43).Note(3 * Bar - 50, 100, 44).Note(3 * Bar + 300, 200, 45);
        Song().Track(3)->Transpose = 0;
    }
    std::string CheckCycle(const TSongEdit &edit) { return CheckUndoRedoCycle(Song(), edit, Appliers); }
    // Runs one undo or redo on the song's own stack, so the step must have been pushed first.
    TUndoRunResult Apply(bool undo) { return RunUndoRedo(Song(), *Song().Undo, undo, Appliers, false); }
};

// The edits look up tracks and parts in the song they are given, because each row runs on a
// fixture built only in the loop below.
TEST_F(PartTrackActionsTest, PartAndTrackEditsUndoAndRedoTable)
{
    struct TCase {
        const char *Name;
        TSongEdit Edit;
    };
    const std::vector<TCase> cases = {
        {"split track at bar 4",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartsSplit);
             // Splits at 1152, right where the second note is sounding, so undo has to make it
             // whole again.
             DoTrackPartsSplitAt(*step, s, 3, 3 * Bar);
             return step;
         }},
        {"split all tracks",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartsSplit);
             DoAllTracksPartsSplitAt(*step, s, Bar);
             return step;
         }},
        {"delete range",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartsDelete);
             DoAllTracksPartsDeleteRange(*step, s, 0, 2 * Bar);
             return step;
         }},
        {"shift later",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartsShift);
             DoAllTracksPartsShift(*step, s, 0, Bar, 1);
             return step;
         }},
        {"shift one track",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartsShift);
             // The distance is given twice, in ticks and in bars, and the two must agree. Bar 2 is
             // empty, so the second part has room to come one bar earlier.
             DoTrackPartsShift(*step, s, 3, -Bar, -1, Bar);
             return step;
         }},
        {"join",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartJoin);
             // The two parts do not touch; the join has to bridge the empty bar 2, and undo has to
             // open it again.
             DoPartJoinNext(*step, s, 3, 1, 0);
             return step;
         }},
        {"rename",
         [](TTapeSong &s) {
             return DoPartsRename(s, {s.Track(3)->PartList->Items(0), s.Track(2)->PartList->Items(0)}, "Verse");
         }},
        {"time shift",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acGlobalTimeInsert);
             step->AddRecord(DoSongPartsTimeShift(s, Bar, Bar, 1));
             return step;
         }},
        {"track delete",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acTrackDelete);
             DoTrackDelete(*step, s, 3);
             return step;
         }},
        {"track copy onto a free slot", [](TTapeSong &s) { return DoTrackCopyFrom(s, 7, 3); }},
        {"insert space",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartContentMove);
             DoPartInsertSpace(*step, s, 3, Bar, 2 * Bar + 96, 1, 3, *s.Track(3)->PartList->Items(1));
             return step;
         }},
        {"track bars insert",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartContentMove);
             DoTrackBarsInsert(*step, s, 3, Bar, 3 * Bar, 1);
             return step;
         }},
        {"range clear closing the gap",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartContentMove);
             DoPartRangeClear(*step, s, 3, true, false, 96, 3 * Bar - 40, *s.Track(3)->PartList->Items(1));
             return step;
         }},
        {"track range cut inside a part",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartContentMove);
             // The numbers are length in ticks, start and length in bars: one bar from 2 * Bar on,
             // which is the first half of the second part.
             DoTrackRangeDelete(*step, s, 3, true, true, Bar, 2 * Bar, 1);
             return step;
         }},
        {"track range across parts",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acPartContentMove);
             // Two bars from tick 0 take in the whole first part and the gap after it, so the
             // second part has to close up.
             DoTrackRangeDelete(*step, s, 3, true, true, 2 * Bar, 0, 2);
             return step;
         }},
    };
    for (const TCase &c : cases) {
        // A fixture class is abstract until TestBody is defined, so an empty one makes it usable
        // as a local object. SetUp is not run this way; the song has to be complete after the
        // constructors.
        struct TFresh : PartTrackActionsTest {
            void TestBody() override {}
        } fresh;
        EXPECT_EQ(fresh.CheckCycle(c.Edit), "") << c.Name;
    }
}

TEST_F(PartTrackActionsTest, InsertSpaceWithoutRoomLeavesTheCallersRecords)
{
    // Track 3: bars 1 and 3-4; space for two bars in the first part needs
    // room the second part takes.
    auto step = TUndoBasisObject::CreateStep(acPartContentMove);
    // Puts an unrelated record into the step first, to see that a refused insert does not remove
    // it.
    DoPartResize(*step, Song(), 2, 1, Part());
    TPart &first = *Song().Track(3)->PartList->Items(0);
    // A second note at 300 to 380, close to the part's last tick 383, so that inserted space
    // really pushes something towards the end.
    first.Notes->InsertEvent(300, 0x90, 50, 90);
    first.Notes->InsertEvent(380, 0x80, 50, 0);
    // Two more bars would make the first part reach from 0 to 1151, over the second part that
    // starts at 768. The call must refuse before it touches anything: the count stays 1 and the
    // first note stays at tick 0.
    EXPECT_FALSE(DoPartInsertSpace(*step, Song(), 3, 2 * Bar, 0, 2, 1, first));
    EXPECT_EQ(step->Count(), 1);
    EXPECT_EQ(first.Notes->Items(0)->Tick, 0);
    // 96 ticks with 0 added bars do not need the room the second part takes, so the same call now
    // succeeds and adds its one record.
    EXPECT_TRUE(DoPartInsertSpace(*step, Song(), 3, 96, 0, 0, 1, first));
    EXPECT_EQ(step->Count(), 2);
}

TEST_F(PartTrackActionsTest, SplitAtAPartsStartOrEndLeavesItWhole)
{
    // The first and the last tick of the second part. PartEnd is the last tick inside a part,
    // hence the - 1.
    for (int32_t tick : {2 * Bar, 4 * Bar - 1}) {
        auto step = TUndoBasisObject::CreateStep(acPartsSplit);
        DoTrackPartsSplitAt(*step, Song(), 3, tick);
        EXPECT_EQ(step->Count(), 0) << tick;
        EXPECT_EQ(Starts(Song(), 3), (std::vector<int32_t>{0, 2 * Bar})) << tick;
    }
}

TEST_F(PartTrackActionsTest, SplitInsideABarFallsOnTheNearestBarLine)
{
    // Track 3's second part covers bars 3-4; a note crosses bar 4's line.
    struct TCase {
        int32_t Tick;
        std::vector<int32_t> Starts;
    };
    // 1252 and 1052 both lie nearest to the bar line at 1152. 1436 lies nearest to 1536, which is
    // the end of the part, so that row expects no split.
    const std::vector<TCase> cases = {
        {3 * Bar + 100, {0, 2 * Bar, 3 * Bar}},
        {3 * Bar - 100, {0, 2 * Bar, 3 * Bar}},
        {4 * Bar - 100, {0, 2 * Bar}},
    };
    for (const TCase &c : cases) {
        struct TFresh : PartTrackActionsTest {
            void TestBody() override {}
        } fresh;
        // Returns the step even when it is empty, as in the last row, so the cycle must also cope
        // with a step that has no records.
        const std::string report = fresh.CheckCycle([&](TTapeSong &s) {
            auto step = TUndoBasisObject::CreateStep(acPartsSplit);
            DoTrackPartsSplitAt(*step, s, 3, c.Tick);
            return step;
        });
        EXPECT_EQ(report, "") << c.Tick;
        // Redone: the pieces meet at the bar line.
        fresh.Apply(false);
        EXPECT_EQ(Starts(fresh.Song(), 3), c.Starts) << c.Tick;
        const TPartList &parts = *fresh.Song().Track(3)->PartList;
        // The last row leaves two parts, so there is no third one to compare.
        if (parts.Count() == 3) {
            // Ends are inclusive, so pieces that meet have a difference of one tick: 1151 and
            // 1152.
            EXPECT_EQ(parts.Items(1)->PartEnd + 1, parts.Items(2)->PartStart) << c.Tick;
        }
    }
}

TEST_F(PartTrackActionsTest, ResizesAfterAMeterChangeGiveTheEndBack)
{
    // Track 3 keeps two parts, so a whole-song 2/4 leaves their ticks and
    // bar counts: their ends are no longer where their bars say.
    struct TCase {
        const char *Name;
        std::function<void(TUndoBasisObject &, TTapeSong &)> Edit;
    };
    // A 2/4 bar is Bar / 2 = 192 ticks. The first row cuts one such bar at the start of the second
    // part, the other makes that part two bars longer. Undo must give back the former end tick,
    // which the bar count alone would not yield.
    const std::vector<TCase> cases = {
        {"bar cut",
         [](TUndoBasisObject &step, TTapeSong &s) { DoTrackRangeDelete(step, s, 3, true, true, Bar / 2, 2 * Bar, 1); }},
        {"two bars more",
         [](TUndoBasisObject &step, TTapeSong &s) { DoPartResize(step, s, 3, 2, *s.Track(3)->PartList->Items(1)); }},
    };
    for (const TCase &c : cases) {
        struct TFresh : PartTrackActionsTest {
            void TestBody() override {}
        } fresh;
        // The step is dropped on purpose of the setup: the meter change belongs to the starting
        // state and is not part of the cycle.
        ASSERT_NE(DoTimeSignatureSetWholeSong(fresh.Song(), MakeMeter(2, 4)), nullptr);
        const std::string report = fresh.CheckCycle([&](TTapeSong &s) {
            auto step = TUndoBasisObject::CreateStep(acPartsSplit);
            c.Edit(*step, s);
            return step;
        });
        EXPECT_EQ(report, "") << c.Name;
    }
}

TEST_F(PartTrackActionsTest, CuttingAWholePartRemovesItAndPullsTheNextBack)
{
    const std::string report = CheckCycle([](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acPartsSplit);
        // One bar from tick 0 is exactly the first part. It goes away, and the second moves from
        // 768 to 384.
        DoTrackRangeDelete(*step, s, 3, true, true, Bar, 0, 1);
        // No part is left without bars.
        EXPECT_EQ(Starts(s, 3), (std::vector<int32_t>{Bar}));
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartTrackActionsTest, WholeSongMeterCountsTheBarsOfPartsItLeavesInPlace)
{
    // In 2/4, track 3's part over 4/4 bars 3-4 lies on bars 5-8.
    const std::string report = CheckCycle([](TTapeSong &s) {
        auto step = DoTimeSignatureSetWholeSong(s, MakeMeter(2, 4));
        const TPart &part = *s.Track(3)->PartList->Items(1);
        // The part keeps ticks 768 to 1535 and only its bar numbers change: 768 / 192 = 4 is its
        // start, counted from 0, and its 768 ticks now make 4 bars.
        EXPECT_EQ(part.PartStart, 2 * Bar);
        EXPECT_EQ(part.PartEnd, 4 * Bar - 1);
        EXPECT_EQ(part.StartTaktNr, 4);
        EXPECT_EQ(part.TaktNum, 4);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartTrackActionsTest, InsertedBarsMovePartsOffTheBarGridByTheirTicks)
{
    // Track 5 has parts on 4/4 bars 4 and 5; in 6/4 both start in bar 3,
    // so bar numbers alone would place them at one tick, and undo, which
    // finds parts by their start, could not tell them apart.
    constexpr int32_t Bar64 = 576;
    // In 6/4, bar 3 runs from 1152 to 1727, and the two starts at 1152 and 1536 both fall into it.
    Builder.Track(5, "Keys").Part(4, 1).Note(3 * Bar, 96, 70);
    Builder.Part(5, 1).Note(4 * Bar, 96, 72);
    ASSERT_NE(DoTimeSignatureSetWholeSong(Song(), MakeMeter(6, 4)), nullptr);
    const std::string report = CheckCycle([](TTapeSong &s) {
        // Inserts one bar after the first, before both parts, so each moves by 576 ticks.
        auto step = DoBarsInsertWithMeter(s, 1, 1, MakeMeter(6, 4), Bar64);
        const TPartList &parts = *s.Track(5)->PartList;
        // The starts become 1728 and 2112, still 384 apart. Counted from 0, the first now begins
        // in bar 1728 / 576 = 3, on the bar line.
        EXPECT_EQ(Starts(s, 5), (std::vector<int32_t>{3 * Bar + Bar64, 4 * Bar + Bar64}));
        EXPECT_EQ(parts.Items(0)->PartEnd, 4 * Bar + Bar64 - 1);
        EXPECT_EQ(parts.Items(0)->StartTaktNr, 3);
        // Note ticks are relative to the part, so a moved part must leave them alone; adding the
        // shift here too would count it twice.
        EXPECT_EQ(parts.Items(1)->Notes->Items(0)->Tick, 0);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartTrackActionsTest, InsertedBarsLengthenAPartOffTheGridByTheInsertedTicks)
{
    // Track 5 has parts on 4/4 bars 1 and 2; in 3/4 both touch bar 2.  A
    // part holding the insertion grows by what was inserted, not to the
    // end of its bars, which would run into the next part.
    constexpr int32_t Bar34 = 288;
    // Part 0 covers ticks 0 to 383, and in 3/4 that is bar 1 and a third of bar 2, which runs from
    // 288 to 575.
    Builder.Track(5, "Keys").Part(1, 1).Note(0, 96, 70);
    Builder.Part(2, 1).Note(Bar, 96, 72);
    ASSERT_NE(DoTimeSignatureSetWholeSong(Song(), MakeMeter(3, 4)), nullptr);
    const std::string report = CheckCycle([](TTapeSong &s) {
        // The new bar goes in at tick 288, inside part 0 and before part 1. Part 0 then ends at
        // 383 + 288 = 671 and part 1 starts at 672. Filling up its three bars would take part 0 to
        // 863, well into part 1.
        auto step = DoBarsInsertWithMeter(s, 1, 1, MakeMeter(3, 4), Bar34);
        EXPECT_EQ(Starts(s, 5), (std::vector<int32_t>{0, Bar + Bar34}));
        EXPECT_EQ(s.Track(5)->PartList->Items(0)->PartEnd, Bar + Bar34 - 1);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartTrackActionsTest, TrackBarsInsertLengthensAPartOffTheGridByTheInsertedTicks)
{
    constexpr int32_t Bar34 = 288;
    Builder.Track(5, "Keys").Part(1, 1).Note(0, 96, 70);
    Builder.Part(2, 1).Note(Bar, 96, 72);
    ASSERT_NE(DoTimeSignatureSetWholeSong(Song(), MakeMeter(3, 4)), nullptr);
    const std::string report = CheckCycle([](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acPartContentMove);
        // The same outcome through the action for a single track: 288 ticks go in at tick 96, in
        // the middle of a bar, with the length given in ticks and in bars.
        DoTrackBarsInsert(*step, s, 5, Bar34, 96, 1);
        EXPECT_EQ(Starts(s, 5), (std::vector<int32_t>{0, Bar + Bar34}));
        EXPECT_EQ(s.Track(5)->PartList->Items(0)->PartEnd, Bar + Bar34 - 1);
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartTrackActionsTest, PartMoveAlternatesUnderRepeatedUndoAndRedo)
{
    // A move of the second part one track down and two bars on, recorded
    // as the part tool records it.
    TPart &part = *Song().Track(3)->PartList->Items(1);
    // One less than the number of ticks, 767 for two bars, because PartEnd is inclusive. It is
    // taken before the move but holds for the moved part as well.
    const int32_t length = part.PartEnd - part.PartStart;
    // Moves by 1 track and 2 bars. The reference is used again below, so the move has to hand over
    // the part object itself.
    SongMovePart(Song(), 3, 1, part, 2);
    auto record = std::make_unique<TUndoPartObject>(acPartsCopyMove, prMoved);
    // Must come after the move: the record names the target track 4 and the start the part has
    // there, 1536, together with the distances of 1 track and 2 bars that lead back.
    record->AddPartInfo(4, 1, part.PartName, nullptr, part.PartStart, length, 2);
    auto step = TUndoBasisObject::CreateStep(acPartsCopyMove);
    step->AddRecord(std::move(record));
    Song().Undo->Push(std::move(step));
    EXPECT_EQ(Starts(Song(), 4), (std::vector<int32_t>{4 * Bar}));
    // Several rounds, because an applier that added the distance without regard to direction, or
    // left its record changed, might still pass the first one.
    for (int round = 0; round < 3; ++round) {
        Apply(true);
        EXPECT_EQ(Starts(Song(), 3), (std::vector<int32_t>{0, 2 * Bar})) << round;
        EXPECT_TRUE(Song().Track(4)->PartList->Empty()) << round;
        Apply(false);
        EXPECT_EQ(Starts(Song(), 3), (std::vector<int32_t>{0})) << round;
        EXPECT_EQ(Starts(Song(), 4), (std::vector<int32_t>{4 * Bar})) << round;
        EXPECT_EQ(Song().Track(4)->PartList->Items(0)->PartEnd, 6 * Bar - 1) << round;
    }
}

TEST_F(PartTrackActionsTest, TrackDeleteUndoesTheHeaderFirstThenTheParts)
{
    auto step = TUndoBasisObject::CreateStep(acTrackDelete);
    DoTrackDelete(*step, Song(), 3);
    // The parts are recorded before the track header. Undo takes records from the last, so this
    // order is what brings the header back first.
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ(step->RecordAt(0)->Kind, ukPart);
    EXPECT_EQ(step->RecordAt(1)->Kind, ukTrack);
    EXPECT_TRUE(Song().Track(3)->IsUnusedSlot());
    EXPECT_TRUE(Song().Track(3)->PartList->Empty());
    // The step's records run from the last: the header comes back before
    // the parts are put into the track again.
    std::vector<std::pair<uint8_t, bool>> seen;
    // A table of its own, because the watching functions refer to local variables of this test and
    // must not stay in the fixture's table.
    TUndoAppliers watching;
    RegisterUndoAppliers(watching);
    for (uint8_t kind : {ukPart, ukTrack}) {
        // Copied by value into the wrapper, so the wrapper calls the original and does not depend
        // on a loop variable that is gone by then.
        const TUndoApplier inner = *Appliers.Find(kind);
        watching.Set(kind, [&, inner, kind](TTapeSong &s, TUndoBasisObject &r, bool undo, int32_t &index) {
            // Notes the state of the slot before the real applier runs, which shows what that
            // applier finds.
            seen.emplace_back(kind, s.Track(3)->IsUnusedSlot());
            return inner(s, r, undo, index);
        });
    }
    Song().Undo->Push(std::move(step));
    RunUndoRedo(Song(), *Song().Undo, true, watching, false);
    // The header applier finds the slot still unused; by the time the part applier runs, the slot
    // is a track again.
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, bool>>{{ukTrack, true}, {ukPart, false}}));
    EXPECT_EQ(Song().Track(3)->TrackName, "Bass");
    EXPECT_EQ(Starts(Song(), 3), (std::vector<int32_t>{0, 2 * Bar}));
}

TEST_F(PartTrackActionsTest, TrackCopyKeepsTheTargetsPartsAndSortsTheCopiesIn)
{
    // The target's own part lies in bar 2, just in the gap of track 3, so the copies have to be
    // sorted in on both sides of it, giving 0, 384 and 768.
    Builder.Track(5, "Keys").Part(2, 1).Note(Bar, 96, 70);
    auto step = DoTrackCopyFrom(Song(), 5, 3);
    EXPECT_EQ(Starts(Song(), 5), (std::vector<int32_t>{0, Bar, 2 * Bar}));
    EXPECT_EQ(Song().Track(5)->TrackName, "Bass");
    Song().Undo->Push(std::move(step));
    // Undo takes out the two copies, not the part that was there before, and gives the track its
    // old name back.
    Apply(true);
    EXPECT_EQ(Starts(Song(), 5), (std::vector<int32_t>{Bar}));
    EXPECT_EQ(Song().Track(5)->TrackName, "Keys");
    Apply(false);
    EXPECT_EQ(Starts(Song(), 5), (std::vector<int32_t>{0, Bar, 2 * Bar}));
    // Brings the song back to its starting state, so the cycle check begins with the copy not yet
    // made.
    Apply(true);
    EXPECT_EQ(CheckCycle([](TTapeSong &s) { return DoTrackCopyFrom(s, 5, 3); }), "");
}

TEST_F(PartTrackActionsTest, SinglePartsFitTheBarsAndKeepTheirEventsInPlace)
{
    TPart &part = *Song().Track(2)->PartList->Items(0);
    // The start moves to 50 and the notes by another 50 inside the part, so the first note lies at
    // song tick 50 + 50 = 100.
    part.PartStart += 50;              // off the bar grid, as after a meter change
    part.Notes->ShiftTicksFrom(0, 50); // the first note at song tick 100
    // Leaves track 3 with one part, the case this action deals with.
    Song().Track(3)->PartList->Extract(0);
    const std::string report = CheckCycle([](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acMeterChange);
        DoFitSinglePartsToBars(*step, s);
        return step;
    });
    EXPECT_EQ(report, "");
    auto step = TUndoBasisObject::CreateStep(acMeterChange);
    // Done once more outside the check, to look at the result itself. The reference part was taken
    // before the cycle, so this relies on undo and redo keeping the part object.
    DoFitSinglePartsToBars(*step, Song());
    EXPECT_EQ(part.PartStart, 0);
    // The start went back by 50 ticks to 0, so the relative tick grows from 50 to 100 and the note
    // still sounds at song tick 100.
    EXPECT_EQ(part.Notes->Items(0)->Tick, 100);
}

} // namespace

} // namespace part_track_actions_test
