// The page view on screen: its zoom table, paper, margins, view state, the
// play cursor and the shell's calls.

#include "FakeScoreHost.h"

#include "base/CheckedMath.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scoreeditor/ui/PageZoomTable.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace page_view_screen_test {

namespace {

const QRgb Paper = qRgb(255, 251, 247);
const QRgb Silver = qRgb(192, 192, 192);

// A settings store of the test's own, without the paper texture unless asked.
struct TStoreScope {
    explicit TStoreScope(bool texture = false)
        : Keep(std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", 1)))
    {
        ProgramSettings->SetBoolean(Setting::PaperTexture.Id, texture);
    }
    ~TStoreScope() { ProgramSettings = std::move(Keep); }
    std::unique_ptr<TConfigFile> Keep;
};

struct TViewRig {
    explicit TViewRig(int32_t bars = 120, QSize size = QSize(1000, 700)) : Song(bars), View(nullptr, Host)
    {
        View.resize(size);
        View.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TFakeHost Host;
    TLayoutSong Song;
    TScorePageView View;
};

} // namespace

TEST(PageZoomTableTest, StepsFollowTheViewAndStopAtOnePixelPerUnit)
{
    // A4 in a tall narrow view: step 0 shows the page whole, step 2 fills
    // the height.
    TPageZoomTable t = UpdatePageZoomTable(400, 900, 4960, 7016);
    EXPECT_DOUBLE_EQ(t.Factors[0], 400.0 / 4990);
    EXPECT_DOUBLE_EQ(t.Factors[2], 900.0 / 7046);
    EXPECT_DOUBLE_EQ(t.Factors[3], 900.0 / 7046 * 1.5);
    EXPECT_DOUBLE_EQ(t.Factors[1], 900.0 / 7046 / 1.3);
    EXPECT_EQ(t.LastIndex, 10);
    EXPECT_DOUBLE_EQ(t.Factors[10], 1.0);
    // Step 3 is the first past half a pixel per unit: the last step.
    t = UpdatePageZoomTable(2000, 3000, 4960, 7016);
    EXPECT_EQ(t.LastIndex, 3);
    EXPECT_DOUBLE_EQ(t.Factors[3], 1.0);
    EXPECT_DOUBLE_EQ(t.Factors[2], 3000.0 / 7046);
    // A large view: step 2 already exceeds 0.5, so only 0 to 2 exist.
    t = UpdatePageZoomTable(6000, 9000, 4960, 7016);
    EXPECT_EQ(t.LastIndex, 2);
    EXPECT_DOUBLE_EQ(t.Factors[2], 1.0);
    EXPECT_LE(t.Factors[0], t.Factors[1]);
    // No view: all 1.0.
    t = UpdatePageZoomTable(0, 0, 4960, 7016);
    EXPECT_DOUBLE_EQ(t.Factors[0], 1.0);
}

TEST(PageViewScreenTest, PaperGreyBandsAndMarginsFollowTheSettings)
{
    TStoreScope store;
    TViewRig rig;
    TScorePageView &v = rig.View;
    EXPECT_FALSE(v.HasPaperTexture());
    EXPECT_EQ(TScorePageView::TileSizeFor(0), 92);
    EXPECT_EQ(TScorePageView::TileSizeFor(128), 128);
    // The whole page: its bottom margin lies below the last line.
    v.ZoomOut();
    v.ZoomOut();
    ASSERT_EQ(v.ZoomStep(), 0);
    const TScoreData &d = *v.Core()->ScoreData();
    const double z = v.Zoom();
    const QImage &image = v.PageImage();
    image.save(QDir::tempPath() + QStringLiteral("/page_view_margins.png"));
    // Grey left of the paper, paper inside, the margin line in silver.
    EXPECT_EQ(image.pixel(1, 200), qRgb(128, 128, 128));
    const int x = int((d.PWith / 2) * z);
    const int bottomY = int((d.PHeight - d.BM) * z);
    EXPECT_EQ(image.pixel(x, bottomY), Silver);
    EXPECT_EQ(image.pixel(x, bottomY + 3), Paper);
    ProgramSettings->SetBoolean(Setting::ShowPageMargin.Id, false);
    v.ReloadViewSettings();
    EXPECT_FALSE(v.ShowsMargins());
    EXPECT_EQ(v.PageImage().pixel(x, bottomY), Paper);
}

TEST(PageViewScreenTest, AMissingTextureLeavesThePlainPaperColour)
{
    TStoreScope store(true);
    ProgramSettings->SetString(Setting::PaperTextureFile, "/nonexistent/paper.png");
    TViewRig rig;
    EXPECT_FALSE(rig.View.HasPaperTexture());
    EXPECT_EQ(rig.View.TileSize(), 144);
}

// The options keep the texture that ships as an empty setting: the view
// finds it in the program's data all the same.
TEST(PageViewScreenTest, AnEmptyTextureSettingIsTheTextureThatShips)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkdir(QStringLiteral("Layout")));
    QImage texture(24, 24, QImage::Format_RGB32);
    texture.fill(qRgb(250, 240, 220));
    ASSERT_TRUE(texture.save(data.path() + QStringLiteral("/Layout/Papier-Light.png")));
    const std::string keep = std::exchange(ProgramDataFolder, data.path().toStdString() + "/");
    TStoreScope store(true);
    ProgramSettings->SetString(Setting::PaperTextureFile, "");
    {
        TViewRig rig;
        EXPECT_TRUE(rig.View.HasPaperTexture());
        EXPECT_EQ(rig.View.TileSize(), 24);
    }
    ProgramDataFolder = keep;
}

