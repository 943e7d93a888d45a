// Relayout after edits against a full pagination: whatever the incremental
// routes leave must equal what LayoutPages makes of the edited song.

#include "PageViewRig.h"

#include "LineDump.h"
#include "engraving/TLineVoices.h"
#include "scorelayout/TPageLineList.h"
#include "scorelayout/TPageList.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace page_relayout_test {

namespace {

std::string DumpPages(TScoreEditor &view)
{
    std::ostringstream out;
    const TScoreData &d = *view.ScoreData();
    for (int p = 0; p < d.PageList->Count(); ++p) {
        const TPageObject &page = *d.PageList->Items(p);
        out << "page " << p << " bars " << page.FirstBar << "-" << page.LastBar << " ticks " << page.StartTick << "-"
            << page.EndTick << "\n";
        for (int j = 0; page.HasLines() && j < page.Lines->Count(); ++j) {
            const TPageLineObject &line = *page.Lines->Items(j);
            out << " line " << j << " first " << line.FirstBar << " at " << line.Left << "," << line.Top << " ticks "
                << line.StartTick << "-" << line.EndTick << "\n"
                << DumpLine(view.Engine(), line);
        }
    }
    return out.str();
}

// Notes of a short value into a bar widen it; some edits fill a bar so much
// that bars flow into the next line.
void AddNotes(TPageViewRig &rig, std::mt19937 &random, int32_t bar)
{
    const int32_t sixteenth = rig.Build.Quarter() / 4;
    const int count = std::uniform_int_distribution<int>(1, 16)(random);
    for (int i = 0; i < count; ++i)
        rig.Build.Note(rig.Build.BarTick(bar) + i * sixteenth, sixteenth / 2,
                       uint8_t(std::uniform_int_distribution<int>(48, 84)(random)));
}

struct TEditRun {
    int Edits = 0;
    int Full = 0;
};

TEditRun EditAndCompare(TPageViewRig &rig, int32_t bars, unsigned seed, bool wholeLine)
{
    TEditRun run;
    std::mt19937 random(seed);
    TScoreEditor &view = *rig.View;
    for (int e = 0; e < 25; ++e) {
        const int32_t bar = std::uniform_int_distribution<int32_t>(1, bars)(random);
        const int shown = std::uniform_int_distribution<int>(0, view.PageCount() - 1)(random);
        view.ShowPage(shown, true);
        AddNotes(rig, random, bar);
        bool full = false;
        if (wholeLine) {
            TPageLineObject *line = nullptr;
            for (const auto &page : *rig.Layout->PageList)
                if (page->HasLines() && page->FindLineOfLayoutBar(bar))
                    line = page->FindLineOfLayoutBar(bar);
            full = view.RelayoutLine(line, false);
        } else {
            full = view.RedrawBars(bar, bar);
        }
        ++run.Edits;
        run.Full += full ? 1 : 0;
        EXPECT_EQ(view.CurrentPageNumber(), std::min(shown, view.PageCount() - 1) + 1);
        const std::string incremental = DumpPages(view);
        view.RelayoutAll();
        EXPECT_EQ(incremental, DumpPages(view)) << "edit " << e << " bar " << bar;
        if (::testing::Test::HasFailure())
            break;
    }
    return run;
}

} // namespace

TEST(PageRelayout, EditedBarsLaidOutAgainEqualAFullPagination)
{
    struct TCase {
        const char *Name;
        bool FreeDivision;
        int32_t PageBreakBar; // 0: none
        bool WholeLine;
    };
    const TCase cases[] = {
        {"free division", true, 0, false},
        {"free division, a page break", true, 23, false},
        {"four bars a line", false, 0, false},
        {"the line of the bar", true, 17, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        constexpr int32_t Bars = 60;
        TPageViewRig rig(Bars, 2);
        if (c.PageBreakBar)
            rig.Build.GlobalSymbol(rig.Build.BarTick(c.PageBreakBar), 242);
        rig.Bind([&](TScoreData &d) {
            d.PrintSection->FreeLDiv = c.FreeDivision;
            d.PrintSection->BarsPLine = 4;
        });
        const TEditRun run = EditAndCompare(rig, Bars, 7u + unsigned(c.PageBreakBar), c.WholeLine);
        // Most edits stay within their lines.
        EXPECT_LT(run.Full, run.Edits);
    }
}

TEST(PageRelayout, AFullPaginationLetsTheNotesOfTheLinesItFreedGo)
{
    // Each pagination makes new lines; the engine kept what it had measured
    // of every line it had ever seen: a song's notes more at every relayout.
    TPageViewRig rig(240, 2);
    TScoreEditor &view = rig.Bind();
    ASSERT_GT(view.PageCount(), 1);
    const TLineVoices *voices = view.Engine().LineVoices(*rig.Page(1).Lines->First());
    ASSERT_NE(voices, nullptr);
    ASSERT_FALSE(voices->Staves.empty());
    const TBarNoteObject &bar = *voices->Staves.front().Voices.front().Notes.Items(0);
    ASSERT_GT(bar.Count(), 0);
    const TEventRef<TNoteItem> note(bar.Items(0));
    ASSERT_TRUE(note.Alive());
    view.RelayoutAll();
    EXPECT_FALSE(note.Alive());
}

TEST(PageRelayout, RepaginationMovesLinesByHeightAlone)
{
    TPageViewRig rig(400, 2);
    TScoreEditor &view = rig.Bind();
    const int pages = view.PageCount();
    const std::string before = DumpPages(view);
    // Nothing changed: the lines land where they were.
    EXPECT_EQ(view.RepaginateLines(), pages);
    EXPECT_EQ(DumpPages(view), before);
    // A taller last header moves lines onto later pages, bars unchanged.
    rig.Layout->TM += 2000;
    const int more = view.RepaginateLines();
    EXPECT_GT(more, pages);
    int32_t next = 1;
    const TScoreData &d = *rig.Layout;
    for (int p = 0; p < d.PageList->Count(); ++p) {
        const TPageObject &page = *d.PageList->Items(p);
        for (int j = 0; page.HasLines() && j < page.Lines->Count(); ++j) {
            const TPageLineObject &line = *page.Lines->Items(j);
            EXPECT_EQ(line.FirstBar, next);
            if (j == 0)
                EXPECT_EQ(line.Top, d.TM + (p == 0 ? d.PrintSection->FirstHH : d.PrintSection->NextHH));
            else
                EXPECT_LE(line.Top + view.SystemHeight(), d.PHeight - d.BM - d.PrintSection->FoodHigh);
            next += line.BarCount();
        }
    }
    EXPECT_EQ(next, 401);
}

} // namespace page_relayout_test
