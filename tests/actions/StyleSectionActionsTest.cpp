// The style section tables replaced by the editor's list as one undo step.
#include "ActionTestSong.h"

#include "actions/StyleSectionActions.h"
#include "actions/UndoCycle.h"
#include "song/CasmData.h"

namespace style_section_actions_test {

namespace {

// List builds a list holding a single table. Two lists made with the same channel are equal in
// content, and the tests rely on that to tell a change from no change.
struct StyleSectionActionsTest : ActionSongTest {
    std::unique_ptr<TCASM_CtabList> List(uint8_t destChannel)
    {
        auto list = std::make_unique<TCASM_CtabList>();
        auto e = std::make_unique<TCtab_Data>();
        e->DestChannel = destChannel;
        e->SectionIndex = 4;
        list->AddRead(std::move(e));
        return list;
    }
    // Looks the list up again through the song at each call, because a replace, an undo or a redo
    // may put another list object there.
    int DestChannel() { return Song().StyleSection.Get<TCASM_CtabList>()->Items(0)->DestChannel; }
    TUndoRunResult Apply(bool undo) { return RunUndoRedo(Song(), *Song().Undo, undo, Appliers, false); }
};

} // namespace

TEST_F(StyleSectionActionsTest, UndoAndRedoAlternateTheTwoLists)
{
    EXPECT_FALSE(SongHasStyleSection(Song()));
    Song().StyleSection = TOwnedObject::Own(List(9));
    ASSERT_TRUE(SongHasStyleSection(Song()));
    // Cleared so that the check after the replace shows that the replace itself marked the song.
    Song().Modified = false;
    auto step = DoReplaceStyleSection(Song(), List(4));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Description, UndoDescriptionText(acStyleSectionEdit));
    EXPECT_EQ(DestChannel(), 4);
    EXPECT_TRUE(Song().Modified);
    // Apply takes its step from the song's container, so the step has to be pushed before the
    // first undo.
    PushUndoStep(*Song().Undo, std::move(step));
    ASSERT_TRUE(Apply(true).Ran);
    EXPECT_EQ(DestChannel(), 9);
    ASSERT_TRUE(Apply(false).Ran);
    EXPECT_EQ(DestChannel(), 4);
    ASSERT_TRUE(Apply(true).Ran);
    EXPECT_EQ(DestChannel(), 9);
}

TEST_F(StyleSectionActionsTest, AnUnchangedListMakesNoStep)
{
    Song().StyleSection = TOwnedObject::Own(List(9));
    Song().Modified = false;
    EXPECT_EQ(DoReplaceStyleSection(Song(), List(9)), nullptr);
    EXPECT_FALSE(Song().Modified);
    // Channel 9 is the same on both sides, so only SectionIndex, 5 against 4, can make this a
    // change.
    auto other = List(9);
    other->Items(0)->SectionIndex = 5; // the same table in another section
    EXPECT_NE(DoReplaceStyleSection(Song(), std::move(other)), nullptr);
}

} // namespace style_section_actions_test
