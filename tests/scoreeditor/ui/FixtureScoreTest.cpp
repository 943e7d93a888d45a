// The shared test songs as the score view lays them out: what the GUI tests
// and the PDF benchmark count on.
#include "FixtureNames.h"
#include "PageViewRig.h"

#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

struct TOpenedFixture {
    explicit TOpenedFixture(const char *name)
    {
        EnsureAppAndFonts();
        UpdateNoteWidthTable(1, nullptr);
        EXPECT_TRUE(LoadSongFile(FixturePath(name), Song, false));
        UpdateDurationTable();
    }
    ~TOpenedFixture() { TickerResolution().SetResolution(Saved); }

    uint16_t Saved = TickerResolution().Resolution;
    std::unique_ptr<TTapeSong> Song;
    TPrintPageSetup Setup;
    TMeasuringCanvas Canvas;
};

} // namespace

TEST(FixtureScores, PageSongFillsOneHundredPages)
{
    TOpenedFixture f(Pages100Tsn);
    ASSERT_TRUE(f.Song);
    TScoreEditor view(f.Canvas, f.Setup);
    view.SetSongAndArrangement(f.Song.get(), 0);
    EXPECT_EQ(view.PageCount(), Pages100Pages);
}

TEST(FixtureScores, LayoutSongShowsBothLayoutsWithTheirStaves)
{
    TOpenedFixture f(LayoutsTsn);
    ASSERT_TRUE(f.Song);
    TScoreEditor view(f.Canvas, f.Setup);
    for (int index : {0, 1}) {
        view.SetSongAndArrangement(f.Song.get(), index);
        ASSERT_EQ(view.ScoreData(), ArrangeListOf(*f.Song)->LayoutAt(index));
        EXPECT_GE(view.PageCount(), 1);
    }
    // The free drawings of page 1 outlive the layout.
    view.SetSongAndArrangement(f.Song.get(), 0);
    EXPECT_TRUE(view.ScoreData()->GetPage(0)->HasFreeDrawings());
}
