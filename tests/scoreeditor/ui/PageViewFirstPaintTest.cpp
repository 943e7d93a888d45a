// A long score opens on its first page before the pages after it are laid
// out; whatever follows the first paint, or reaches past the first page
// before it, finds every page as a whole layout gives it.  The score
// options' OK on a later page does the same with the pages up to the shown
// one.

#include "FakeScoreHost.h"

#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"
#include "songfiles/SongLayouts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace page_view_first_paint_test {

namespace {

constexpr int32_t Bars = 500;
// Line settings of lines on later pages, which a partial layout must keep.
constexpr int LineSettings = 60;
constexpr int32_t NarrowerBy = -300;
constexpr qint64 WaitMs = 5000;

// What pagination decides: each page's bars, ticks and lines.
std::vector<int32_t> PagesPrint(const TScoreData &layout)
{
    std::vector<int32_t> print{layout.LineList->Count()};
    for (const auto &page : *layout.PageList) {
        print.insert(print.end(), {page->FirstBar, page->LastBar, page->StartTick, page->EndTick});
        for (int j = 0; page->HasLines() && j < page->Lines->Count(); ++j) {
            const TPageLineObject &line = *page->Lines->Items(j);
            print.insert(print.end(), {line.FirstBar, line.BarCount(), line.Top, line.Left, line.Right});
        }
    }
    return print;
}

// Where the shown page puts each bar of its lines, and what it shows at
// its head.
std::vector<int32_t> ShownBarsPrint(const TScoreData &layout)
{
    std::vector<int32_t> print;
    const TPageObject *page = layout.CurrentPage;
    for (int j = 0; page && page->HasLines() && j < page->Lines->Count(); ++j) {
        const TPageLineObject &line = *page->Lines->Items(j);
        for (const auto &bar : *line.BarInfos)
            print.insert(print.end(), {bar->BarNumber, bar->XStart, bar->TotalWidth, bar->LeftOffset,
                                       bar->RightOffset, bar->NotesWidth, int32_t(bar->ShowClef),
                                       int32_t(bar->ShowKey), int32_t(bar->HasEndSign)});
    }
    return print;
}

using TLayoutChange = std::function<void(TScoreData &)>;

struct TFirstOpen {
    TFirstOpen() : View(nullptr, Host)
    {
        TScoreData &layout = Layout();
        for (int i = 0; i < LineSettings; ++i)
            layout.LineList->Add(std::make_unique<TLineInfoObject>())->xRight = NarrowerBy;
        View.resize(1000, 700);
        View.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TScoreData &Layout() { return *GetScoreData(Song.Song(), 0); }
    // The print of the pages as they are, then laid out whole again.
    void ExpectAWholeLayoutsPages()
    {
        ASSERT_FALSE(View.Core()->PagesPending());
        const std::vector<int32_t> now = PagesPrint(Layout());
        View.Core()->RelayoutAll();
        EXPECT_EQ(now, PagesPrint(Layout()));
    }
    TFakeHost Host;
    TLayoutSong Song{Bars};
    TScorePageView View;
};

// The options changed and confirmed on the page, against a second view
// opened afterwards on the same song (its own engine, nothing kept from an
// earlier layout; the song's layout is shared, so both read the same line
// settings) and shown on the page the OK kept.
void ExpectTheOkLaysOutAsAnOpening(int page, const TLayoutChange &change)
{
    TFirstOpen applied;
    applied.View.ShowPageIndex(page);
    ASSERT_EQ(applied.View.PageIndex(), page);
    change(applied.Layout());
    applied.View.ScoreOptionsApplied(true);
    const int shown = applied.View.PageIndex();
    const std::vector<int32_t> bars = ShownBarsPrint(applied.Layout());
    EXPECT_FALSE(bars.empty());
    const QImage drawn = applied.View.PageImage();
    applied.View.PrintPageCount();
    const std::vector<int32_t> pages = PagesPrint(applied.Layout());

    TScorePageView opened(nullptr, applied.Host);
    opened.resize(applied.View.size());
    opened.SetSongAndRestoreTools(&applied.Song.Song(), 0, true);
    opened.ShowPageIndex(shown);
    ASSERT_EQ(opened.PageIndex(), shown);
    EXPECT_EQ(bars, ShownBarsPrint(*opened.Core()->ScoreData()));
    EXPECT_TRUE(drawn == opened.PageImage()) << "the page drawn after the OK differs from the page opened";
    opened.PrintPageCount();
    EXPECT_EQ(pages, PagesPrint(*opened.Core()->ScoreData()));
}

} // namespace

TEST(PageViewFirstPaintTest, TheFirstPaintComesBeforeTheRestAndEveryPageFollowsIt)
{
    TFirstOpen open;
    TScorePageView &v = open.View;
    EXPECT_TRUE(v.Core()->PagesPending());
    EXPECT_EQ(v.LaidOutPageCount(), 1);
    EXPECT_EQ(open.Layout().LineList->Count(), LineSettings);
    ASSERT_NE(open.Layout().CurrentPage, nullptr);
    EXPECT_TRUE(open.Layout().CurrentPage->HasLines());
    const QImage first = v.PageImage();

    v.show();
    QElapsedTimer waited;
    waited.start();
    while (v.Core()->PagesPending() && waited.elapsed() < WaitMs)
        QCoreApplication::processEvents();
    EXPECT_GE(v.LaidOutPageCount(), 3);
    EXPECT_EQ(v.PageIndex(), 0);
    ASSERT_NE(open.Layout().CurrentPage, nullptr);
    EXPECT_TRUE(open.Layout().CurrentPage->HasLines());
    // The first page drawn from what its pagination laid out, as it is
    // drawn once the pages after it are laid out and once laid out again.
    EXPECT_TRUE(first == v.PageImage()) << "after the pages that followed";
    open.ExpectAWholeLayoutsPages();
    v.ShowCurrentPage();
    EXPECT_TRUE(first == v.PageImage()) << "laid out again";
}

TEST(PageViewFirstPaintTest, WhatReachesPastTheFirstPageBeforeThePaintLaysOutEveryPageFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *What;
        std::function<void(TFirstOpen &)> Reach;
    } cases[] = {
        {"counting the pages", [](TFirstOpen &o) { o.View.PrintPageCount(); }},
        {"the last page", [](TFirstOpen &o) { o.View.ShowPageIndex(1000); }},
        {"the play cursor on a later page",
         [](TFirstOpen &o) { o.View.SetPlayPosition(o.Song.Rig.Build.BarTick(Bars - 10), true); }},
        {"a key pressed anywhere",
         [](TFirstOpen &) {
             QWidget elsewhere;
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QCoreApplication::sendEvent(&elsewhere, &press);
         }},
        {"an SVG export", [&folder](TFirstOpen &o) { o.View.ExportSVG(folder.filePath(QStringLiteral("s.svg"))); }},
        {"heights changed", [](TFirstOpen &o) { o.View.RelayoutKeepPage(true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFirstOpen open;
        ASSERT_TRUE(open.View.Core()->PagesPending());
        c.Reach(open);
        EXPECT_GE(open.View.LaidOutPageCount(), 3);
        open.ExpectAWholeLayoutsPages();
    }
}

TEST(PageViewFirstPaintTest, TheFarPageAndThePlayCursorLandWhereAWholeLayoutPutsThem)
{
    TFirstOpen open;
    TScorePageView &v = open.View;
    v.ShowPageIndex(1000);
    EXPECT_EQ(v.PageIndex(), v.LaidOutPageCount() - 1);
    TFirstOpen played;
    const int32_t tick = played.Song.Rig.Build.BarTick(Bars - 10);
    played.View.SetPlayPosition(tick, true);
    const TPageObject *page = played.Layout().CurrentPage;
    ASSERT_NE(page, nullptr);
    EXPECT_GT(played.View.PageIndex(), 0);
    EXPECT_GE(tick, page->StartTick);
    EXPECT_LE(tick, page->EndTick);
}

// The options confirmed on the second page with a wider left margin: the
// pages up to it are laid out anew and it shows, the pages after it wait
// for the paint.  A page past those is shown only once every page is laid
// out (the page list still holds the pages of the narrower layout); then
// the pages are those of a whole layout.
TEST(PageViewFirstPaintTest, TheOptionsOkLaysOutThePagesUpToTheShownOneBeforeThePaint)
{
    constexpr int Shown = 1;
    constexpr int32_t WiderBy = 60;
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past ? "a later page shown before the paint" : "the paint");
        TFirstOpen open;
        TScorePageView &v = open.View;
        ASSERT_GT(v.PrintPageCount(), Shown + 2);
        v.ShowPageIndex(Shown);
        open.Layout().LM += WiderBy;
        v.ScoreOptionsApplied(true);
        EXPECT_EQ(v.PageIndex(), Shown);
        EXPECT_TRUE(v.Core()->PagesPending()) << "the pages after the shown one wait for the paint";
        ASSERT_NE(open.Layout().CurrentPage, nullptr);
        EXPECT_TRUE(open.Layout().CurrentPage->HasLines());
        if (past) {
            v.ShowPageIndex(Shown + 2);
            EXPECT_EQ(v.PageIndex(), Shown + 2);
        } else {
            v.show();
            QElapsedTimer waited;
            waited.start();
            while (v.Core()->PagesPending() && waited.elapsed() < WaitMs)
                QCoreApplication::processEvents();
            EXPECT_EQ(v.PageIndex(), Shown);
        }
        open.ExpectAWholeLayoutsPages();
    }
}

// The options confirmed on a later page lay the score out as a view opened
// with those options does: the same pages, and on the shown page every bar
// at the same place and as wide.  The changes cover what moves bars between
// lines (margins, the note size and spacing), what moves lines between pages
// (system distance, page height) and what changes neither.
TEST(PageViewFirstPaintTest, TheOptionsOkGivesTheLayoutAViewOpenedWithThoseOptionsGives)
{
    constexpr int Shown = 2;
    const struct {
        const char *What;
        TLayoutChange Change;
    } cases[] = {
        {"a wider left margin", [](TScoreData &l) { l.LM += 150; }},
        {"a narrower right margin", [](TScoreData &l) { l.RM = std::max(l.RM - 100, 0); }},
        {"a taller top margin", [](TScoreData &l) { l.TM += 200; }},
        {"a shorter page", [](TScoreData &l) { l.PHeight -= 600; }},
        {"larger notes", [](TScoreData &l) { l.PrintSection->NotSize = l.PrintSection->NotSize * 1.2 + 0.1; }},
        {"other note spacing", [](TScoreData &l) { l.PrintSection->NotSpace = l.PrintSection->NotSpace == 0 ? 2 : 0; }},
        {"more room between systems", [](TScoreData &l) { l.PrintSection->yToNextSys += 4; }},
        {"four bars a line", [](TScoreData &l) {
             l.PrintSection->FreeLDiv = false;
             l.PrintSection->BarsPLine = 4;
         }},
        {"nothing that moves a bar", [](TScoreData &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ExpectTheOkLaysOutAsAnOpening(Shown, c.Change);
    }
}

// The OK lays out the page it keeps, not the first page as well, and the
// page stays where it was scrolled to, as on the first page.
TEST(PageViewFirstPaintTest, TheOptionsOkKeepsTheShownPageScrolled)
{
    for (const int page : {0, 2}) {
        SCOPED_TRACE(page);
        TFirstOpen open;
        TScorePageView &v = open.View;
        v.ShowPageIndex(page);
        v.MouseWheel(-120, {});
        const int32_t scrolled = v.ScrollUnits().y();
        ASSERT_GT(scrolled, 0);
        open.Layout().LM += 40;
        v.ScoreOptionsApplied(true);
        EXPECT_EQ(v.PageIndex(), page);
        EXPECT_EQ(v.ScrollUnits().y(), scrolled);
    }
}

} // namespace page_view_first_paint_test
