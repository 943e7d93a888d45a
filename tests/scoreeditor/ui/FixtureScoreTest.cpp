// The shared test songs as the score view lays them out: what the GUI tests
// and the PDF benchmark count on.
#include "FixtureNames.h"
#include "PageViewRig.h"

#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

namespace {

// Every page drawn in the order given, each into its own recording.
std::vector<std::vector<std::string>> DrawPages(TScoreEditor &view, const std::vector<int> &order)
{
    std::vector<std::vector<std::string>> pages;
    for (const int p : order) {
        TRecordingCanvas pdf(skPDF);
        view.DrawPage(pdf, p);
        pages.push_back(pdf.Log());
    }
    return pages;
}

} // namespace

// The PDF export's view keeps what pagination laid out and draws each page
// from it: the same drawing as a page laid out again, in the export's order
// and in any other.
TEST(FixtureScores, PagesKeptFromPaginationDrawAsPagesLaidOutAgain)
{
    for (const auto &[name, index] : {std::pair{LayoutsTsn, 0}, {LayoutsTsn, 1}, {Pages100Tsn, 0}}) {
        SCOPED_TRACE(std::string(name) + " register " + std::to_string(index));
        TOpenedFixture f(name);
        ASSERT_TRUE(f.Song);
        TScoreEditor again(f.Canvas, f.Setup);
        again.SetSongAndArrangement(f.Song.get(), index);
        std::vector<int> inOrder;
        for (int p = 0; p < again.PageCount(); ++p)
            inOrder.push_back(p);
        // Back and forth, after the pages let their notes go.
        const std::vector<int> later{again.PageCount() - 1, 0, again.PageCount() / 2, 0};
        const auto expected = DrawPages(again, inOrder);
        const auto expectedLater = DrawPages(again, later);

        TScoreEditor kept(f.Canvas, f.Setup);
        kept.KeepPagesLaidOut(true);
        kept.SetSongAndArrangement(f.Song.get(), index);
        ASSERT_EQ(kept.PageCount(), again.PageCount());
        const auto drawn = DrawPages(kept, inOrder);
        // Each page laid out once, by pagination.
        EXPECT_EQ(kept.PageRelayoutMs(), 0);
        EXPECT_GT(again.PageRelayoutMs(), 0);
        const auto drawnLater = DrawPages(kept, later);
        for (std::size_t i = 0; i < inOrder.size(); ++i)
            ASSERT_EQ(drawn[i], expected[i]) << "page " << inOrder[i];
        for (std::size_t i = 0; i < later.size(); ++i)
            ASSERT_EQ(drawnLater[i], expectedLater[i]) << "page " << later[i] << " drawn again";
    }
}
