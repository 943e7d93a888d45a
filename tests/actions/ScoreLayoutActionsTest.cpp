// Margins, spacings, line edges, bar counts, shown bars, the global-part
// mark and the deletion of score registers, with undo.

#include "ScoreLayoutTestSong.h"

#include "actions/ActionCodes.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/UndoTickRange.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"

#include <functional>

namespace score_layout_actions_test {

namespace {

// Gives the xDelta of the margin symbol at the tick, or -1 when there is none. A result of 0
// therefore means that a symbol exists without an offset, which the reset checks below depend on.
// A symbol whose real offset is -1 could not be told from a missing one.
int32_t MarginSymbolOffset(TScoreData &layout, int32_t tick)
{
    // The search needs somewhere to put the index it finds; only the returned pointer is used
    // here.
    int index = -1;
    const TGraficCharCounter *g = FindMarginGraficAtTick(*layout.GlobalGraficList, tick, index);
    return g ? g->xDelta : -1;
}

} // namespace

// Runs each margin type through the function responsible for it and checks four things: the kind
// of record, the changed field, the flags the undo returns and the value after undo. A second song
// then goes through the full undo and redo cycle.
TEST_F(ScoreLayoutSongTest, EveryMarginTypeChangesItsFieldAndUndoesWithItsFlags)
{
    using TField = std::function<int32_t(TScoreLayoutSong &)>;
    // Line info 1 comes from the fixture with xLeft 10, xRight -5, BarDif 1 and Locked 0; its
    // second single has yFirst 4. The expected values of the line cases are reckoned from these.
    auto line = [](TScoreLayoutSong &f) -> TLineInfoObject & { return *f.Layout().LineList->Items(1); };
    struct Case {
        int Type;
        bool LineAdjust; // DoScoreLineMarginAdjust (else DoScoreMarginSet, or the bar count for 18-20)
        int32_t Value;   // new value or delta
        // Only line adjustments use this: the tick of the symbol for type 15, otherwise an index
        // into the line's Singles.
        int32_t StaffOrTick;
        TField Field;
        // The field right after the edit. For a line adjustment this is the old value plus the
        // delta, unless a limit applies.
        int32_t Expected;
        // What the undo run has to return, not the edit.
        uint32_t Flags;
    };
    // Layout margins store Value itself, line margins add it: type 9 on a line gives 4 + 5 = 9,
    // type 13 gives 7 + 6 = 13 and type 14 gives 10 + 25 = 35. For type 16, -5 + 8 would be 3, but
    // xRight stops at 0. Type 17 must leave xLeft at 10. Types 18 and 19 move BarDif from 1 to 2
    // and to 0, while type 20 stores 7 in Locked.
    const Case cases[] = {
        {1, false, 400, 0, [](auto &f) { return f.Layout().TM; }, 400, rfScoreMargins},
        {2, false, 250, 0, [](auto &f) { return f.Layout().BM; }, 250, rfScoreMargins},
        {3, false, 260, 0, [](auto &f) { return f.Layout().LM; }, 260, rfScoreEditor},
        {4, false, 270, 0, [](auto &f) { return f.Layout().RM; }, 270, rfScoreEditor},
        {5, false, 600, 0, [](auto &f) { return f.Layout().PrintSection->FirstHH; }, 600, rfScoreMargins},
        {6, false, 200, 0, [](auto &f) { return f.Layout().PrintSection->NextHH; }, 200, rfScoreMargins},
        {7, false, 210, 0, [](auto &f) { return f.Layout().PrintSection->FoodHigh; }, 210, rfScoreMargins},
        {8, false, 90, 0, [](auto &f) { return f.Layout().PrintSection->yToNextSys; }, 90, rfScoreMargins},
        {9, false, 77, 0, [](auto &f) { return f.Staff(1).yFirst; }, 77, rfScoreMargins},
        {10, false, 78, 0, [](auto &f) { return f.Staff(1).ySec; }, 78, rfScoreMargins},
        {11, false, 500, 0, [](auto &f) { return f.Staff(1).yNext; }, 500, rfScoreMargins},
        {12, false, 79, 0, [](auto &f) { return f.Staff(1).yChord; }, 79, rfScoreSpacing},
        {13, false, 80, 0, [](auto &f) { return f.Staff(1).yText; }, 80, rfScoreSpacing},
        {9, true, 5, 1, [=](auto &f) { return line(f).Singles->Items(1)->yFirst; }, 9, rfScoreMargins},
        {10, true, 5, 1, [=](auto &f) { return line(f).Singles->Items(1)->ySec; }, 5, rfScoreMargins},
        {11, true, -5, 0, [=](auto &f) { return line(f).Singles->Items(0)->yNext; }, -5, rfScoreMargins},
        {12, true, 6, 0, [=](auto &f) { return line(f).Singles->Items(0)->yChord; }, 6, rfScoreMargins},
        {13, true, 6, 0, [=](auto &f) { return line(f).Singles->Items(0)->yText; }, 13, rfScoreMargins},
        {14, true, 25, 0, [=](auto &f) { return line(f).xLeft; }, 35, rfScoreEditor},
        {15, true, 30, 2 * BarTicks, [](auto &f) { return MarginSymbolOffset(f.Layout(), 2 * BarTicks); }, 30,
         rfScoreEditor},
        {16, true, 8, 0, [=](auto &f) { return line(f).xRight; }, 0, rfScoreEditor},
        {17, true, 3, 0, [=](auto &f) { return line(f).xLeft; }, 10, rfScoreEditor},
        {18, false, 0, 0, [=](auto &f) { return line(f).BarDif; }, 2, rfScoreRebuild},
        {19, false, 0, 0, [=](auto &f) { return line(f).BarDif; }, 0, rfScoreRebuild},
        {20, false, 7, 0, [=](auto &f) { return line(f).Locked; }, 7, rfScoreRebuild},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << (c.LineAdjust ? " on a line" : ""));
        // A new song for each case, because the expected sums hold only for the fixture's starting
        // values.
        TScoreLayoutSong f;
        // The 0 after the type selects the layout. The final 1 is the print track for
        // DoScoreMarginSet and the line for the two line functions, matching Staff(1) and line
        // info 1 that the cases read.
        auto edit = [&](TTapeSong &song) {
            // Has to be asked before the type: types 9 to 13 occur in the table both as layout
            // margins and as line margins, so the number alone does not choose the function.
            if (c.LineAdjust)
                return DoScoreLineMarginAdjust(song, c.Type, 0, c.Value, c.StaffOrTick, 1);
            if (c.Type >= smtLineMoreBars)
                return DoScoreLineBarsAdjust(song, c.Type, 0, c.Value, 1);
            return DoScoreMarginSet(song, c.Type, 0, c.Value, 1);
        };
        // Must be read before the edit, which changes the layout at once and only returns the step
        // for taking it back.
        const int32_t before = c.Field(f);
        auto step = edit(f.Song());
        ASSERT_TRUE(step);
        ASSERT_EQ(step->Count(), 1);
        EXPECT_EQ(step->RecordAt(0)->Action, c.LineAdjust ? srLineMargin : c.Type >= 18 ? srLineBars : srLayoutMargin);
        EXPECT_EQ(c.Field(f), c.Expected);
        const TUndoRunResult undone = f.PushAndUndo(std::move(step));
        EXPECT_EQ(undone.Flags, c.Flags);
        EXPECT_EQ(c.Field(f), before);

        // The cycle makes the edit itself, so it gets a song that has not been edited and has an
        // empty history.
        TScoreLayoutSong g;
        g.ExpectCycle(edit);
    }
}

