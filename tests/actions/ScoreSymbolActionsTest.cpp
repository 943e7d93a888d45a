// Symbols and line texts of score layouts: inserted, deleted, changed and
// moved, with undo.

#include "ScoreLayoutTestSong.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/UndoTickRange.h"
#include "scorelayout/TMarkedObjBase.h"

namespace score_symbol_actions_test {

namespace {

constexpr int StaffTrack = 2; // the track of print track 0

// Wraps a single record in a step, since the undo history takes steps. A missing record gives a
// null step instead of an empty one.
std::unique_ptr<TUndoBasisObject> StepOf(std::unique_ptr<TUndoNotenObject> record)
{
    if (!record)
        return nullptr;
    // The description has to be read before the record is moved into the step.
    auto step = TUndoBasisObject::CreateStep(record->DescriptionId);
    step->AddRecord(std::move(record));
    return step;
}

// Finds the staff through the song it is given. The edits run on other songs than the fixture's,
// so they must not use Staff(0).
TPrintTrackObject &StaffOf(TTapeSong &song)
{
    return *ArrangeListOf(song)->LayoutAt(0)->PrintSection->PrintTrackList->Items(0);
}

// Builds the mark a selection would hold: the symbol's tick and track plus a reference to the
// symbol itself. The symbol must belong to the song being edited, and after a move the reference
// leads to the moved symbol.
std::unique_ptr<TMarkedSymbolObj> SymbolMark(TGraficCharCounter *symbol)
{
    TSymbolMsgInfos info;
    info.Tick = symbol->Tick;
    info.Track = StaffTrack;
    info.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
    return std::make_unique<TMarkedSymbolObj>(mkTrackSymbol, info);
}

// The same for a line text, with the mark kind and the reference for texts.
std::unique_ptr<TMarkedStringObj> TextMark(TStrCounter *text)
{
    TSymbolMsgInfos info;
    info.Tick = text->Tick;
    info.Track = StaffTrack;
    info.Obj.Text = TEventRef<TStrCounter>(text);
    return std::make_unique<TMarkedStringObj>(mkTrackText, info);
}

} // namespace

TEST_F(ScoreLayoutSongTest, TrackSymbolsAndLineTextsUndoAndRedo)
{
    // Has the same values as the fixture's first track symbol. The deletion below thus has to find
    // its target by value, since this object is in no list.
    auto symbol = TGraficCharCounter::Create(96, 20, 0, 50, 0, 0, 0);
    // A copy of "rit." at tick 384. It stays unchanged while the cases work on songs of their own.
    auto text = TStrCounter::CreateCopy(*Staff(0).FreeTrackTextList->Items(1));
    // The codes are 6 and 7 for inserting and deleting a symbol, and 13, 14 and 15 for inserting,
    // deleting and changing a line text. In two cases the caller makes the change itself and the
    // function only supplies the record.
    const struct {
        const char *What;
        TSongEdit Edit;
    } cases[] = {
        {"insert symbol", [&](TTapeSong &s) { return StepOf(DoScoreTrackSymbolEdit(s, 6, 0, *symbol, 0)); }},
        {"delete symbol", [&](TTapeSong &s) { return StepOf(DoScoreTrackSymbolEdit(s, 7, 0, *symbol, 0)); }},
        {"insert line text", [&](TTapeSong &s) { return StepOf(DoScoreLineTextEdit(s, 13, 0, *text, 1)); }},
        {"delete line text", [&](TTapeSong &s) { return StepOf(DoScoreLineTextEdit(s, 14, 0, *text, 0)); }},
        {"global symbol changed by the caller",
         [&](TTapeSong &s) {
             // Here the caller inserts the symbol first, and the next call only describes what was
             // done. The record must therefore match the insertion exactly.
             SongInsertScoreSymbol(s, *ArrangeListOf(s)->LayoutAt(0)->GlobalGraficList, *symbol);
             return StepOf(MakeScoreSymbolUndo(erSymbolInserted, 0, *symbol, -1, -1));
         }},
        {"change line text",
         [&](TTapeSong &s) {
             // The list text is changed first, while the copy passed below still says "rit.". That
             // copy is what undo puts back.
             StaffOf(s).FreeTrackTextList->Items(1)->Text = "a tempo";
             return StepOf(DoScoreLineTextEdit(s, 15, 0, *text, 0));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case needs the fixture's symbols and texts in their initial state.
        TScoreLayoutSong f;
        f.ExpectCycle(c.Edit);
    }
    // The result is itself a container: the outer description names the symbol change and the
    // record inside it names the insertion.
    auto inserted = DoScoreTrackSymbolEdit(Song(), 6, 0, *symbol, 1);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->DescriptionId, acScoreSymbolChange);
    EXPECT_EQ(inserted->RecordAt(0)->DescriptionId, acLineTextInsert);
    EXPECT_EQ(DoScoreLineTextEdit(Song(), 14, 0, *text, 0)->RecordAt(0)->DescriptionId, acLineTextDelete);
    // Null is expected for a print track that does not exist, then for a layout that does not
    // exist, then for a code that the text function does not handle.
    EXPECT_EQ(DoScoreTrackSymbolEdit(Song(), 6, 0, *symbol, 2), nullptr);
    EXPECT_EQ(DoScoreTrackSymbolEdit(Song(), 6, 3, *symbol, 0), nullptr);
    EXPECT_EQ(DoScoreLineTextEdit(Song(), 12, 0, *text, 0), nullptr);

    auto made = MakeScoreSymbolUndo(7, 1, *symbol, -1, 0);
    ASSERT_EQ(made->Count(), 1);
    EXPECT_EQ(made->Action, 0);
    EXPECT_EQ(made->RecordAt(0)->Action, srItems);
    // RecordAt returns the base type, which has no Value. The 7 passed in must arrive there
    // unchanged.
    EXPECT_EQ(static_cast<TUndoNotenObject *>(made->RecordAt(0))->Value, 7);
}

// A deleted symbol can be continued by symbols in the bars after it, and these go with it. The run
// stops at the first bar without one, and everything lands in one step so that one undo brings it
// all back.
TEST_F(ScoreLayoutSongTest, DeletedSymbolTakesTheRunOfTheNextBarsWithIt)
{
    TGraficCollection &list = *Staff(0).TrackGraficList;
    // The deleted symbol is in bar 0, the continuations in bars 1, 2 and 4. Bar 3 is left empty on
    // purpose: it ends the run, so the symbol at tick 1552 must survive.
    list.InsertSorted(10, 0, 0, 60, 0, 0, 0);
    list.InsertSorted(BarTicks + 16, 0, 0, 111, 0, 0, 0);
    list.InsertSorted(2 * BarTicks + 16, 0, 0, 111, 0, 0, 0);
    list.InsertSorted(4 * BarTicks + 16, 0, 0, 111, 0, 0, 0);
    auto edit = [](TTapeSong &s) {
        TGraficCollection &symbols = *StaffOf(s).TrackGraficList;
        // The symbol leaves the list on the next line, yet its values are still needed to look for
        // the run, hence the copy.
        auto deleted = TGraficCharCounter::CreateCopy(*symbols.Items(0));
        auto step = StepOf(DoScoreTrackSymbolEdit(s, 7, 0, *deleted, 0));
        AddFollowingSymbolRunDelete(s, *step, symbols, *deleted, 0);
        return step;
    };
    const int before = list.Count();
    auto step = edit(Song());
    // Three go: ticks 10, 400 and 784. The fixture's symbol 110 at tick 384 lies between them and
    // must stay.
    EXPECT_EQ(list.Count(), before - 3);
    EXPECT_EQ(list.Items(list.Count() - 1)->Tick, 4 * BarTicks + 16);
    int32_t first = 0;
    int32_t last = 0;
    EXPECT_EQ(GetUndoTickRange(Song(), *step, first, last), urBars);
    EXPECT_EQ(last - first, 1);
    PushAndUndo(std::move(step));
    EXPECT_EQ(list.Count(), before);

    // The cycle gets a fresh song in which the run reaches up to the last 111 symbol, without the
    // gap.
    TScoreLayoutSong f;
    TGraficCollection &other = *f.Staff(0).TrackGraficList;
    other.InsertSorted(10, 0, 0, 60, 0, 0, 0);
    other.InsertSorted(BarTicks + 16, 0, 0, 111, 0, 0, 0);
    other.InsertSorted(2 * BarTicks + 16, 0, 0, 111, 0, 0, 0);
    f.ExpectCycle(edit);
}

TEST_F(ScoreLayoutSongTest, LineTextMoves)
{
    TStrCounterColl &texts = *Staff(0).FreeTrackTextList;
    // Before tick 0 the text stays and nothing is recorded.
    auto early = TextMark(texts.Items(0));
    auto step = TUndoBasisObject::CreateStep(acLineTextsMove);
    DoScoreTextsMove(*step, Song(), 0, 24, 10, -10, false, true, {early.get()});
    // 0 - 10 would be a negative tick, so the text is refused completely: its Pos does not change
    // either, and the step can be used again below.
    EXPECT_EQ(step->Count(), 0);
    EXPECT_EQ(texts.Items(0)->Tick, 0);

    // Grid 24: Pos 30 moved by 10 lands on 48.
    DoScoreTextsMove(*step, Song(), 0, 24, 10, 96, false, true, {early.get()});
    ASSERT_EQ(step->Count(), 1);
    EXPECT_EQ(step->RecordAt(0)->DescriptionId, acLineTextsMove);
    // The mark has to follow the move, because the caller keeps using its selection. Null here
    // would mean that the reference still points to a removed text.
    TStrCounter *moved = early->Info.Obj.Text.Get();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Pos, 48);
    EXPECT_EQ(moved->Tick, 96);
    // Still two texts: this was a move, not a copy.
    EXPECT_EQ(texts.Count(), 2);
    PushAndUndo(std::move(step));
    EXPECT_EQ(texts.Items(0)->Pos, 30);
    EXPECT_EQ(texts.Items(0)->Tick, 0);

    TScoreLayoutSong f;
    // Moved by one bar, the first text lands on tick 384, where the second one was, while the
    // second goes on to 768. The marks are made inside the edit because they refer to objects of
    // the song passed in.
    f.ExpectCycle([](TTapeSong &s) {
        TStrCounterColl &list = *StaffOf(s).FreeTrackTextList;
        auto a = TextMark(list.Items(0));
        auto b = TextMark(list.Items(1));
        auto moves = TUndoBasisObject::CreateStep(acLineTextsMove);
        DoScoreTextsMove(*moves, s, 0, 24, 10, BarTicks, false, true, {a.get(), b.get()});
        return moves;
    });
    TScoreLayoutSong g;
    g.ExpectCycle([](TTapeSong &s) {
        auto a = TextMark(StaffOf(s).FreeTrackTextList->Items(1));
        auto copies = TUndoBasisObject::CreateStep(acLineTextsMove);
        // A copy going back one bar, from tick 384 to tick 0. That is the earliest permitted tick
        // and already holds "dolce", so undo must remove the right one of two texts at the same
        // tick.
        DoScoreTextsMove(*copies, s, 0, 0, -7, -BarTicks, true, false, {a.get()});
        return copies;
    });
}

TEST_F(ScoreLayoutSongTest, SymbolMoves)
{
    TGraficCollection &list = *Staff(0).TrackGraficList;
    // Sorted in between ticks 96 and 384, so it becomes item 1 and the symbol with code 110
    // becomes item 2.
    list.InsertSorted(200, 30, 0, 51, 0, 0, 0);
    // Two copied symbols: one outer record, two inserts, no deletions.
    auto a = SymbolMark(list.Items(0));
    auto b = SymbolMark(list.Items(1));
    auto fixed = SymbolMark(list.Items(2)); // code 110 stays where it is
    auto step = TUndoBasisObject::CreateStep(acScoreSymbolsMoveStep);
    DoScoreSymbolsMove(*step, Song(), 0, 0, 5, BarTicks, true, false, {a.get(), b.get(), fixed.get()});
    ASSERT_EQ(step->Count(), 1);
    const TUndoBasisObject &outer = *step->RecordAt(0);
    ASSERT_EQ(outer.Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<TUndoNotenObject *>(outer.RecordAt(i))->Value, erSymbolInserted);
    // Three originals and two copies. The third marked symbol was neither copied nor moved.
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(fixed->Info.Obj.Symbol.Get()->Tick, BarTicks);

    // The last row would take the symbol from tick 96 to -104, before the start of the song.
    // Whatever the move makes of that, undo and redo have to agree with it.
    const struct {
        bool Copy, Offset;
        int32_t Grid, YDelta, Delta;
    } cases[] = {
        {false, false, 0, 5, 96}, {false, true, 10, 13, 7}, {true, true, 0, 0, 12}, {false, false, 0, 0, -200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Copy << c.Offset << " " << c.Delta);
        TScoreLayoutSong f;
        f.ExpectCycle([&](TTapeSong &s) {
            TGraficCollection &symbols = *StaffOf(s).TrackGraficList;
            // Marked anew on each run, as the reference must lead into the song that is being
            // edited.
            auto m = SymbolMark(symbols.Items(0));
            auto moves = TUndoBasisObject::CreateStep(acScoreSymbolsMoveStep);
            DoScoreSymbolsMove(*moves, s, 0, c.Grid, c.YDelta, c.Delta, c.Copy, c.Offset, {m.get()});
            return moves;
        });
    }
    // Offset mode on a grid of 10: yPos 20 by 13 lands on 30, xDelta 0 by 7 on 10.
    auto m = SymbolMark(list.Items(0));
    // The earlier copies landed at ticks 480 and 584, so item 0 is still the original at tick 96
    // with yPos 20 and xDelta 0.
    auto offsets = TUndoBasisObject::CreateStep(acScoreSymbolsMoveStep);
    // In offset mode the last distance goes to xDelta instead of the tick. Both values are rounded
    // to the nearest multiple of 10: 33 becomes 30 and 7 becomes 10.
    DoScoreSymbolsMove(*offsets, Song(), 0, 10, 13, 7, false, true, {m.get()});
    TGraficCharCounter *moved = m->Info.Obj.Symbol.Get();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->yPos, 30);
    EXPECT_EQ(moved->xDelta, 10);
    EXPECT_EQ(moved->Tick, 96);
}

} // namespace score_symbol_actions_test
