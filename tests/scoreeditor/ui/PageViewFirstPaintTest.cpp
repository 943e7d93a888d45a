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

    v.show();
    QElapsedTimer waited;
    waited.start();
    while (v.Core()->PagesPending() && waited.elapsed() < WaitMs)
        QCoreApplication::processEvents();
    EXPECT_GE(v.LaidOutPageCount(), 3);
    EXPECT_EQ(v.PageIndex(), 0);
    ASSERT_NE(open.Layout().CurrentPage, nullptr);
    EXPECT_TRUE(open.Layout().CurrentPage->HasLines());
    open.ExpectAWholeLayoutsPages();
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

} // namespace page_view_first_paint_test
