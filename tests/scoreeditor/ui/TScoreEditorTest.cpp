/*
 * Checks how a score is divided into pages and lines, how headers, footers and margins fall, and
 * what a page writes to printer, PDF, screen and bitmap canvases. A test sets up a rig with a
 * number of bars and, where needed, tracks, binds a view to it with an optional change to the
 * layout, and then reads the laid-out pages or draws them. Drawings go mostly to recording
 * canvases, whose text logs are searched or compared. Changes to the song or the output setup come
 * before the binding, so that the first layout already sees them. Tests that write the shared tick
 * resolution, note width table or program settings reset them at their end.
 */
#include "PageViewRig.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "drawing/QorDC.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TPageLineList.h"
#include "song/TTickerResolution.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace t_score_editor_test {

namespace {

// The lowest y a system may reach: the page height less the bottom margin and the footer's height.
int32_t BottomLimit(const TScoreData &d) { return d.PHeight - d.BM - d.PrintSection->FoodHigh; }

// Every bar on exactly one line, lines in order, pages in order, and every
// line but a page's first within the page's bottom limit.
void ExpectCompletePagination(const TScoreData &d, int32_t systemHeight, int32_t totalBars)
{
    // The 1-based bar expected next, carried across lines and pages, so a skipped or repeated bar
    // shows up as a mismatch. With lines of 4 and 3 bars it goes 1, 5, 8, and the page's LastBar
    // must be 7.
    int32_t next = 1;
    for (int p = 0; p < d.PageList->Count(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const TPageObject &page = *d.PageList->Items(p);
        EXPECT_EQ(page.FirstBar, next);
        for (int j = 0; j < page.Lines->Count(); ++j) {
            const TPageLineObject &line = *page.Lines->Items(j);
            EXPECT_EQ(line.FirstBar, next);
            EXPECT_GE(line.BarCount(), 1);
            // A page's first line is exempt, so a page whose single system is too tall still
            // passes.
            if (j > 0) {
                EXPECT_LE(line.Top + systemHeight, BottomLimit(d));
            }
            next += line.BarCount();
        }
        // A page without lines passes only if its LastBar is one less than its FirstBar.
        EXPECT_EQ(page.LastBar, next - 1);
    }
    EXPECT_EQ(next - 1, totalBars);
}

} // namespace

TEST(PageLayout, DistributesEveryBarOverLinesAndPages)
{
    TPageViewRig rig(400, 2);
    TScoreEditor &view = rig.Bind();
    const TScoreData &d = *rig.Layout;
    // The checks below read page index 1, so the test has to stop here if there is only one page.
    ASSERT_GE(view.PageCount(), 2);
    ExpectCompletePagination(d, view.SystemHeight(), 400);
    const TPageLineObject &first = *rig.Page(0).Lines->Items(0);
    // The first page's music starts FirstHH below the top margin, the following page's NextHH
    // below it.
    EXPECT_EQ(first.Top, d.TM + d.PrintSection->FirstHH);
    EXPECT_EQ(rig.Page(1).Lines->Items(0)->Top, d.TM + d.PrintSection->NextHH);
    EXPECT_EQ(rig.Page(0).StartTick, first.StartTick);
    EXPECT_EQ(rig.Page(view.PageCount() - 1).EndTick, rig.Page(view.PageCount() - 1).Lines->Last()->EndTick);
}

// Each case spoils one input of the layout. The view must still come back with at least one page,
// cover all the bars and get through drawing every page; a hang would show as a test that never
// ends.
TEST(PageLayout, BadLayoutsEndWithPagesNeverAHang)
{
    struct TCase {
        const char *Name;
        int32_t Bars;
        // May be empty, as in the first case; it is handed to Bind as it is, so Bind has to accept
        // an empty function.
        std::function<void(TScoreData &)> Change;
    };
    const std::vector<TCase> cases = {
        {"no bars", 0, {}},
        {"no print tracks", 12, [](TScoreData &d) { d.PrintSection->PrintTrackList->FreeItems(); }},
        {"margins wider than the page", 12, [](TScoreData &d) { d.LM = d.RM = d.PWith; }},
        {"line taller than the page", 12,
         [](TScoreData &d) {
             // One staff alone is now higher than the page, so no page can hold even a single line
             // at its full size.
             d.PrintSection->PrintTrackList->Items(0)->yFirst = 2 * d.PHeight;
             d.PrintSection->FreeLDiv = false;
             d.PrintSection->BarsPLine = 4;
         }},
        {"zero bars per line", 12,
         [](TScoreData &d) {
             d.PrintSection->FreeLDiv = false;
             // With free division off the count per line is fixed, and a count of zero taken
             // literally would never get past the first bar.
             d.PrintSection->BarsPLine = 0;
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageViewRig rig(c.Bars);
        TScoreEditor &view = rig.Bind(c.Change);
        ASSERT_GE(view.PageCount(), 1);
        // A score without bars still gets one page, with no lines on it. The bar count and the
        // drawing below are skipped for it.
        if (c.Bars == 0) {
            EXPECT_EQ(view.PageCount(), 1);
            EXPECT_FALSE(rig.Page(0).HasLines());
            continue;
        }
        // The engine's own bar count is the measure here, not the number given to the rig.
        const int32_t total = view.Engine().CountLayoutBars();
        // Only the sum is checked. ExpectCompletePagination would also demand that later lines
        // keep to the bottom limit, which these layouts need not do.
        int32_t covered = 0;
        for (int p = 0; p < view.PageCount(); ++p)
            for (const auto &line : *rig.Page(p).Lines)
                covered += line->BarCount();
        EXPECT_EQ(covered, total);
        // Nothing is expected of the log; each page only has to be drawn to its end.
        TRecordingCanvas pdf(skPDF);
        for (int p = 0; p < view.PageCount(); ++p)
            view.DrawPage(pdf, p);
    }
}

// The empty title page takes page index 0, and bar 1 moves to page index 1.
TEST(PageLayout, FirstEmptyLeavesATitlePage)
{
    TPageViewRig rig(60);
    TScoreEditor &view = rig.Bind([](TScoreData &d) {
        d.PrintSection->FirstEmpty = true;
        d.PrintSection->TFirstPage = true;
        d.PrintSection->TNextPage = true;
        d.PrintSection->TrackNameFont.Size = 30;
        d.PrintSection->NotSize = 1.0;
        // Mode 1 keeps LM on the left of every page. Mode 0 would put RM there on page index 1,
        // and the Left checks below count from LM.
        d.Layout = 1;
        d.PrintSection->PrintTrackList->Items(0)->TrackTitle = "Piano";
        d.PrintSection->PrintTrackList->Items(0)->ShortTitle = "Pn";
    });
    const TScoreData &d = *rig.Layout;
    ASSERT_GE(view.PageCount(), 2);
    EXPECT_FALSE(rig.Page(0).HasLines());
    const TPageLineObject &first = *rig.Page(1).Lines->Items(0);
    EXPECT_EQ(first.FirstBar, 1);
    // The first page with music takes the first-page distance FirstHH, not NextHH, although it is
    // the second page.
    EXPECT_EQ(first.Top, d.TM + d.PrintSection->FirstHH);
    // "Piano" is 5 characters of 20 units at size 30, then the title gap.
    EXPECT_EQ(d.PrintSection->xFirstS, 100 + 20);
    // The line is indented by the whole title width: with xFirstS at 120 it starts 120 units right
    // of the margin.
    EXPECT_EQ(first.Left, d.LM + d.PrintSection->xFirstS);
    // Later lines use their own indent, which can be checked only if the page holds a second line.
    if (rig.Page(1).Lines->Count() > 1) {
        EXPECT_EQ(rig.Page(1).Lines->Items(1)->Left, d.LM + view.OtherLinesIndent());
    }
}

TEST(PageLayout, PageBreaksStartPagesExceptOnAPagesFirstLine)
{
    // A fixed two bars per line puts bar 5 at the start of the third line, so the page each bar
    // lands on can be told in advance.
    auto twoBarLines = [](TScoreData &d) {
        d.PrintSection->FreeLDiv = false;
        d.PrintSection->BarsPLine = 2;
    };
    {
        TPageViewRig rig(40);
        // The symbol goes into the song before Bind, because binding is what lays out the pages.
        rig.Build.GlobalSymbol(rig.Build.BarTick(5), 242);
        rig.Bind(twoBarLines);
        EXPECT_EQ(rig.Page(0).LastBar, 4);
        EXPECT_EQ(rig.Page(1).FirstBar, 5);
        ExpectCompletePagination(*rig.Layout, rig.View->SystemHeight(), 40);
    }
    {
        TPageViewRig rig(40);
        // The same symbol on bar 1 falls on a line that already starts a page. It must not leave
        // an empty page in front.
        rig.Build.GlobalSymbol(rig.Build.BarTick(1), 242);
        rig.Bind(twoBarLines);
        EXPECT_TRUE(rig.Page(0).HasLines());
        EXPECT_EQ(rig.Page(0).FirstBar, 1);
        // At two bars a line, a last bar above 2 means that at least two lines share the page, so
        // the break did not end it after its first line either.
        EXPECT_GT(rig.Page(0).LastBar, 2);
    }
}

TEST(PageLayout, MirroredMarginsFollowTheLayoutMode)
{
    struct TCase {
        uint8_t Mode;
        // Mode 0 has LM on the left of even page indexes and RM on odd ones, mode 2 the reverse,
        // and mode 1 has LM on the left throughout.
        std::array<int32_t, 4> Left; // pages 0..3
    };
    const std::vector<TCase> cases = {
        {0, {300, 100, 300, 100}},
        {1, {300, 300, 300, 300}},
        {2, {100, 300, 100, 300}},
    };
    TPageViewRig rig(8);
    TScoreEditor &view = rig.Bind([](TScoreData &d) {
        d.LM = 300;
        d.RM = 100;
    });
    for (const TCase &c : cases) {
        // The mode is written straight into the bound layout; SetPageMargins reads it at each
        // call, so no new binding is needed.
        rig.Layout->Layout = c.Mode;
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE("mode " + std::to_string(c.Mode) + " page " + std::to_string(page));
            view.SetPageMargins(page);
            EXPECT_EQ(view.LeftMargin(), c.Left[page]);
            // The two margins only trade places: whichever of 300 and 100 is on the left, the
            // right one is the other.
            EXPECT_EQ(view.RightMargin(), c.Left[page] == 300 ? 100 : 300);
        }
    }
    // Another mode keeps the last choice.
    view.SetPageMargins(0);
    // Mode 2 was still set for the call on page index 0, which chose 100 for the left. In mode 2
    // page index 1 would get 300, but the unknown mode leaves 100 standing.
    rig.Layout->Layout = 7;
    view.SetPageMargins(1);
    EXPECT_EQ(view.LeftMargin(), 100);
}

TEST(PageLayout, SystemMeasureOfTitlesBracketsAndStaffKinds)
{
    struct TCase {
        const char *Name;
        int Tracks;
        std::function<void(TScoreData &)> Change;
        // Height is the sum over the staves plus a single gap when there are several: 100 + 150 =
        // 250 for one, 2 * 250 + 40 = 540 for two. A grand staff adds its ySec: 250 + 80 = 330.
        int32_t Height, FirstIndent, NextIndent, OtherIndent;
    };
    // At note size 1: yFirst 100 and yNext 150 per staff, ySec 80, gap 40.
    auto staves = [](TScoreData &d) {
        d.PrintSection->NotSize = 1.0;
        d.PrintSection->yToNextSys = 40;
        d.PrintSection->TrackNameFont.Size = 30;
        d.PrintSection->TFirstPage = true;
        // Clearing the titles gives every track the same start, so an indent can come only from
        // what a case sets itself.
        for (const auto &t : *d.PrintSection->PrintTrackList) {
            t->TrackTitle.clear();
            t->ShortTitle.clear();
            t->yFirst = 100;
            t->yNext = 150;
            t->ySec = 80;
        }
    };
    const std::vector<TCase> cases = {
        {"one staff: no system gap", 1, {}, 250, 0, 0, 0},
        {"two staves add the gap", 2, {}, 540, 0, 0, 0},
        {"untitled bracket and grand staff add no indent", 1,
         [](TScoreData &d) {
             // The height grows by ySec, but without a title neither the bracket nor the grand
             // staff widens an indent.
             d.PrintSection->PrintTrackList->Items(0)->ToNext = true;
             d.PrintSection->PrintTrackList->Items(0)->KeyType = 1;
         },
         330, 0, 0, 0},
        {"title, bracket and grand staff", 1,
         [](TScoreData &d) {
             auto *t = d.PrintSection->PrintTrackList->Items(0);
             // Title widths count 20 units a character, so "Piano" gives 100 and "Pn" 40. Each
             // gets the title gap of 20 and another 20 + 25 for bracket and grand staff: 165 on
             // the first page, 105 on the next ones.
             t->TrackTitle = "Piano";
             t->ShortTitle = "Pn";
             t->FromLast = true;
             t->KeyType = 9;
             d.PrintSection->TNextPage = true;
         },
         330, 100 + 20 + 20 + 25, 40 + 20 + 20 + 25, 20 + 28},
        {"titles on every line", 1,
         [](TScoreData &d) {
             // "Violin" is 6 * 20 + 20 = 140 wide with its gap and "Vl" 2 * 20 + 20 = 60. TAllways
             // alone has to bring them in, as TFirstPage is off.
             d.PrintSection->PrintTrackList->Items(0)->TrackTitle = "Violin";
             d.PrintSection->PrintTrackList->Items(0)->ShortTitle = "Vl";
             d.PrintSection->TFirstPage = false;
             d.PrintSection->TAllways = true;
         },
         250, 120 + 20, 40 + 20, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageViewRig rig(4, c.Tracks);
        TScoreEditor &view = rig.Bind([&](TScoreData &d) {
            // The common measures go in first, so that a case can override them.
            staves(d);
            if (c.Change)
                c.Change(d);
        });
        EXPECT_EQ(view.SystemHeight(), c.Height);
        EXPECT_EQ(rig.Layout->PrintSection->xFirstS, c.FirstIndent);
        EXPECT_EQ(rig.Layout->PrintSection->xNextPageS, c.NextIndent);
        EXPECT_EQ(view.OtherLinesIndent(), c.OtherIndent);
    }
}

// Tried at the limit, one past it and three past it. The surplus staves are counted as not shown
// and must not add to the height or to any line.
TEST(PageLayout, StavesPastWhatALineHoldsAreLeftOutOfLinesAndSystemHeight)
{
    // At note size 1 every staff is 250 units high; the system gap is 40.
    for (const int tracks : {MaxEngineStaves, MaxEngineStaves + 1, MaxEngineStaves + 3}) {
        SCOPED_TRACE(std::to_string(tracks) + " print tracks");
        TPageViewRig rig(6, tracks);
        TScoreEditor &view = rig.Bind([](TScoreData &d) {
            // Paper tall enough for the whole system at its own size.
            d.PHeight = 20000;
            d.PrintSection->NotSize = 1.0;
            d.PrintSection->yToNextSys = 40;
            for (const auto &t : *d.PrintSection->PrintTrackList) {
                t->yFirst = 100;
                t->yNext = 150;
            }
        });
        EXPECT_EQ(view.HeldStaves(), MaxEngineStaves);
        EXPECT_EQ(view.StavesNotShown(), tracks - MaxEngineStaves);
        // The gap is added once for the system, not once per staff.
        EXPECT_EQ(view.SystemHeight(), MaxEngineStaves * 250 + 40);
        ASSERT_GE(view.PageCount(), 1);
        ExpectCompletePagination(*rig.Layout, view.SystemHeight(), 6);
        for (int p = 0; p < view.PageCount(); ++p)
            for (const auto &line : *rig.Page(p).Lines) {
                ASSERT_EQ(line->Staves.Count(), MaxEngineStaves);
                // Together with the count this ties the held staves to the front of the print
                // track list: the last one has index MaxEngineStaves - 1.
                EXPECT_EQ(line->Staves.Last()->PrintIndex, MaxEngineStaves - 1);
            }
        // Pages are laid out again as they are drawn.
        TRecordingCanvas canvas;
        // The layout done while drawing meets the same surplus tracks, so it has to keep to the
        // limit as well.
        EXPECT_NO_THROW(view.DrawPage(canvas, 0));
    }
}

TEST(PageHeaderFooter, TitlesFootersAndPageNumbers)
{
    constexpr int Right = TA_RIGHT | TA_BASELINE, Left = TA_LEFT | TA_BASELINE, Centre = TA_CENTER | TA_BASELINE;
    struct TCase {
        const char *Name;
        std::function<void(TPrintSectionData &)> Change;
        // A page number from 1, as DrawHeaderFooter takes it. With an empty title page, page 2
        // counts as 1, so its number stands on the right and its footer on the left, as on an odd
        // page.
        int Page;
        // Which texts to expect, as (alignment, text); positions below.
        std::vector<std::pair<int, std::string>> Texts;
    };
    const std::vector<TCase> cases = {
        {"title page empty: nothing at all", [](TPrintSectionData &s) { s.FirstEmpty = true; }, 1, {}},
        {"title page empty: page 2 has the titles and number 1",
         [](TPrintSectionData &s) { s.FirstEmpty = true; },
         2,
         {{Left, "Song"}, {Left, "Foot"}, {Right, "1"}}},
        {"odd page: footer left, number right", {}, 3, {{Left, "Foot"}, {Right, "3"}}},
        {"even page: number left only", {}, 2, {{Left, "2"}}},
        {"count start 5 from the footer",
         [](TPrintSectionData &s) {
             // "&pn5" starts the count at 5, so page 1 prints "Page 5". The place code "&rb" moves
             // the footer to the right, and "&cb" in the page text centres the number along with
             // it.
             s.Fooder = "&pn5&rb&tFoot";
             s.PageString = "&cb&tPage";
         },
         1,
         {{Left, "Song"}, {Right, "Foot"}, {Centre, "Page 5"}}},
        {"plain page text before the number",
         [](TPrintSectionData &s) {
             s.Fooder.clear();
             // Without codes the number follows the text after a space and keeps the usual side,
             // the left on even page 4.
             s.PageString = "Page";
         },
         4,
         {{Left, "Page 4"}}},
        {"coded running header",
         [](TPrintSectionData &s) { s.TiNext = "&ct&fb&tSong, continued"; },
         2,
         {{Centre, "Song, continued"}, {Left, "2"}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageViewRig rig(8);
        TScoreEditor &view = rig.Bind([&](TScoreData &d) {
            // Every case starts from the same plain section, and its own change comes last, so
            // that nothing below overwrites it.
            d.Layout = 1;
            TPrintSectionData &s = *d.PrintSection;
            s.Ti1 = "Song";
            s.Ti2 = s.Ti3 = s.TeL1 = s.TeL2 = s.TeR1 = s.TeR2 = s.TiNext = "";
            s.TitelAllign = 0;
            s.Fooder = "Foot";
            s.PageString = "";
            s.PageNumOn = true;
            s.FirstEmpty = false;
            if (c.Change)
                c.Change(s);
        });
        TRecordingCanvas canvas(skPrinter);
        view.DrawHeaderFooter(canvas, c.Page);
        std::vector<std::pair<int, std::string>> got;
        for (const TDrawnText &t : DrawnTexts(canvas.Log()))
            got.push_back({t.Align, t.Text});
        // The order of the texts counts as well as their alignment and wording; positions are left
        // to the next test.
        EXPECT_EQ(got, c.Texts);
    }
}

TEST(PageHeaderFooter, CodedTextsStandAtTheirPlaces)
{
    TPageViewRig rig(8);
    TScoreEditor &view = rig.Bind([](TScoreData &d) {
        // Mode 1 keeps the margins at 300 and 200 on both pages, so any change of side between
        // them comes from the place codes alone.
        d.Layout = 1;
        d.LM = 300;
        d.RM = 200;
        d.PrintSection->CommentFont.Size = 50;
        // One footer string holds three texts, each opened by its own place code: "&rb" stays
        // right on both pages, "&lrb" and "&rlt" swap sides with the page. "&my10" puts its text
        // 10 units lower.
        d.PrintSection->Fooder = "&rb&tR&lrb&my10&tA&rlt&fs20&tB";
        d.PrintSection->PageNumOn = false;
    });
    const TScoreData &d = *rig.Layout;
    const int32_t bottom = d.PHeight - d.BM - 50;
    const int32_t right = d.PWith - 200;
    // A new canvas for each call keeps the texts of one page out of the other's list.
    auto drawn = [&](int page) {
        TRecordingCanvas canvas(skPrinter);
        view.DrawHeaderFooter(canvas, page);
        return DrawnTexts(canvas.Log());
    };
    // Page 3 is odd: "&lrb" goes left, "&rlt" right; page 2 the other way.
    EXPECT_EQ(drawn(3), (std::vector<TDrawnText>{{right, bottom, TA_RIGHT | TA_BASELINE, "R"},
                                                 {300, bottom + 10, TA_LEFT | TA_BASELINE, "A"},
                                                 {right, d.TM + 70, TA_RIGHT | TA_BASELINE, "B"}}));
    EXPECT_EQ(drawn(2), (std::vector<TDrawnText>{{right, bottom, TA_RIGHT | TA_BASELINE, "R"},
                                                 {right, bottom + 10, TA_RIGHT | TA_BASELINE, "A"},
                                                 {300, d.TM + 70, TA_LEFT | TA_BASELINE, "B"}}));
}

TEST(PageOutput, PdfPagesLie43UnitsRightOfPrintedOnes)
{
    TPageViewRig rig(30);
    // At scale 1 a layout unit is one output unit, so the shift and the margin can be compared
    // without rounding.
    rig.Setup.Scale = 1.0;
    TScoreEditor &view = rig.Bind([](TScoreData &d) {
        d.PrintSection->Ti1 = "Song";
        d.PrintSection->TitelAllign = 0;
        d.PrintSection->TeR1 = "Composer";
        d.PrintSection->PageNumOn = true;
    });
    TRecordingCanvas printed(skPrinter), pdf(skPDF);
    // DrawPage counts pages from 0, while DrawHeaderFooter counts them from 1.
    view.DrawPage(printed, 0);
    view.DrawPage(pdf, 0);
    const auto a = DrawnTexts(printed.Log()), b = DrawnTexts(pdf.Log());
    // The loop reads both lists by one index and a[0] is read after it, so the lists must be
    // equally long and not empty.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].Text);
        EXPECT_EQ(b[i].X - a[i].X, TScoreEditor::PdfShift);
        // Only x differs between the two outputs; the height of each text is the same.
        EXPECT_EQ(b[i].Y, a[i].Y);
    }
    // One offset for every element: the left title stands at the left
    // margin less the printer offset.
    EXPECT_EQ(a[0].X, rig.Layout->LM - rig.Setup.OffsetX);
    // Drawing a page leaves the view on the page it showed.
    EXPECT_EQ(view.CurrentPageNumber(), 1);
}

TEST(PageOutput, WritesEveryPageToAPdfFileOrFails)
{
    TPageViewRig rig(120, 2);
    TScoreEditor &view = rig.Bind();
    // The folder and what is in it are removed when the test ends.
    QTemporaryDir dir;
    const QString name = dir.filePath("score.pdf");
    EXPECT_EQ(WriteScorePdf(view, name), view.PageCount());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Latin-1 turns every byte into one character, so binary parts of the file cannot upset the
    // search.
    const QString text = QString::fromLatin1(bytes);
    // The character after "Page" must not be an s, which keeps the "/Pages" tree node out of the
    // count.
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page[^s]")), view.PageCount());
    // The hidden ".part" file must not outlast a successful export.
    EXPECT_FALSE(QFile::exists(dir.filePath(".score.pdf.part")));

    EXPECT_THROW(WriteScorePdf(view, dir.filePath("missing/folder/score.pdf")), EFileError);
    // Hidden files are listed too, because a leftover part file starts with a dot. After the
    // failed export only the first PDF may be there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"score.pdf"});
}

TEST(PageOutput, PagesDrawOnSeveralThreadsAsOnOne)
{
    TPageViewRig rig(160, 2);
    rig.Bind([](TScoreData &d) {
        d.PrintSection->Ti1 = "Song";
        d.PrintSection->TiNext = "&lrt&tSong";
        d.PrintSection->PageNumOn = true;
    });
    // Each thread draws every page with its own view of its own layout copy.
    auto drawAll = [&rig](TScoreData &layout) {
        TMeasuringCanvas screen;
        TScoreEditor view(screen, rig.Setup);
        view.SetLayout(&rig.Build.Song(), &layout, 0);
        TRecordingCanvas pdf(skPDF);
        for (int p = 0; p < view.PageCount(); ++p)
            view.DrawPage(pdf, p);
        return pdf.Log();
    };
    // Read before any drawing and compared at the end: drawing, here or on other threads, must
    // leave this thread's tick scales as they were.
    const double notesScale = NotesTickScale(), barScale = BarTickScale();
    // The single-thread run draws from a copy too, so both sides of the comparison start alike.
    auto reference = TScoreData::CreateCopy(*rig.Layout);
    const std::vector<std::string> expected = drawAll(*reference);
    ASSERT_FALSE(expected.empty());

    constexpr int Threads = 4;
    // All copies are made before the first thread starts, and they stay here until the threads are
    // joined.
    std::vector<std::unique_ptr<TScoreData>> copies;
    // Sized in advance, so each thread writes only its own element and the vector never moves its
    // contents.
    std::vector<std::vector<std::string>> logs(Threads);
    for (int t = 0; t < Threads; ++t)
        copies.push_back(TScoreData::CreateCopy(*rig.Layout));
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] { logs[t] = drawAll(*copies[t]); });
    // The logs may be read only after every thread has finished.
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(logs[t], expected) << "thread " << t;
    EXPECT_EQ(NotesTickScale(), notesScale);
    EXPECT_EQ(BarTickScale(), barScale);
}

TEST(PageLayout, SmallestNotatedLengthFollowsTheSection)
{
    TPageViewRig rig(4);
    TScoreEditor &view = rig.Bind();
    TTickerResolution &r = TickerResolution();
    // The resolution object is shared beyond this test, so its value is kept here and put back at
    // the end.
    const uint16_t saved = r.MinNoteTicks;
    // 5 is no value of its own: the length stays.
    const std::vector<std::pair<uint8_t, uint16_t>> cases = {
        {2, r.Sixteenth}, {3, r.ThirtySecond}, {5, r.ThirtySecond}, {8, r.SixteenthTriplet}};
    // The order of the cases matters: 5 comes after 3 and is expected to keep the thirty-second
    // that 3 set.
    for (const auto &[noteMin, expected] : cases) {
        SCOPED_TRACE(int(noteMin));
        rig.Layout->PrintSection->NoteMin = noteMin;
        // The changed NoteMin reaches the shared resolution only when the score is laid out again.
        view.RelayoutScore();
        EXPECT_EQ(r.MinNoteTicks, expected);
    }
    r.MinNoteTicks = saved;
}

TEST(PageLayout, BindingInstallsTheSpacingModeOfTheLayout)
{
    // Each binding answers for its own layout, whatever was in force before.
    for (const uint8_t mode : {smWide, smNarrow, smStandard, smWide}) {
        SCOPED_TRACE(int(mode));
        TPageViewRig rig(8);
        rig.Bind([mode](TScoreData &d) { d.PrintSection->NotSpace = mode; });
        const TNoteWidthTable wanted = NoteWidthTableFor(mode, nullptr);
        EXPECT_EQ(NoteWidths().Widths, wanted.Widths);
        EXPECT_EQ(NoteWidths().Lengths, wanted.Lengths);
        EXPECT_FALSE(ApplyNoteWidthTable(mode, nullptr)) << "in force: nothing to write";
    }
    // Drawing a page of a view answers for its layout too, after another
    // view installed its own mode.
    TPageViewRig wide(8), narrow(8);
    TScoreEditor &wideView = wide.Bind([](TScoreData &d) { d.PrintSection->NotSpace = smWide; });
    narrow.Bind([](TScoreData &d) { d.PrintSection->NotSpace = smNarrow; });
    TRecordingCanvas pdf(skPDF);
    // The narrow table is in force at this point, from the later binding, so drawing has to bring
    // the wide one back.
    wideView.DrawPage(pdf, 0);
    EXPECT_EQ(NoteWidths().Widths, NoteWidthTableFor(smWide, nullptr).Widths);
    // Puts the standard widths in force again for whatever runs next.
    UpdateNoteWidthTable(smStandard, nullptr);
}

TEST(PageLayout, ALayoutWithoutStavesTakesTheStaffHeightsOfTheSettings)
{
    // The real settings are moved aside and an otherwise unused set takes their place, so the
    // values written below do not reach them.
    auto saved = std::move(ProgramSettings);
    ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
    const struct {
        int32_t First, Next;
    } cases[] = {{Setting::TrackYFirst.Default, Setting::TrackYNext.Default}, {100, 50}, {300, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.First);
        // The heights must be in the settings before the rig is bound, since binding computes the
        // system height.
        ProgramSettings->SetInteger(Setting::TrackYFirst.Id, c.First);
        ProgramSettings->SetInteger(Setting::TrackYNext.Id, c.Next);
        TPageViewRig rig(4);
        TScoreEditor &view = rig.Bind([](TScoreData &d) {
            // Note size 2 doubles the heights from the settings: 100 and 50 give 300, 300 and 200
            // give 1000.
            d.PrintSection->NotSize = 2.0;
            d.PrintSection->PrintTrackList->FreeItems();
        });
        EXPECT_EQ(view.SystemHeight(), (c.First + c.Next) * 2);
    }
    ProgramSettings = std::move(saved);
}

namespace {

// The note heads and other music glyphs a recorded drawing wrote.
int MusicGlyphCount(const std::vector<std::string> &log)
{
    // rfind with position 0 matches only at the start of an entry. Every "TextOut " entry counts,
    // ordinary text included, so the callers use the number as a lower bound or compare two
    // drawings of the same line.
    return int(std::count_if(log.begin(), log.end(), [](const std::string &l) {
        return l.rfind("TextOut ", 0) == 0 || l.rfind("Glyph", 0) == 0;
    }));
}

} // namespace

TEST(PageOutput, TheFirstPageCanBePaintedRightAfterBinding)
{
    TPageViewRig rig(8);
    TScoreEditor &view = rig.Bind();
    ASSERT_GT(rig.Page(0).Lines->Count(), 0);
    // The same line object is used before and after DrawPage, so laying out again has to refill
    // it, not replace it.
    TPageLineObject &line = *rig.Page(0).Lines->Items(0);
    // What a screen view paints without laying anything out again...
    TRecordingCanvas screen(skScreen);
    view.DrawLine(screen, 1, 0, line, 1, false, false);
    // With four quarters a bar, a line of 2 bars needs at least 8 entries.
    EXPECT_GE(MusicGlyphCount(screen.Log()), 4 * line.BarCount()) << "a note head per quarter";
    // ...is what it paints once a drawn page laid the line out again.
    TRecordingCanvas printed(skPrinter), again(skScreen);
    view.DrawPage(printed, 0);
    view.DrawLine(again, 1, 0, line, 1, false, false);
    EXPECT_EQ(MusicGlyphCount(again.Log()), MusicGlyphCount(screen.Log()));
}

TEST(PageOutput, FreeDrawingsOfAPageLieOverItsNotation)
{
    TPageViewRig rig(400, 2);
    // Eight layout units make one output unit, and the offsets are subtracted after scaling; the
    // expected positions below are worked out that way.
    rig.Setup.Scale = 0.125;
    rig.Setup.OffsetX = 40;
    rig.Setup.OffsetY = 24;
    TScoreEditor &view = rig.Bind([](TScoreData &d) { d.PrintSection->Ti1 = "Free drawings"; });
    // A red box across the staves, a text box and a chord name above them.
    const int32_t staffTop = rig.Page(0).Lines->Items(1)->Top;
    auto box = std::make_unique<TFreeDrawPaintBoxObject>();
    // The box covers x 1200 to 2000 and 400 units down from the staff top, so its middle is at
    // 1600, staffTop + 200, the point looked up in the bitmap.
    box->x = 1200, box->y = staffTop, box->w = 800, box->h = 400;
    // The low byte is the red part, so 0x0000FF is the pure red expected further down.
    box->SetStyle(0x0000FF, 0x0000FF, 0, 0, true);
    auto text = std::make_unique<TFreeDrawTextObject>();
    text->x = 2400, text->y = staffTop - 300, text->w = 2000;
    text->Name = "Allegro con brio";
    text->SetFont("DejaVu Sans", 160, 0, 0);
    auto guitar = std::make_unique<TFreeDrawGuitarObject>();
    guitar->x = 600, guitar->y = staffTop - 500, guitar->s = 15;
    guitar->UpdateSize();
    guitar->Name = std::string("Am\\\x01\x03") + "x02210";
    // The page's list takes over ownership, and the order of adding is the order in which the
    // texts are expected.
    rig.Page(0).FreeDrawList->AddObject(std::move(box));
    rig.Page(0).FreeDrawList->AddObject(std::move(text));
    rig.Page(0).FreeDrawList->AddObject(std::move(guitar));

    TRecordingCanvas pdf(skPDF);
    view.DrawPage(pdf, 0);
    const std::vector<TDrawnText> texts = DrawnTexts(pdf.Log());
    // The free drawings write the last four texts, and at least one from the page itself must come
    // before them.
    ASSERT_GE(texts.size(), 5u);
    // After the notation, at the printer offsets (no PDF shift); the chord
    // drawing's name, its grid and its fret numeral come last.
    const std::size_t n = texts.size();
    EXPECT_EQ(texts[n - 4].Text, "Allegro con brio");
    // 2400 * 0.125 = 300, less the offset of 40, is 260. The chord grid below comes to 75 - 40 =
    // 35.
    EXPECT_EQ(texts[n - 4].X, RoundHalfEven(2400 * 0.125) - 40);
    EXPECT_EQ(texts[n - 3].Text, "Am");
    EXPECT_EQ(texts[n - 2].Text, "$");
    EXPECT_EQ(texts[n - 2].X, RoundHalfEven(600 * 0.125) - 40);
    EXPECT_EQ(texts[n - 1].Text, "III");
    ASSERT_GE(view.PageCount(), 2);
    TRecordingCanvas second(skPDF);
    view.DrawPage(second, 1);
    for (const TDrawnText &t : DrawnTexts(second.Log()))
        EXPECT_NE(t.Text, "Allegro con brio") << "the drawings belong to page 1 only";

    // On a bitmap the box is painted in red where it lies.
    TQorBitmap bitmap(TruncToInt(rig.Layout->PWith * 0.125), TruncToInt(rig.Layout->PHeight * 0.125));
    TBitmap_Canvas canvas(&bitmap);
    view.DrawPage(canvas, 0);
    const QImage &img = bitmap.Image();
    // The picture is kept for looking at; no check depends on the saving.
    img.save(QStringLiteral(MV_BINARY_DIR "/page_free_drawings.png"));
    const QColor inside =
        img.pixelColor(RoundHalfEven(1600 * 0.125) - 40, RoundHalfEven((staffTop + 200) * 0.125) - 24);
    EXPECT_EQ(inside, QColor(255, 0, 0));
    // Pure red has a lightness of about 127, so the box does not count as dark and cannot stand in
    // for missing notation.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += img.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 1000) << "the notation is drawn";
}

namespace {

// The y of every staff line a recorded page drew (horizontal lines of
// the line colour across at least one bar).
std::vector<int> StaffLineYs(const std::vector<std::string> &log)
{
    std::vector<int> ys;
    for (const std::string &line : log) {
        if (line.rfind("DrawLineWidth ", 0) != 0)
            continue;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The 14 skipped characters are the "DrawLineWidth " prefix. Entries without four numbers,
        // lines that are not level and strokes of 100 units or less are dropped, which leaves out
        // short horizontal strokes.
        if (std::sscanf(line.c_str() + 14, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y2 && x2 - x1 > 100)
            ys.push_back(y1);
    }
    // unique removes only neighbouring duplicates, so sorting comes first. A staff line drawn in
    // several pieces then counts once.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

} // namespace

TEST(PageLayout, ASystemTallerThanThePageIsDrawnSmallerWithEveryStaffOnThePaper)
{
    constexpr int Staves = 48;
    TPageViewRig rig(4, Staves);
    // Scale 1 and no offsets keep the recorded y values in layout units, comparable with the top
    // margin and the bottom limit.
    rig.Setup.Scale = 1.0;
    rig.Setup.OffsetX = rig.Setup.OffsetY = 0;
    TScoreEditor &view = rig.Bind();
    const TScoreData &d = *rig.Layout;
    ASSERT_TRUE(view.SystemShrunk());
    EXPECT_LT(view.SystemShrinkFactor(), 1.0);
    EXPECT_GT(view.SystemShrinkFactor(), 0.2);
    // Every staff of the first line lies between the header and the footer.
    const TPageLineObject &line = *rig.Page(0).Lines->Items(0);
    ASSERT_EQ(line.Staves.Count(), Staves);
    for (const auto &staff : line.Staves) {
        EXPECT_GE(staff->StaffTop, d.TM);
        EXPECT_LE(staff->StaffBottom, BottomLimit(d));
    }
    // Drawn: five lines a staff, all on the paper above the footer.
    TRecordingCanvas pdf(skPDF);
    view.DrawPage(pdf, 0);
    const std::vector<int> ys = StaffLineYs(pdf.Log());
    // 48 * 5 = 240 different heights: even at the reduced size no two staff lines may fall on the
    // same y.
    EXPECT_EQ(int(ys.size()), Staves * 5);
    ASSERT_FALSE(ys.empty());
    // The list is sorted, so its first and last entries stand for all the lines between them.
    EXPECT_GE(ys.front(), d.TM);
    EXPECT_LE(ys.back(), BottomLimit(d));
    // The score of four staves keeps the layout's note size.
    TPageViewRig small(4, 4);
    EXPECT_FALSE(small.Bind().SystemShrunk());
    EXPECT_DOUBLE_EQ(small.View->SystemShrinkFactor(), 1.0);
}

} // namespace t_score_editor_test
