// After a change of the song's resolution the score's durations follow the
// new resolution and the undo history is gone, even when the value stayed.

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "actions/ResolutionRefresh.h"
#include "actions/UndoCycle.h"
#include "scorelayout/NoteTables.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongResolution.h"

namespace resolution_refresh_test {

namespace {

// NoteDuration at this index equals the resolution in the tests below: 96 at resolution 96, 480 at
// 480 and 1920 at 1920.
constexpr int QuarterIndex = 8;

// The resolution and the duration table outlive a single test, so SetUp rebuilds the table and
// TearDown puts both back. The resolution has to be restored first, because the table is rebuilt
// from it.
class ResolutionRefresh : public ::testing::Test {
protected:
    void SetUp() override { UpdateDurationTable(); }
    void TearDown() override
    {
        TickerResolution().SetResolution(FSaved);
        UpdateDurationTable();
    }

    // Fills both lists, so that finding them empty later is an effect of the refresh. The redo
    // entry goes straight into its list, without an undo run.
    void PushSteps(TTapeSong &song)
    {
        song.Undo->Push(TUndoBasisObject::CreateStep(acNoteListEdit));
        song.Undo->Push(TUndoBasisObject::CreateStep(acNoteListEdit));
        song.Undo->RedoList.Add(TUndoBasisObject::CreateStep(acNoteListEdit));
    }

    // Read while the fixture is constructed, before a test body builds its song.
    uint16_t FSaved = TickerResolution().Resolution;
};

} // namespace

TEST_F(ResolutionRefresh, DurationsFollowTheNewResolutionAndUndoIsEmptied)
{
    TSongBuilder b(96, 4);
    b.Track(2).Part(1, 4).Note(24, 24, 60);
    // Brings the table to 96 first, so the later 1920 can only come from the refresh.
    UpdateDurationTable();
    ASSERT_EQ(NoteDuration(QuarterIndex), 96);
    PushSteps(b.Song());
    ASSERT_EQ(SetResolution(b.Song(), 1920), 0);
    const uint32_t flags = RefreshAfterResolutionChange(b.Song());
    EXPECT_EQ(NoteDuration(QuarterIndex), 1920);
    EXPECT_TRUE(b.Song().Undo->UndoList.Empty());
    EXPECT_TRUE(b.Song().Undo->RedoList.Empty());
    EXPECT_NE(flags & rfParts, 0u);
    EXPECT_NE(flags & rfScoreRebuild, 0u);
    EXPECT_EQ(flags & rfNothing, 0u);
}

TEST_F(ResolutionRefresh, TheSameResolutionStillEmptiesUndo)
{
    TSongBuilder b(480, 4);
    PushSteps(b.Song());
    RefreshAfterResolutionChange(b.Song());
    EXPECT_EQ(NoteDuration(QuarterIndex), 480);
    EXPECT_TRUE(b.Song().Undo->UndoList.Empty());
    EXPECT_TRUE(b.Song().Undo->RedoList.Empty());
}

} // namespace resolution_refresh_test
