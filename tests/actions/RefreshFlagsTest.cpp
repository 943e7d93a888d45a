// Refresh flags of the undo cycle and the Undo / Redo captions.

#include <gtest/gtest.h>

#include "actions/UndoCycle.h"

namespace refresh_flags_test {

namespace {

uint32_t CombineAll(std::initializer_list<uint32_t> results)
{
    // The fold starts from the "nothing" value, so an empty list returns it unchanged, which the
    // {} case expects as 0x1.
    uint32_t c = RefreshStart;
    for (uint32_t r : results)
        c = CombineRefreshFlags(c, r);
    return c;
}

} // namespace

TEST(RefreshFlags, CombiningIgnoresNothingResultsAndOrsTheOthers)
{
    // Each list is initialised in place inside the array, so its backing storage lives as long as
    // cases does. In {0x1, 0x1, 0x20} the first real result replaces the starting 0x1 instead of
    // being ORed with it: 0x20, not 0x21.
    struct TCase {
        std::initializer_list<uint32_t> results;
        uint32_t combined;
    } cases[] = {
        {{0x4E, 0x1, 0xC4E}, 0x4E | 0xC4E},
        {{0x1}, 0x1},
        {{}, 0x1},
        {{0x1, 0x1, 0x20}, 0x20},
        {{0x8, 0x800}, 0x808},
        {{0x2, 0x3}, 0x2}, // a result holding 0x1 counts for nothing, whatever else it holds
        {{0x0}, 0x0},      // an applier that names no view still replaces "nothing"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.combined);
        EXPECT_EQ(CombineAll(c.results), c.combined);
    }
}

TEST(RefreshFlags, SequenceFollowsTheTableOrder)
{
    EXPECT_TRUE(RefreshSequence(0x1).empty());
    EXPECT_TRUE(RefreshSequence(0x1 | 0x40).empty());
    EXPECT_TRUE(RefreshSequence(0x200).empty());
    EXPECT_EQ(RefreshSequence(0x40000 | 0x4 | 0x2 | 0x800),
              (std::vector<uint32_t>{0x2, 0x4, 0x800, 0x40000}));
    // 0x80 and 0x100 are one refresh, as are 0x4000 and 0x8000.
    EXPECT_EQ(RefreshSequence(0x80 | 0x100), std::vector<uint32_t>{0x80});
    // Either bit of a pair comes out as the lower one, so 0x100 alone gives 0x80. Code that acts
    // on the sequence must look for 0x80 and 0x4000, not for their partners.
    EXPECT_EQ(RefreshSequence(0x100), std::vector<uint32_t>{0x80});
    EXPECT_EQ(RefreshSequence(0x8000 | 0x10000), (std::vector<uint32_t>{0x4000, 0x10000}));
    EXPECT_EQ(RefreshSequence(0x1000 | 0x400 | 0x10 | 0x8 | 0x20 | 0x20000),
              (std::vector<uint32_t>{0x8, 0x10, 0x20, 0x400, 0x1000, 0x20000}));
}

TEST(UndoCaptions, FixedCaptionFollowedByTheNewestDescription)
{
    TUndoContainer c(9);
    TUndoCaptions caps = MakeUndoCaptions(c, "Undo", "Redo");
    EXPECT_FALSE(caps.UndoEnabled);
    EXPECT_FALSE(caps.RedoEnabled);
    EXPECT_EQ(caps.Undo, "Undo");
    PushUndoStep(c, nullptr); // an action that changed nothing pushes nothing
    EXPECT_TRUE(c.UndoList.Empty());
    auto step = TUndoBasisObject::CreateStep(acPartCreate);
    // The description is appended to the fixed caption as it stands, so it has to bring its own
    // separator.
    step->Description = " - part created";
    PushUndoStep(c, std::move(step));
    // Captions are a copy made at the time of the call, so they are made again after every push or
    // pop.
    caps = MakeUndoCaptions(c, "Undo", "Redo");
    EXPECT_TRUE(caps.UndoEnabled);
    EXPECT_FALSE(caps.RedoEnabled);
    EXPECT_EQ(caps.Undo, "Undo - part created");
    EXPECT_EQ(caps.Redo, "Redo");
    // Undoing moves the step across to the redo side: its description now follows "Redo", and with
    // no step left the undo caption is disabled.
    c.PopUndo();
    caps = MakeUndoCaptions(c, "Undo", "Redo");
    EXPECT_FALSE(caps.UndoEnabled);
    EXPECT_TRUE(caps.RedoEnabled);
    EXPECT_EQ(caps.Redo, "Redo - part created");
}

TEST(ActionCodes, CodesAreTheLanguageTextIds)
{
    // The numbers are written out so that a shifted code fails here, since a changed value would
    // pick another text.
    EXPECT_EQ(acTempoInsert, 13200);
    EXPECT_EQ(acKeyMove, 13208);
    EXPECT_EQ(acBarClipPaste, 13213);
    EXPECT_EQ(acScoreSymbolsRangeDelete, 13256);
    EXPECT_EQ(acMasterDelta, 13277);
    EXPECT_EQ(acPartContentMove, 13292);
    EXPECT_EQ(acTrackControllerSet, 13295);
    EXPECT_EQ(acNotesSplit, 13315);
    EXPECT_EQ(acSysexReplace, 13353);
    EXPECT_EQ(acPrintTrackGlobalMark, 13400);
}

} // namespace refresh_flags_test
