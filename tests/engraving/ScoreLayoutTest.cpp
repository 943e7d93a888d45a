#include "ScoreLayoutRig.h"

#include <gtest/gtest.h>

TEST(ScoreLayout, QuarterNotesFillLines)
{
    TScoreLayoutRig rig(96, 8);
    rig.Build.Track(2, "Melody");
    for (int bar = 1; bar <= 8; ++bar)
        for (int q = 0; q < 4; ++q)
            rig.Build.Note(rig.Build.BarTick(bar) + q * 96, 96, uint8_t(60 + q));
    rig.Bind();
    const auto dumps = rig.LayoutAll();
    for (const auto &d : dumps)
        std::printf("%s--\n", d.c_str());
    EXPECT_GE(dumps.size(), 1u);
}