// Lowering yNext also pulls yText down when yText is above the old yNext. The limit is the old
// yNext, not the new one: with 140 and 150, setting yNext to 100 leaves yText at 140. That second
// change needs a record of its own, or undo could not bring 150 back.
TEST_F(ScoreLayoutSongTest, LoweringNextUnderTheTextSpacingRecordsTheBottomLimit)
{
    Staff(0).yNext = 140;
    Staff(0).yText = 150;
    auto step = DoScoreMarginSet(Song(), smtNext, 0, 100, 0);
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ(step->RecordAt(1)->DescriptionId, acLineBottomLimit);
    EXPECT_EQ(Staff(0).yNext, 100);
    EXPECT_EQ(Staff(0).yText, 140);
    PushAndUndo(std::move(step));
    EXPECT_EQ(Staff(0).yNext, 140);
    EXPECT_EQ(Staff(0).yText, 150);

    // The cycle runs on a second song prepared with the same two values, since the first one
    // already has a step in its history.
    TScoreLayoutSong f;
    f.Staff(0).yNext = 140;
    f.Staff(0).yText = 150;
    f.ExpectCycle([](TTapeSong &s) { return DoScoreMarginSet(s, smtNext, 0, 100, 0); });
    // Text spacing not above the old yNext: nothing more to record.
    Staff(0).yText = 140;
    // Undo has brought yNext back to 140, so yText is now exactly equal to it. Equality is not
    // above the limit, which leaves the margin record alone in the step.
    EXPECT_EQ(DoScoreMarginSet(Song(), smtNext, 0, 100, 0)->Count(), 1);
}

