// Free drawings on score pages: add, delete, move, duplicate, change,
// resize and reorder, with undo.

#include "ScoreLayoutTestSong.h"

#include "actions/ActionCodes.h"
#include "actions/FreeDrawActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/UndoTickRange.h"

namespace free_draw_actions_test {

namespace {

// The pointers come in the order of the given indexes, not in list order, and do not own the
// objects. They are gathered before an action runs, so they still name the same objects once it
// has shifted the indexes.
std::vector<TFreeDrawMainObject *> Objects(TFreeDrawList &list, std::initializer_list<int> indexes)
{
    std::vector<TFreeDrawMainObject *> out;
    for (int i : indexes)
        out.push_back(list.Items(i));
    return out;
}

} // namespace

TEST_F(ScoreLayoutSongTest, EveryDrawingActionUndoesAndRedoes)
{
    const TTenPixelMetrics metrics;
    struct Case {
        const char *What;
        TSongEdit Edit;
    };
    const Case cases[] = {
        {"add",
         [](TTapeSong &s) { return DoPageFreeObjectAdd(s, 0, 1, TFreeDrawMainObject::CreateOfKind(fdkGuitar)); }},
        {"delete every kind",
         [](TTapeSong &s) {
             // The page's five objects are named out of order, so the undo cannot rely on the
             // selection being sorted when it puts them back.
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList;
             return DoPageFreeObjectsDelete(s, 0, 0, Objects(list, {4, 0, 2, 1, 3}));
         }},
        {"delete a plain object and a second-kind picture",
         [](TTapeSong &s) {
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(1)->FreeDrawList;
             return DoPageFreeObjectsDelete(s, 0, 1, Objects(list, {1, 0}));
         }},
        {"move with snap",
         [](TTapeSong &s) {
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList;
             return DoPageFreeObjectsMove(s, 0, 0, 7, 25, true, Objects(list, {0, 1, 4}));
         }},
        {"duplicate",
         [](TTapeSong &s) {
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList;
             return DoPageFreeObjectsDuplicate(s, 0, 0, 10, 10, Objects(list, {0, 3}));
         }},
        {"change",
         [](TTapeSong &s) {
             TFreeDrawMainObject *box = ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList->Items(1);
             // The action gets an object that is already changed, plus a copy of its earlier
             // state. The copy must be taken before the fill colour is set, or undo would have
             // nothing to go back to.
             auto before = box->CreateCopy();
             static_cast<TFreeDrawPaintBoxObject *>(box)->FillC = 0x123456;
             return DoPageFreeObjectChange(s, 0, 0, box, std::move(before));
         }},
        {"resize",
         [&](TTapeSong &s) {
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList;
             // The width is halved about x = 40, and the factor -1 mirrors the heights about y =
             // 100.
             return DoPageFreeObjectsResize(s, metrics, 0, 0.5, -1.0, 40, 100, Objects(list, {0, 1}), 0);
         }},
        {"reorder forward",
         [](TTapeSong &s) {
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList;
             // A direction of 1 moves objects towards the end of the list; the next case passes 0
             // to move them towards its start.
             return DoPageFreeObjectsReorder(s, 0, 0, 1, Objects(list, {0, 2}));
         }},
        {"reorder back",
         [](TTapeSong &s) {
             TFreeDrawList &list = *ArrangeListOf(s)->LayoutAt(0)->GetPage(0)->FreeDrawList;
             return DoPageFreeObjectsReorder(s, 0, 0, 0, Objects(list, {4, 1}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TScoreLayoutSong f;
        f.ExpectCycle(c.Edit);
        // A second song gives the step the same starting state again, since the cycle has already
        // used up the first one.
        TScoreLayoutSong g;
        auto step = c.Edit(g.Song());
        ASSERT_TRUE(step);
        EXPECT_EQ(g.PushAndUndo(std::move(step)).Flags, rfScorePane);
        int32_t first = 0;
        int32_t last = 0;
        // The undone step now lies in the redo list and is read from there. Drawings belong to
        // pages and not to ticks, so the step yields no tick range.
        EXPECT_EQ(GetUndoTickRange(g.Song(), *g.Song().Undo->RedoList.Items(0), first, last), urNothing);
    }
}

TEST_F(ScoreLayoutSongTest, DeletedDrawingsComeBackInTheirOrder)
{
    TFreeDrawList &list = Drawings();
    // Kept to compare addresses after the undo: equal copies would not be enough, as the same
    // objects have to return.
    const std::vector<TFreeDrawMainObject *> before = Objects(list, {0, 1, 2, 3, 4});
    auto step = DoPageFreeObjectsDelete(Song(), 0, 0, Objects(list, {1, 3}));
    ASSERT_TRUE(step);
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ(step->DescriptionId, acDrawingsDelete);
    // The second index counts in the list as it was after the first deletion.
    EXPECT_EQ(static_cast<TUndoPageObject *>(step->RecordAt(0))->ObjectIndex, 1);
    EXPECT_EQ(static_cast<TUndoPageObject *>(step->RecordAt(1))->ObjectIndex, 2);
    EXPECT_EQ(list.Count(), 3);
    PushAndUndo(std::move(step));
    ASSERT_EQ(list.Count(), 5);
    // The very objects, in their drawing order.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Items(i), before[std::size_t(i)]) << i;
    // A selection holding nothing but null makes no step.
    EXPECT_EQ(DoPageFreeObjectsDelete(Song(), 0, 0, {nullptr}), nullptr);
}

TEST_F(ScoreLayoutSongTest, SnappedMoveTakesTheNearestMultipleOfTheDelta)
{
    struct Case {
        int32_t Value, Delta, Expected;
    };
    // The result is the delta that lands the value on a multiple of the given delta: 40 + 25 = 65
    // goes to 75, so 35. Halfway cases go to the even multiple: 30 + 20 = 50 goes to 40, so 10,
    // and 50 - 20 = 30 also goes to 40, so -10. A delta of 0 has no multiples to aim for and stays
    // 0.
    const Case cases[] = {{40, 25, 35}, {0, 0, 0}, {40, 0, 0}, {30, 20, 10}, {-40, 25, 15}, {50, -20, -10}};
    for (const Case &c : cases)
        EXPECT_EQ(SnapDeltaToItself(c.Value, c.Delta), c.Expected) << c.Value << " " << c.Delta;

    TFreeDrawMainObject &text = *Drawings().Items(0);
    TFreeDrawMainObject &box = *Drawings().Items(1);
    // The vertical delta comes before the horizontal one: 0 leaves y alone and 25 is the move in
    // x.
    auto step = DoPageFreeObjectsMove(Song(), 0, 0, 0, 25, true, {&text, &box});
    EXPECT_EQ(text.x, 75);
    // The adjusted delta 35 goes on to the box at 500: 535 lands on 525.
    EXPECT_EQ(box.x, 525);
    EXPECT_EQ(box.y, 600);
    PushAndUndo(std::move(step));
    EXPECT_EQ(text.x, 40);
    EXPECT_EQ(box.x, 500);
}

TEST_F(ScoreLayoutSongTest, ResizeStretchesAndBreaksTextBoxesAgain)
{
    const TTenPixelMetrics metrics;
    TFreeDrawTextObject &text = *static_cast<TFreeDrawTextObject *>(Drawings().Items(0));
    TFreeDrawMainObject &box = *Drawings().Items(1);
    // 0.3 of the width about x = 40, the height mirrored about y = 600.
    auto step = DoPageFreeObjectsResize(Song(), metrics, 0, 0.3, -1.0, 40, 600, {&text, &box}, 0);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Count(), 2);
    EXPECT_EQ(text.x, 40);
    // 90 wide: "one two " (80) fits, "three" goes on the next line.
    ASSERT_EQ(text.Lines.size(), 2u);
    EXPECT_EQ(text.Lines[1], "three");
    // 40 + 0.3 × (500 - 40) = 178, and the width 200 becomes 60.
    EXPECT_EQ(box.x, 178);
    EXPECT_EQ(box.w, 60);
    // The box reached from 600 to 700 and mirrors to 500 to 600. Its top is moved up so that the
    // height stays positive.
    EXPECT_EQ(box.y, 500);
    EXPECT_EQ(box.h, 100);
    PushAndUndo(std::move(step));
    // Read from the list again and not through the references above, so the check is on whatever
    // object the undo left there.
    EXPECT_EQ(Drawings().Items(1)->x, 500);
    EXPECT_EQ(Drawings().Items(1)->w, 200);
    EXPECT_EQ(Drawings().Items(0)->w, 300);
    EXPECT_EQ(DoPageFreeObjectsResize(Song(), metrics, 0, 2, 2, 0, 0, {&box}, 7), nullptr);
}

// A text box is as wide as its widest line, so pulling it wider leaves it
// as it was: a stretch that changes nothing makes no step and leaves the
// song unmodified, and only what changed goes into a step.
TEST_F(ScoreLayoutSongTest, AResizeThatChangesNothingMakesNoStep)
{
    const TTenPixelMetrics metrics;
    TFreeDrawTextObject &text = *static_cast<TFreeDrawTextObject *>(Drawings().Items(0));
    TFreeDrawMainObject &box = *Drawings().Items(1);
    // The text starts 300 wide, more than its line needs. Breaking it first brings it to its own
    // width, so that the stretches below really change nothing.
    text.BreakLines(metrics, 1.0);
    ASSERT_EQ(text.w, 130); // "one two three" on one line
    Song().Modified = false;
    // 130 × 1.5 = 195 is wide enough for the one line, and breaking it again brings the width back
    // to 130.
    EXPECT_EQ(DoPageFreeObjectsResize(Song(), metrics, 0, 1.5, 1.0, 40, 0, {&text}, 0), nullptr);
    EXPECT_EQ(DoPageFreeObjectsResize(Song(), metrics, 0, 1.0, 1.0, 0, 0, {&text, &box}, 0), nullptr);
    EXPECT_FALSE(Song().Modified);
    EXPECT_EQ(text.w, 130);
    auto step = DoPageFreeObjectsResize(Song(), metrics, 0, 1.5, 1.0, 40, 0, {&text, &box}, 0);
    ASSERT_TRUE(step);
    // Both objects were passed in, but only the box changed, from 200 to 300, so the text gets no
    // record.
    EXPECT_EQ(step->Count(), 1);
    EXPECT_TRUE(Song().Modified);
    EXPECT_EQ(box.w, 300);
    PushAndUndo(std::move(step));
    EXPECT_EQ(Drawings().Items(1)->w, 200);
    EXPECT_EQ(Drawings().Items(0)->w, 130);
}

TEST_F(ScoreLayoutSongTest, ReorderingTheLastForwardGivesNothing)
{
    TFreeDrawList &list = Drawings();
    // The last object cannot go further forward nor the first further back, so neither call makes
    // a step.
    EXPECT_EQ(DoPageFreeObjectsReorder(Song(), 0, 0, 1, {list.Items(4)}), nullptr);
    EXPECT_EQ(DoPageFreeObjectsReorder(Song(), 0, 0, -1, {list.Items(0)}), nullptr);
    TFreeDrawMainObject *third = list.Items(2);
    auto step = DoPageFreeObjectsReorder(Song(), 0, 0, 1, {third});
    ASSERT_TRUE(step);
    EXPECT_EQ(list.Items(3), third);
    PushAndUndo(std::move(step));
    EXPECT_EQ(list.Items(2), third);
}

TEST_F(ScoreLayoutSongTest, DrawingActionsNeedTheirPage)
{
    TFreeDrawMainObject *text = Drawings().Items(0);
    // The song has layout 0 with pages 0 and 1, so page 2 and layout 9 do not exist.
    EXPECT_EQ(DoPageFreeObjectAdd(Song(), 0, 2, TFreeDrawMainObject::CreateOfKind(fdkText)), nullptr);
    EXPECT_EQ(DoPageFreeObjectAdd(Song(), 9, 0, TFreeDrawMainObject::CreateOfKind(fdkText)), nullptr);
    // The page exists here, but the text lies on page 0 and not on page 1, so these calls are
    // refused too.
    EXPECT_EQ(DoPageFreeObjectsMove(Song(), 0, 1, 1, 1, false, {text}), nullptr);
    EXPECT_EQ(DoPageFreeObjectsDuplicate(Song(), 0, 1, 1, 1, {text}), nullptr);
    EXPECT_EQ(DoPageFreeObjectChange(Song(), 0, 1, text, text->CreateCopy()), nullptr);

    // A record whose page went away is passed over.
    auto step = DoPageFreeObjectsMove(Song(), 0, 1, 5, 5, false, Objects(*Layout().GetPage(1)->FreeDrawList, {0}));
    ASSERT_TRUE(step);
    // The step was valid when it was made. Deleting the page afterwards frees its drawings, so the
    // undo must look the page up first and return no flags when it is gone.
    Layout().PageList->DeleteAndFree(1);
    EXPECT_EQ(PushAndUndo(std::move(step)).Flags, rfNothing);
}

} // namespace free_draw_actions_test