TEST(PageViewScreenTest, TheTextureTilesThePaperFromTheScrolledOrigin)
{
    // A tile whose every pixel differs, so that a shifted tiling shows.
    constexpr int Tile = 16;
    QImage texture(Tile, Tile, QImage::Format_RGB32);
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x)
            texture.setPixel(x, y, qRgb(x * Tile, y * Tile, 200));
    const QString file = QDir::tempPath() + QStringLiteral("/page_view_tile.png");
    ASSERT_TRUE(texture.save(file));
    TStoreScope store(true);
    ProgramSettings->SetString(Setting::PaperTextureFile, file.toStdString());
    ProgramSettings->SetBoolean(Setting::ShowPageMargin.Id, false);
    TViewRig rig;
    TScorePageView &v = rig.View;
    ASSERT_TRUE(v.HasPaperTexture());
    ASSERT_EQ(v.TileSize(), Tile);
    v.ZoomIn();
    v.SetScroll(37, 53);
    ASSERT_EQ(v.ScrollUnits(), QPoint(37, 53));
    const QImage &image = v.PageImage();
    // The tiles start where the scroll leaves the first whole tile.
    const double z = v.Zoom();
    const int ox = -TruncToInt(std::fmod(37 * z / Tile, 1.0) * Tile);
    const int oy = -TruncToInt(std::fmod(53 * z / Tile, 1.0) * Tile);
    ASSERT_NE(ox, 0);
    // Paper in the left margin, inside the page: nothing is drawn there.
    const QRect page = v.PageRect();
    const int left = std::max(page.left(), 0) + 1;
    const int columns = std::min(Tile, TruncToInt(v.Core()->LeftMargin() * z) - 2);
    ASSERT_GE(columns, Tile / 2);
    int compared = 0;
    const QRect shown = page.intersected(v.Viewport());
    const int top = shown.top() + shown.height() / 3;
    ASSERT_LT(top + 2 * Tile, shown.bottom());
    for (int y = top; y < top + 2 * Tile; ++y)
        for (int x = left; x < left + columns; ++x, ++compared)
            ASSERT_EQ(image.pixel(x, y), texture.pixel(((x - ox) % Tile + Tile) % Tile, ((y - oy) % Tile + Tile) % Tile))
                << x << "," << y;
    EXPECT_EQ(compared, 2 * Tile * columns);
}

TEST(PageViewScreenTest, ZoomAndScrollAreKeptInTheLayout)
{
    TStoreScope store;
    TViewRig rig;
    TScorePageView &v = rig.View;
    EXPECT_EQ(v.ZoomStep(), 2); // a new layout's zoom index
    v.ZoomIn();
    v.SetScroll(0, 900);
    v.StoreViewState();
    const TScoreData &d = *v.Core()->ScoreData();
    EXPECT_EQ(d.Zoom, 3);
    EXPECT_EQ(d.ViewPos2, 900);
    // Another layout and back: the first keeps its zoom and place.
    v.ShowLayout(1);
    v.ShowLayout(0);
    EXPECT_EQ(v.ZoomStep(), 3);
    EXPECT_EQ(v.ScrollUnits().y(), 900);
    // A zoom index beyond the table takes the last step.
    v.Core()->ScoreData()->Zoom = 99;
    v.RestoreViewState();
    EXPECT_EQ(v.ZoomStep(), v.MaxZoomIndex());
}