// Separates the two ways of doing nothing: a null pointer, which must not be dereferenced, and a
// step with no records, whose Count can be asked.
TEST_F(ScoreLayoutSongTest, MarginEdgeCases)
{
    // The same value is still a step.
    auto same = DoScoreMarginSet(Song(), smtRight, 0, Layout().RM, 0);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->Count(), 1);
    // Without a layout nothing; without the print track an empty step.
    EXPECT_EQ(DoScoreMarginSet(Song(), smtTop, 5, 1, 0), nullptr);
    // Print track 9 does not exist, but layout 0 does, hence an empty step instead of null.
    EXPECT_EQ(DoScoreMarginSet(Song(), smtFirst, 0, 1, 9)->Count(), 0);
    // A line index of -1 and, in the next check, a staff index of 7 also give empty steps.
    EXPECT_EQ(DoScoreLineMarginAdjust(Song(), smtLineLeft, 0, 1, 0, -1)->Count(), 0);
    EXPECT_EQ(DoScoreLineMarginAdjust(Song(), smtFirst, 0, 1, 7, 1)->Count(), 0);
    // The fixture's lines are 0 to 2. For a line out of range the bar count function returns null,
    // unlike the margin function above.
    EXPECT_EQ(DoScoreLineBarsAdjust(Song(), smtLineMoreBars, 0, 0, 3), nullptr);

    // xLeft dragged below 0 stores 0, undo brings the old value back.
    Layout().LineList->Items(1)->xLeft = 10;
    // 10 - 50 would be -40, which is stored as 0. Undo has to give 10; taking the delta back from
    // the stored 0 would give 50, so the old value itself must be recorded.
    auto left = DoScoreLineMarginAdjust(Song(), smtLineLeft, 0, -50, 0, 1);
    EXPECT_EQ(Layout().LineList->Items(1)->xLeft, 0);
    PushAndUndo(std::move(left));
    EXPECT_EQ(Layout().LineList->Items(1)->xLeft, 10);

    // A zero adjustment without a margin symbol: the empty step.
    auto none = DoScoreLineMarginAdjust(Song(), smtMarginSymbol, 0, 0, 5 * BarTicks, 1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);

    // One bar more on a locked line: a step, and BarDif stays.
    auto locked = DoScoreLineBarsAdjust(Song(), smtLineMoreBars, 0, 0, 2);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->Count(), 1);
    EXPECT_EQ(Layout().LineList->Items(2)->BarDif, 2);
    PushAndUndo(std::move(locked));
    EXPECT_EQ(Layout().LineList->Items(2)->BarDif, 2);
}

