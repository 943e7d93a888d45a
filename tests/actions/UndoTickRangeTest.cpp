// Which bars an undo step touches.

#include "ActionTestSong.h"

#include "actions/SongTextActions.h"
#include "actions/UndoCycle.h"
#include "actions/UndoTickRange.h"
#include "song/TNoteMsg.h"

namespace undo_tick_range_test {

namespace {

using UndoTickRange = ActionSongTest;

// Gathers the returned kind and the two bar numbers that GetUndoTickRange hands back through
// references. The tests look at the bars just for urBars.
struct TRangeAnswer {
    int Kind;
    int32_t First = 0;
    int32_t Last = 0;
};

TRangeAnswer RangeOf(TTapeSong &song, TUndoBasisObject &step)
{
    TRangeAnswer a{0};
    a.Kind = GetUndoTickRange(song, step, a.First, a.Last);
    return a;
}

} // namespace

TEST_F(UndoTickRange, KeyChangeRedrawsEverythingAndChordsGiveTheirBars)
{
    auto keyStep = TUndoBasisObject::CreateStep(acKeyChange);
    // One key entry is enough for urWhole, and the bar numbers are not looked at for this kind.
    keyStep->AddRecord(std::make_unique<TUndoGlobalObject>(acKeyChange, 2))->AddKeyEntry(2, 384, 3);
    EXPECT_EQ(RangeOf(Song(), *keyStep).Kind, urWhole);

    // 96 ticks per quarter in 4/4: tick 960 lies in bar 3.
    auto chords = TUndoBasisObject::CreateStep(acChordInsert);
    auto *record = chords->AddRecord(std::make_unique<TUndoGlobalObject>(acChordInsert, gaChordsInserted));
    // A bar has 4 x 96 = 384 ticks, so tick 0 is in bar 1 and 960 / 384 = 2.5 puts the second
    // chord in the middle of bar 3. Two counters in one record must give the span from the lowest
    // to the highest bar, so bar 2 is covered although no chord of the step lies there.
    record->AddStrCounter(*TStrCounter::Create(0, false, 0, 0, "C"));
    record->AddStrCounter(*TStrCounter::Create(960, false, 0, 0, "G"));
    const TRangeAnswer a = RangeOf(Song(), *chords);
    EXPECT_EQ(a.Kind, urBars);
    EXPECT_EQ(a.First, 1);
    EXPECT_EQ(a.Last, 3);
}

// Each row fills an empty step through its Fill function and names the expected answer. The step
// is created with acNoteListEdit in every row, so differing answers come from the records and not
// from the step's own action.
TEST_F(UndoTickRange, RecordsByKind)
{
    struct Case {
        const char *What;
        std::function<void(TUndoBasisObject &)> Fill;
        int Kind;
        // Compared for urBars rows alone. A Last of -1 leaves the last bar unchecked, as in the
        // meter row, where it depends on the length of the test song.
        int32_t First, Last;
    };
    const Case cases[] = {
        {"empty step", [](TUndoBasisObject &) {}, urNothing, 0, 0},
        {"tempo record adds nothing",
         [](TUndoBasisObject &s) {
             s.AddRecord(std::make_unique<TUndoGlobalObject>(acTempoSet, 7))->AddTickValue(500, 90);
         },
         urNothing, 0, 0},
        {"meter field widens to the song end",
         [](TUndoBasisObject &s) { s.AddRecord(std::make_unique<TUndoTaktartObject>(acMeterChange, 25)); }, urBars, 1,
         -1},
        {"notes of a part, with their ends",
         [](TUndoBasisObject &s) {
             // The range must take in the end of the note as well: bar 2 begins at tick 384, and
             // the expected last bar is 2.
             auto *r = s.AddRecord(std::make_unique<TUndoNotenObject>(acNotesInsert, 1, ukNotes));
             r->TrackNr = 2;
             r->PartIndex = 0;
             r->AddSaved(std::make_unique<TNoteMsg>(60, 0, nullptr, 0, 400, 300, 0, 100));
         },
         urBars, 1, 2},
        {"notes of a part that is not there",
         [](TUndoBasisObject &s) {
             // The same note as in the row before, but on track 70. With no such part to place it
             // in, the record adds no bars.
             auto *r = s.AddRecord(std::make_unique<TUndoNotenObject>(acNotesInsert, 1, ukNotes));
             r->TrackNr = 70;
             r->AddSaved(std::make_unique<TNoteMsg>(60, 0, nullptr, 0, 400, 300, 0, 100));
         },
         urNothing, 0, 0},
        {"score margin record",
         [](TUndoBasisObject &s) { s.AddRecord(std::make_unique<TUndoNotenObject>(acScoreMarginRecord, 1, ukScore)); },
         urWhole, 0, 0},
        {"global repeat symbol",
         [](TUndoBasisObject &s) {
             // The symbols sit in a record inside another record, so the search has to go down
             // into nested records to find them.
             auto *outer = s.AddRecord(std::make_unique<TUndoNotenObject>(acScoreSymbolChange, 0, ukScore));
             auto *inner = outer->AddRecord(std::make_unique<TUndoNotenObject>(acScoreSymbolChange, 4, ukScore));
             inner->Value = 6;
             TGraficCharCounter symbol;
             // 800 / 384 is just over 2, so this symbol lies in bar 3. The second one at 1600
             // would be in bar 5; Last staying at 3 shows that its code is passed over.
             symbol.Tick = 800;
             symbol.Char = 110;
             inner->AddGraficCounter(symbol);
             symbol.Char = 5; // not a code that moves bars
             symbol.Tick = 1600;
             inner->AddGraficCounter(symbol);
         },
         urBars, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        auto step = TUndoBasisObject::CreateStep(acNoteListEdit);
        c.Fill(*step);
        const TRangeAnswer a = RangeOf(Song(), *step);
        EXPECT_EQ(a.Kind, c.Kind);
        if (c.Kind == urBars) {
            EXPECT_EQ(a.First, c.First);
            if (c.Last > 0) {
                EXPECT_EQ(a.Last, c.Last);
            }
        }
    }
}

TEST_F(UndoTickRange, IsTheProgramTablesTickRange)
{
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    ASSERT_TRUE(appliers.TickRange);
    auto step = DoChordSymbolEdit(Song(), 1, *TStrCounter::Create(960, false, 0, 0, "Am"), *TStrCounter::CreateAt(0));
    // The container takes over the step here, so the local pointer must not be used afterwards.
    Song().Undo->Push(std::move(step));
    const TUndoRunResult r = RunUndoRedo(Song(), *Song().Undo, true, appliers, false);
    EXPECT_EQ(r.TickRangeKind, urBars);
    // Bar numbers, which the score view lays out again: tick 960 is bar 3.
    EXPECT_EQ(r.FirstBar, 3);
    EXPECT_EQ(r.LastBar, 3);
}

} // namespace undo_tick_range_test