// Titles grown push the first page's lines down: the play cursor goes
// with its line, not left behind in the titles.
TEST(PageViewScreenTest, ThePlayCursorMovesWithItsLineWhenTheTitlesGrow)
{
    TStoreScope store;
    TViewRig rig(8);
    TScorePageView &v = rig.View;
    TScoreData &d = *v.Core()->ScoreData();
    const int32_t tick = d.GetPage(0)->Lines->First()->StartTick + 1;
    v.SetPlayPosition(tick, false);
    const int32_t top = d.GetPage(0)->Lines->First()->Top;
    ASSERT_EQ(v.PlayCursor().top(), top);
    d.PrintSection->FirstHH += 300;
    v.RelayoutKeepPage();
    const TPageLineObject &line = *d.GetPage(0)->Lines->First();
    ASSERT_GT(line.Top, top);
    EXPECT_EQ(v.PlayCursor().top(), line.Top);
    EXPECT_EQ(v.PlayCursor().height(), line.Bottom - line.Top);
}

TEST(PageViewScreenTest, ThePlayCursorTurnsPagesAndTheViewFollowsIt)
{
    TStoreScope store;
    TViewRig rig(200);
    TScorePageView &v = rig.View;
    ASSERT_GE(v.PrintPageCount(), 2);
    const TScoreData &d = *v.Core()->ScoreData();
    v.ZoomIn();
    v.SetScroll(0, 0);
    // Only a view that is shown follows: before, it has no size of its own.
    v.SetPlayPosition(d.GetPage(0)->Lines->Last()->StartTick + 1, true);
    EXPECT_EQ(v.ScrollUnits(), QPoint(0, 0));
    v.show();
    // A tick on page 2: the page turns, no cursor is drawn there yet.
    const int32_t second = d.GetPage(1)->StartTick + 1;
    v.SetPlayPosition(second, true);
    EXPECT_EQ(v.PageIndex(), 1);
    EXPECT_GE(v.PlayCursor().left(), 0);
    // The last line of the page lies below the view: the view follows.
    const TPageLineObject &last = *d.GetPage(1)->Lines->Last();
    v.SetScroll(0, 0);
    v.SetPlayPosition(last.StartTick + 1, true);
    EXPECT_GT(v.ScrollUnits().y(), 0);
    EXPECT_LE(v.ScrollUnits().y(), last.Top);
    // A cursor line fully in view leaves the view where it is.
    const int32_t y = v.ScrollUnits().y();
    v.SetPlayPosition(last.StartTick + 2, true);
    EXPECT_EQ(v.ScrollUnits().y(), y);
    // Beyond every page nothing changes.
    v.SetPlayPosition(PageEndOfSongTick + 10, true);
    EXPECT_EQ(v.PageIndex(), 1);
}

TEST(PageViewScreenTest, TheShellsBarRelayoutRedrawsOnlyThoseBars)
{
    TStoreScope store;
    TViewRig rig;
    TScorePageView &v = rig.View;
    const TScoreData &d = *v.Core()->ScoreData();
    const TPageLineObject *firstLine = d.GetPage(0)->Lines->First();
    const int pages = v.PrintPageCount();
    // Song bar 1 is layout bar 1: its line is laid out again in place.
    v.RelayoutBars(1, 1);
    EXPECT_EQ(d.GetPage(0)->Lines->First(), firstLine);
    EXPECT_EQ(v.PrintPageCount(), pages);
    // A full relayout makes new lines. The old line's address may come
    // back for a new one, so a mark left on the old staff tells them apart.
    constexpr int32_t LeftOnTheOldLine = 4711;
    d.GetPage(0)->Lines->First()->Staves.First()->Marker1 = LeftOnTheOldLine;
    v.Relayout();
    EXPECT_NE(d.GetPage(0)->Lines->First()->Staves.First()->Marker1, LeftOnTheOldLine);
    // Lines outside the view are not drawn.
    v.ZoomIn();
    v.ZoomIn();
    v.PageImage();
    EXPECT_GT(v.LinesDrawn(), 0);
    EXPECT_LT(v.LinesDrawn(), d.GetPage(0)->Lines->Count());
}

} // namespace page_view_screen_test