TEST_F(ScoreLayoutSongTest, MarginSymbolsComeAndGoWithTheirValues)
{
    // A new symbol, one with Data of its own, and one taken away.
    TGraficCharCounter *own = Layout().GlobalGraficList->InsertSorted(3 * BarTicks, 0, 5, 137, 0, 12, 3);
    ASSERT_TRUE(own);
    // Every cycle ends with an undo, so the next one finds the same symbols again. The four cover
    // a new symbol, a reset with Data, a reset without Data and a negative adjustment.
    ExpectCycle([](TTapeSong &s) { return DoScoreLineMarginAdjust(s, smtMarginSymbol, 0, 40, 6 * BarTicks, 0); });
    ExpectCycle([](TTapeSong &s) { return DoScoreLineMarginAdjust(s, smtMarginSymbol, 0, 0, 3 * BarTicks, 0); });
    ExpectCycle([](TTapeSong &s) { return DoScoreLineMarginAdjust(s, smtMarginSymbol, 0, 0, BarTicks, 0); });
    ExpectCycle([](TTapeSong &s) { return DoScoreLineMarginAdjust(s, smtMarginSymbol, 0, -8, 3 * BarTicks, 0); });

    // Without Data the reset takes the symbol away; with it only the offset.
    auto reset = DoScoreLineMarginAdjust(Song(), smtMarginSymbol, 0, 0, BarTicks, 0);
    EXPECT_EQ(MarginSymbolOffset(Layout(), BarTicks), -1);
    auto keep = DoScoreLineMarginAdjust(Song(), smtMarginSymbol, 0, 0, 3 * BarTicks, 0);
    // 0 and not -1: the symbol is still in the list and has lost only its offset.
    EXPECT_EQ(MarginSymbolOffset(Layout(), 3 * BarTicks), 0);
    // A new symbol undone twice over redo leaves no symbol behind.
    auto added = DoScoreLineMarginAdjust(Song(), smtMarginSymbol, 0, 15, 7 * BarTicks, 0);
    PushAndUndo(std::move(added));
    EXPECT_EQ(MarginSymbolOffset(Layout(), 7 * BarTicks), -1);
    Redo();
    // Redo has to create the symbol again together with its offset, not merely put an empty one at
    // the tick.
    EXPECT_EQ(MarginSymbolOffset(Layout(), 7 * BarTicks), 15);
}

TEST_F(ScoreLayoutSongTest, HidingBarsAndUndoingShowsExactlyThoseBars)
{
    // Looks through the ranges of the field list. Bar numbers count from 0 here, so bar 6 is the
    // seventh bar.
    auto shown = [&](int32_t bar) {
        for (int i = 0; i < Layout().FieldList->Count(); ++i)
            if (Layout().FieldList->Items(i)->Holds(bar))
                return true;
        return false;
    };
    Layout().FieldList->HideBarRange(6, 6); // bar 7 was hidden before
    Layout().FieldList->RenumberRelativeStarts();
    // Taken after bar 6 was hidden, so the hidden bar belongs to the state that undo must
    // reproduce.
    const TSongSnapshot before = SnapshotSong(Song());
    // The arguments after the layout are the first bar, the visibility and the last bar, and both
    // ends are included: 4 and 7 hide four bars.
    auto step = DoBarsVisibilitySet(Song(), 0, 4, false, 7);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->DescriptionId, acBarsHide);
    for (int32_t bar = 4; bar <= 7; ++bar)
        EXPECT_FALSE(shown(bar)) << bar;
    const TUndoRunResult r = PushAndUndo(std::move(step));
    EXPECT_EQ(r.Flags, rfScoreRebuild);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
    // Showing bars 4 to 7 again would be wrong here, because bar 6 was hidden before the edit.
    // Undo therefore has to restore the former ranges instead of reversing the visibility.
    EXPECT_FALSE(shown(6));
    EXPECT_TRUE(shown(4) && shown(5) && shown(7));

    ExpectCycle([](TTapeSong &s) { return DoBarsVisibilitySet(s, 0, 4, false, 7); });
    ExpectCycle([](TTapeSong &s) { return DoBarsVisibilitySet(s, 0, 5, true, 7); });
    // A last bar before the first gives an empty step, while a layout index that does not exist
    // gives null.
    EXPECT_EQ(DoBarsVisibilitySet(Song(), 0, 6, true, 5)->Count(), 0);
    EXPECT_EQ(DoBarsVisibilitySet(Song(), 3, 1, true, 2), nullptr);
}

