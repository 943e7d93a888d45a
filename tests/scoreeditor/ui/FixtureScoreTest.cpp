// The shared test songs as the score view lays them out: what the GUI tests
// and the PDF benchmark count on.
#include "FixtureNames.h"
#include "PageViewRig.h"
#include "../../songfiles/SMFBytes.h"
#include "../../songfiles/SongFixture.h"

#include "drawing/QorCanvas.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSMFReader.h"
#include "songfiles/TRegisterCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fixture_score_test {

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

// Staff lines of a recorded page: horizontal lines across at least a bar.
std::vector<int> StaffLineYs(const std::vector<std::string> &log)
{
    std::vector<int> ys;
    for (const std::string &line : log) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.rfind("DrawLineWidth ", 0) == 0 &&
            std::sscanf(line.c_str() + 14, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y2 && x2 - x1 > 50)
            ys.push_back(y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

struct TDrawnDynamic {
    std::string Text;
    int Baseline;
};

std::vector<TDrawnDynamic> Dynamics(const std::vector<std::string> &log)
{
    std::vector<TDrawnDynamic> out;
    for (const std::string &line : log) {
        int x = 0, y = 0;
        char text[8] = {};
        if (line.rfind("TextOut ", 0) == 0 && std::sscanf(line.c_str() + 8, "%d,%d,\"%7[^\"]\"", &x, &y, text) == 3 &&
            (std::string(text) == "p" || std::string(text) == "mf"))
            out.push_back({text, y});
    }
    return out;
}

} // namespace

// The PDF export's view keeps what pagination laid out and draws each page
// from it: the same drawing as a page laid out again, in the export's order
// and in any other.  So does the page a first paint stops at.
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

        // A window's first paint on a later page: the pagination stops there
        // and the page shows from what it laid out.
        const int shown = again.PageCount() / 2;
        TScoreEditor first(f.Canvas, f.Setup);
        first.StopPaginationAfter(shown + 1);
        first.OpenOnPage(shown);
        first.SetSongAndArrangement(f.Song.get(), index);
        EXPECT_EQ(first.CurrentPageNumber(), shown + 1);
        EXPECT_EQ(DrawPages(first, {shown}).front(), expected[std::size_t(shown)]);
        EXPECT_EQ(first.PageRelayoutMs(), 0);
    }
}

// The layout song's dynamics as its first page draws them: each once, on
// its own staff, with its letters below that staff's notes rather than in
// its lowest space.
TEST(FixtureScores, LayoutSongDrawsItsDynamicsBelowTheirOwnStaff)
{
    TOpenedFixture f(LayoutsTsn);
    ASSERT_TRUE(f.Song);
    TScoreEditor view(f.Canvas, f.Setup);
    view.SetSongAndArrangement(f.Song.get(), 0);
    TRecordingCanvas page(skPDF);
    view.DrawPage(page, 0);
    const std::vector<int> lines = StaffLineYs(page.Log());
    ASSERT_GE(lines.size(), 10u);
    const int space = lines[1] - lines[0];
    ASSERT_GT(space, 0);
    const std::vector<TDrawnDynamic> drawn = Dynamics(page.Log());
    ASSERT_EQ(drawn.size(), 2u) << "p and mf, each on the bass staff alone";
    for (const TDrawnDynamic &d : drawn) {
        const auto above = std::upper_bound(lines.begin(), lines.end(), d.Baseline);
        ASSERT_NE(above, lines.begin()) << d.Text;
        // The letters rise about a space from the baseline; the bass's
        // lowest head reaches a space and a half below the bottom line.
        EXPECT_GE(d.Baseline - *(above - 1), 5 * space / 2) << d.Text << " stands in or at its staff";
    }
    // The page for the eye.
    const TScoreData &layout = *view.ScoreData();
    TQorBitmap bitmap(layout.PWith, layout.PHeight);
    TBitmap_Canvas canvas(&bitmap);
    view.DrawPage(canvas, 0);
    bitmap.Image()
        .scaled(layout.PWith / 3, layout.PHeight / 3, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(QStringLiteral(MV_BINARY_DIR "/layouts_page1.png"));
}

namespace {

// A format-1 file as notation programs write it: the first chunk names the
// program in a text at tick 0 beside a chord name, the music starts in bar 2
// and the drums come first.
TBytes DrumsFirstWithAStartText()
{
    using namespace smf;
    const auto notes = [](uint8_t channel, uint8_t key) {
        TBytes events;
        for (int beat = 0; beat < 8; ++beat)
            events = Cat({events, VarLen(beat == 0 ? 384 : 0), {uint8_t(0x90 | channel), key, 100}, VarLen(96),
                          {uint8_t(0x80 | channel), key, 0}});
        return events;
    };
    TBytes file = Header(1, 3, 96);
    AddTrack(file, Cat({Meta(0, 0x01, Text("Created by Melvado")), Meta(0, 0x01, Text("Am7")),
                        Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({notes(9, 36), EndOfTrack()}));
    AddTrack(file, Cat({notes(0, 69), EndOfTrack()}));
    return file;
}

} // namespace

// A text at tick 0 before the music that names no chord is no chord symbol:
// the imported song's first page draws the chord beside it, not the text,
// on the drum staff that comes first.
TEST(FixtureScores, ImportedStartTextStaysOffTheDrumStaff)
{
    EnsureAppAndFonts();
    TResolutionGuard guard;
    UpdateNoteWidthTable(1, nullptr);
    TTestDefaults defaults;
    TTapeSong song("drums.mid");
    const TBytes file = DrumsFirstWithAStartText();
    TSMFReader reader(song, {}, {}, nullptr, defaults.Get());
    reader.ReadFromBytes(file.data(), file.size(), "drums.mid");
    UpdateDurationTable();
    TPrintPageSetup setup;
    TMeasuringCanvas measuring;
    TScoreEditor view(measuring, setup);
    view.SetSongAndArrangement(&song, 0);
    ASSERT_GE(view.PageCount(), 1);
    const TPrintTrackList &staves = *view.ScoreData()->PrintSection->PrintTrackList;
    ASSERT_EQ(staves.Count(), 2);
    ASSERT_EQ(staves.Items(0)->KeyType, 8) << "the drums are the first staff";
    TRecordingCanvas page(skPDF);
    view.DrawPage(page, 0);
    std::vector<std::string> texts;
    for (const TDrawnText &t : DrawnTexts(page.Log()))
        texts.push_back(t.Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Am7"), texts.end());
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                             [](const std::string &t) { return t.find("Created") != std::string::npos; }));
    ASSERT_EQ(song.MetaEvents->Count(), 1);
    EXPECT_EQ(song.MetaEvents->First()->GetText(), "Created by Melvado");
    // The page for the eye.
    const TScoreData &layout = *view.ScoreData();
    TQorBitmap bitmap(layout.PWith, layout.PHeight);
    TBitmap_Canvas canvas(&bitmap);
    view.DrawPage(canvas, 0);
    bitmap.Image()
        .scaled(layout.PWith / 3, layout.PHeight / 3, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(QStringLiteral(MV_BINARY_DIR "/imported_drums_first_page1.png"));
}

} // namespace fixture_score_test