// The mark has three states held in two flags: 0 is neither flag, 1 is GlobSymb alone and 2 is
// GlobSymb with FromMeta. An edit writes the new state and leaves the former one in the record,
// which undo then puts back.
TEST_F(ScoreLayoutSongTest, GlobalPartMarkExchangesTheStates)
{
    struct Case {
        bool GlobSymb, FromMeta;
        int32_t State;
        int32_t Recorded;
    };
    // The last number is the state encoded by the two flags at the start: neither gives 0,
    // GlobSymb alone 1, both 2. The last row sets state 2 over state 2 and still expects a record.
    const Case cases[] = {{false, false, 2, 0}, {true, false, 0, 1}, {true, true, 1, 2}, {true, true, 2, 2}};
    for (const Case &c : cases) {
        TScoreLayoutSong f;
        f.Staff(1).GlobSymb = c.GlobSymb;
        f.Staff(1).FromMeta = c.FromMeta;
        auto record = DoPrintTrackGlobalMark(f.Song(), 1, 0, "", c.State, 0, 1);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->MarkState, c.Recorded);
        EXPECT_EQ(f.Staff(1).GlobSymb, c.State >= 1);
        EXPECT_EQ(f.Staff(1).FromMeta, c.State == 2);
        // The function returns a bare record, so the test has to wrap it in a step before it can
        // be pushed. The record is checked first, because AddRecord takes it over.
        auto step = TUndoBasisObject::CreateStep(acPrintTrackGlobalMark);
        step->AddRecord(std::move(record));
        const TUndoRunResult r = f.PushAndUndo(std::move(step));
        EXPECT_EQ(r.Flags, rfScorePane);
        EXPECT_EQ(r.RegisterIndex, 0);
        EXPECT_EQ(f.Staff(1).GlobSymb, c.GlobSymb);
        EXPECT_EQ(f.Staff(1).FromMeta, c.FromMeta);
    }
    EXPECT_EQ(DoPrintTrackGlobalMark(Song(), 2, 0, "", 1, 0, 1), nullptr);
    // Print track 5 does not exist in the layout, so there is no record.
    EXPECT_EQ(DoPrintTrackGlobalMark(Song(), 1, 0, "", 1, 0, 5), nullptr);
    ExpectCycle([](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acPrintTrackGlobalMark);
        step->AddRecord(DoPrintTrackGlobalMark(s, 1, 1, "", 2, 0, 0));
        return step;
    });
}

// Deleting a register also affects the notes, since their voices are stored per layout part. The
// entry of the deleted part goes and higher parts move down by one, so undo must restore the
// attributes along with the register.
TEST_F(ScoreLayoutSongTest, DeletedRegisterComesBackWithItsAttributes)
{
    // Layout part 2 belongs to register 1; part 3 to a later one.
    TMidiList *atZero = nullptr;
    Song().Track(2)->PartList->Items(0)->Notes->MsgsAtTick(0, &atZero);
    ASSERT_TRUE(atZero);
    TMidiMsg &note = *atZero->Items(0);
    // Voices for parts 0, 2 and 3: one below the deleted part, the deleted part itself and one
    // above it. Together they show what is kept, removed and renumbered.
    note.SetVoice(0, 1, true);
    note.SetVoice(2, 2, true);
    note.SetVoice(3, 3, true);
    // The copy has to come after the SetVoice calls, otherwise the karaoke text would lack these
    // voices.
    Song().KaraokeList->AddText(0, 1, false, "la")->Attributes = TAttributeList::CreateCopy(note.Attributes.get());

    // Each cycle ends undone, so the second deletion again starts from two registers.
    ExpectCycle([](TTapeSong &s) { return DoScoreRegisterDelete(s, 1); });
    ExpectCycle([](TTapeSong &s) { return DoScoreRegisterDelete(s, 0); });

    auto step = DoScoreRegisterDelete(Song(), 1);
    ASSERT_TRUE(step);
    EXPECT_EQ(ArrangeListOf(Song())->Count(), 1);
    EXPECT_EQ(note.Attributes->GetNoteVoice(2), 3); // part 3 moved down to 2
    EXPECT_EQ(note.Attributes->GetNoteVoice(0), 1);
    const TUndoRunResult r = PushAndUndo(std::move(step));
    EXPECT_EQ(r.Flags, rfLayoutMenu);
    // Undo points to the register that came back. After redo that index no longer exists, so the
    // run below gives 0.
    EXPECT_EQ(r.RegisterIndex, 1);
    EXPECT_EQ(ArrangeListOf(Song())->Items(1)->Name, "Second");
    EXPECT_EQ(Redo().RegisterIndex, 0);
    EXPECT_EQ(DoScoreRegisterDelete(Song(), 4), nullptr);
}

// A record made for layout 1 has to keep working when register 0 is deleted after it and layout 1
// becomes layout 0. The value 777 shows which layout was hit.
TEST_F(ScoreLayoutSongTest, RecordsKeepTheirLayoutAcrossARegisterDeletion)
{
    const TSongSnapshot start = SnapshotSong(Song());
    Song().Undo->Push(DoScoreMarginSet(Song(), smtRight, 1, 777, 0));
    Song().Undo->Push(DoScoreRegisterDelete(Song(), 0));
    EXPECT_EQ(Layout(0).RM, 777);
    // The first undo brings register 0 back, so the margin record finds its layout at index 1
    // again for the second undo. Both runs are called directly, because PushAndUndo would add
    // another step.
    ASSERT_TRUE(RunUndoRedo(Song(), *Song().Undo, true, Appliers, false).Ran);
    ASSERT_TRUE(RunUndoRedo(Song(), *Song().Undo, true, Appliers, false).Ran);
    EXPECT_EQ(SnapshotDifference(start, SnapshotSong(Song())), "");
    // Redo goes in the original order: the margin on layout 1 first, then the deletion that moves
    // it to index 0.
    ASSERT_TRUE(Redo().Ran);
    ASSERT_TRUE(Redo().Ran);
    EXPECT_EQ(ArrangeListOf(Song())->Count(), 1);
    EXPECT_EQ(Layout(0).RM, 777);
}

TEST_F(ScoreLayoutSongTest, VoicesFromVelocityMarkTheSoftNotes)
{
    TPart &part = *Song().Track(2)->PartList->Items(0);
    TMidiList *first = nullptr;
    TMidiList *second = nullptr;
    part.Notes->MsgsAtTick(0, &first);
    part.Notes->MsgsAtTick(96, &second);
    // 40 lies under the limit of 50 passed below, so this note must get voice 4 in layout part 1.
    // The second note keeps the velocity the builder gave it.
    first->Items(0)->Data2 = 40;
    DoScoreVoicesFromVelocity(*Song().Track(2), 1, 50);
    ASSERT_TRUE(first->Items(0)->Attributes);
    EXPECT_EQ(first->Items(0)->Attributes->GetNoteVoice(1), 4);
    // A note that is not soft may have no attributes at all, so the pointer is checked before the
    // voice.
    EXPECT_TRUE(!second->Items(0)->Attributes || second->Items(0)->Attributes->GetNoteVoice(1) != 4);
}

TEST_F(ScoreLayoutSongTest, TickRangeOfLayoutRecords)
{
    int32_t first = 0;
    int32_t last = 0;
    auto margin = DoScoreMarginSet(Song(), smtTop, 0, 1, 0);
    // A layout margin concerns the whole song. The line margin below gives no range, so first and
    // last are not looked at in either check.
    EXPECT_EQ(GetUndoTickRange(Song(), *margin, first, last), urWhole);
    auto line = DoScoreLineMarginAdjust(Song(), smtLineLeft, 0, 1, 0, 0);
    EXPECT_EQ(GetUndoTickRange(Song(), *line, first, last), urNothing);
}

} // namespace score_layout_actions_test
