// Relayout after edits against a full pagination: whatever the incremental
// routes leave must equal what LayoutPages makes of the edited song.

#include "PageViewRig.h"

#include "LineDump.h"
#include "engraving/TLineVoices.h"
#include "scorelayout/TPageLineList.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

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
            out << " line " << j << " first " << line.FirstBar << " at " << line.Left << "," << line.Top << "-"
                << line.Bottom << " right " << line.Right << " ticks " << line.StartTick << "-" << line.EndTick
                << "\n"
                << DumpLine(view.Engine(), line);
            // Where the staves stand, and what the bars show beyond their widths.
            for (const auto &staff : line.Staves)
                out << "  staff " << staff->StaffTop << "-" << staff->StaffBottom << " lines " << staff->FirstLine
                    << "," << staff->SecondStaff << "\n";
            for (int b = 0; line.BarInfos && b < line.BarInfos->Count(); ++b) {
                const TBarInfoObject &bar = *line.BarInfos->Items(b);
                out << "  number offset " << bar.EngineValue << " rect " << bar.BarRect.Top << "-"
                    << bar.BarRect.Bottom << "\n";
            }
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
        int32_t Bars = 60;
    };
    // Many pages: bars flowing on past the pages after the edit lay out the
    // pages from the edit's on, those before it kept.
    const TCase cases[] = {
        {"free division", true, 0, false},
        {"free division, a page break", true, 23, false},
        {"four bars a line", false, 0, false},
        {"the line of the bar", true, 17, true},
        {"many pages", true, 0, false, 400},
        {"many pages, a page break", true, 230, false, 400},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const int32_t Bars = c.Bars;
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

namespace {

// Moves one staff of a line info down or up, as a line's spacing drag does.
void ShiftStaffOfLine(TScoreData &layout, std::mt19937 &random)
{
    const int lines = layout.LineList->Count();
    ASSERT_GT(lines, 0);
    TLineInfoObject &info = *layout.LineList->Items(std::uniform_int_distribution<int>(0, lines - 1)(random));
    ASSERT_GT(info.Singles->Count(), 0);
    TSingleLineInfoObject &single = *info.Singles->Items(0);
    single.yFirst = std::max(0, single.yFirst + std::uniform_int_distribution<int32_t>(-60, 400)(random));
}

struct TSpacingCase {
    const char *Name;
    int32_t PageBreakBar; // 0: none
    bool TrackTitles;     // first lines of pages indented otherwise
};

} // namespace

TEST(PageRelayout, SpacingChangesRepaginatedEqualAFullPagination)
{
    const TSpacingCase cases[] = {
        {"plain", 0, false},
        {"a page break", 150, false},
        {"titles indent the pages' first lines", 0, true},
    };
    for (const TSpacingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        constexpr int32_t Bars = 640;
        TPageViewRig rig(Bars, 2);
        if (c.PageBreakBar)
            rig.Build.GlobalSymbol(rig.Build.BarTick(c.PageBreakBar), 242);
        TScoreEditor &view = rig.Bind([&](TScoreData &d) {
            d.PrintSection->FreeLDiv = true;
            if (c.TrackTitles) {
                TPrintTrackObject &track = *d.PrintSection->PrintTrackList->Items(0);
                track.TrackTitle = "Violin";
                track.ShortTitle = "V.";
                d.PrintSection->TFirstPage = true;
                d.PrintSection->TNextPage = true;
            }
        });
        ASSERT_GT(view.PageCount(), 2);
        std::mt19937 random(11u + unsigned(c.PageBreakBar));
        int moved = 0;
        for (int e = 0; e < 12; ++e) {
            const int shown = std::uniform_int_distribution<int>(0, view.PageCount() - 1)(random);
            view.ShowPage(shown, true);
            ShiftStaffOfLine(*rig.Layout, random);
            moved += view.RepaginateKeepPage() ? 1 : 0;
            EXPECT_EQ(view.CurrentPageNumber(), std::min(shown, view.PageCount() - 1) + 1);
            const std::string fast = DumpPages(view);
            view.RelayoutKeepPage();
            EXPECT_EQ(fast, DumpPages(view)) << "change " << e;
            if (::testing::Test::HasFailure())
                return;
        }
        // Without titles and breaks in the way the lines are only moved.
        if (!c.TrackTitles && !c.PageBreakBar)
            EXPECT_EQ(moved, 12);
        else
            EXPECT_GT(moved, 0);
    }
}

TEST(PageRelayout, BarOptionsOfOneBarLaidOutAgainEqualAFullPagination)
{
    // A restart of the numbering and the space after a bar, set on random
    // bars of a layout: the bar's line again and the numbers renewed give
    // what laying out every page gives.
    constexpr int32_t Bars = 120;
    TPageViewRig rig(Bars, 1);
    TScoreEditor &view = rig.Bind([](TScoreData &d) { d.PrintSection->FreeLDiv = true; });
    std::mt19937 random(5u);
    for (int e = 0; e < 15; ++e) {
        const int32_t bar = std::uniform_int_distribution<int32_t>(1, Bars)(random);
        view.ShowPage(std::uniform_int_distribution<int>(0, view.PageCount() - 1)(random), true);
        TGraficCollection &symbols = *rig.Layout->GlobalGraficList;
        int32_t unused = 0;
        TGraficCharCounter *option = symbols.FindCode138InRange(rig.Build.BarTick(bar), rig.Build.Quarter() * 4, unused);
        if (!option) {
            const int index = InsertGraficSortedByTick(
                symbols, TGraficCharCounter::Create(rig.Build.BarTick(bar), 0, 0, TGraficCharCounter::BarOptionsCode,
                                                    0, 0, 0));
            option = symbols.Items(index);
        }
        option->SetRestartBarNumber(true, true);
        option->SetStartBarNumber(std::uniform_int_distribution<int32_t>(-5, 300)(random));
        option->SetSpaceAfterBar(e % 2 == 0);
        option->SetBarSpace(std::uniform_int_distribution<int32_t>(0, 400)(random));
        view.RedrawBars(bar, bar);
        view.RenumberBars();
        const std::string fast = DumpPages(view);
        view.RelayoutAll();
        ASSERT_EQ(fast, DumpPages(view)) << "option " << e << " bar " << bar;
    }
}

namespace {

constexpr uint8_t AddedVelocity = 77;
constexpr uint8_t NoteOnStatus = 0x90, NoteOffStatus = 0x80;

struct TAddedNote {
    int32_t Tick;
    int32_t Length;
    uint8_t Key;
};

// Short notes into bars, as AddNotes makes them, kept to be taken out
// again; their velocity tells them from the song's own notes.  A few
// crowded bars in a row need a line more or less to the song's end.
std::vector<TAddedNote> AddRemovableNotes(TPageViewRig &rig, std::mt19937 &random, int32_t first, int32_t last,
                                          int fewest)
{
    constexpr int Most = 16;
    const int32_t sixteenth = rig.Build.Quarter() / 4;
    std::vector<TAddedNote> added;
    for (int32_t bar = first; bar <= last; ++bar) {
        const int count = std::uniform_int_distribution<int>(fewest, Most)(random);
        for (int i = 0; i < count; ++i) {
            const TAddedNote note{rig.Build.BarTick(bar) + i * sixteenth, sixteenth / 2,
                                  uint8_t(std::uniform_int_distribution<int>(48, 84)(random))};
            rig.Build.Note(note.Tick, note.Length, note.Key, AddedVelocity);
            added.push_back(note);
        }
    }
    return added;
}

// The notes taken out again, as an undo of the edit leaves the song.
void RemoveNotes(TPageViewRig &rig, int trackNr, const std::vector<TAddedNote> &notes)
{
    // One part holds the whole song.
    TPart *part = rig.Build.Song().Track(trackNr)->PartAtBar(1);
    ASSERT_NE(part, nullptr);
    for (const TAddedNote &n : notes) {
        part->Notes->DeleteMsgsAtTick(n.Tick - part->PartStart, NoteOnStatus, n.Key, AddedVelocity);
        part->Notes->DeleteMsgsAtTick(n.Tick + n.Length - part->PartStart, NoteOffStatus, n.Key, 0);
    }
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first entry where two records part, with its place; empty when equal.
std::string FirstDifference(const std::vector<std::string> &a, const std::vector<std::string> &b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string left = i < a.size() ? a[i] : "(end)", right = i < b.size() ? b[i] : "(end)";
        if (left != right)
            return "entry " + std::to_string(i) + ": " + left + " | " + right;
    }
    return {};
}

struct TReflowCase {
    const char *Name;
    std::vector<int32_t> PageBreakBars;
    bool Slurs;        // slurs over one to six bars, many across line ends
    bool TrackTitles;  // first lines of pages narrower than the others
    bool LineEntries;  // some line-info entries move their lines' ends
};

void ChangeLayout(const TReflowCase &c, TScoreData &d)
{
    d.PrintSection->FreeLDiv = true;
    if (c.TrackTitles) {
        TPrintTrackObject &track = *d.PrintSection->PrintTrackList->Items(0);
        track.TrackTitle = "Violin";
        track.ShortTitle = "V.";
        d.PrintSection->TFirstPage = true;
        d.PrintSection->TNextPage = true;
    }
}

// Every seventh line a little narrower by its own entry, every fifth with
// its first staff lower.
void ChangeSomeLineEntries(TScoreEditor &view, TScoreData &d)
{
    constexpr int32_t Narrower = 180, Lower = 120;
    for (int i = 0; i < d.LineList->Count(); ++i) {
        TLineInfoObject &info = *d.LineList->Items(i);
        if (i % 7 == 0)
            info.xRight = -Narrower;
        if (i % 5 == 0 && info.Singles->Count() > 0)
            info.Singles->Items(0)->yFirst += Lower;
    }
    view.RelayoutAll();
}

} // namespace

TEST(PageRelayout, ReflowsTakeOverTheLinesPastTheEditAndEqualAFullPagination)
{
    // An edit widening a bar pushes bars on into the following lines, its
    // undo pulls them back: the lines after the edit are taken over where
    // they start at the same bar again, and a view that went on editing
    // so must still show what a view laying out every page shows.
    const TReflowCase cases[] = {
        {"plain", {}, false, false, false},
        {"page breaks", {90, 170, 171}, false, false, false},
        {"slurs across lines", {}, true, false, false},
        {"titles indent the pages' first lines", {}, false, true, false},
        {"line entries of their own", {}, false, false, true},
    };
    constexpr int32_t Bars = 640;
    constexpr int Tracks = 2;
    constexpr int EditedTrack = Tracks + 1;
    constexpr int32_t CrowdedFirst = 10, CrowdedLast = 17;
    for (const TReflowCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageViewRig rig(Bars, Tracks);
        std::mt19937 random(31u + unsigned(c.PageBreakBars.size()));
        // Bars of many widths: few to a line, and lines breaking unevenly.
        const int32_t sixteenth = rig.Build.Quarter() / 4;
        for (int32_t bar = 1; bar <= Bars; ++bar)
            for (int i = std::uniform_int_distribution<int>(0, 12)(random); i > 0; --i)
                rig.Build.Note(rig.Build.BarTick(bar) + i * sixteenth, sixteenth, uint8_t(50 + i));
        if (c.Slurs)
            for (int32_t bar = 1; bar + 6 <= Bars; bar += std::uniform_int_distribution<int32_t>(2, 5)(random)) {
                const int32_t span = std::uniform_int_distribution<int32_t>(1, 6)(random);
                rig.Build.Note(rig.Build.BarTick(bar) + rig.Build.Quarter() / 2, rig.Build.Quarter() / 2, 72)
                    .Slur(span * 4 * rig.Build.Quarter(), 72);
            }
        for (const int32_t bar : c.PageBreakBars)
            rig.Build.GlobalSymbol(rig.Build.BarTick(bar), 242);
        TScoreEditor &view = rig.Bind([&](TScoreData &d) { ChangeLayout(c, d); });
        // The view to compare with lays out every page after each step.
        std::unique_ptr<TScoreData> fullLayout = rig.Build.Layout(rig.Store);
        ChangeLayout(c, *fullLayout);
        TScoreEditor full(rig.Canvas, rig.Setup);
        full.SetLayout(&rig.Build.Song(), fullLayout.get(), 0);
        if (c.LineEntries) {
            ChangeSomeLineEntries(view, *rig.Layout);
            ChangeSomeLineEntries(full, *fullLayout);
        }
        ASSERT_GT(view.PageCount(), 3);
        auto same = [&](const char *step, int e, int32_t bar) {
            const int shown = view.CurrentPageNumber() - 1;
            full.RelayoutAll();
            full.ShowPage(shown, true);
            const std::string fast = DumpPages(view), whole = DumpPages(full);
            EXPECT_EQ(FirstDifference(Lines(fast), Lines(whole)), "") << step << " " << e << " bar " << bar;
            // What the page shows too: drawing hands slurs on to the lines.
            TRecordingCanvas fastPage(skPrinter), wholePage(skPrinter);
            view.DrawPage(fastPage, shown);
            full.DrawPage(wholePage, shown);
            EXPECT_EQ(FirstDifference(fastPage.Log(), wholePage.Log()), "")
                << step << " " << e << " bar " << bar << " page " << shown;
            return fast == whole && fastPage.Log() == wholePage.Log();
        };
        for (int e = 0; e < 24; ++e) {
            // The first edit crowds bars of the first page: every line after
            // them moves on, many to or from the top of a page.
            const int32_t bar = e == 0 ? CrowdedFirst : std::uniform_int_distribution<int32_t>(1, Bars)(random);
            const int32_t last =
                e == 0 ? CrowdedLast : std::min(Bars, bar + std::uniform_int_distribution<int32_t>(0, 5)(random));
            view.ShowPage(std::uniform_int_distribution<int>(0, view.PageCount() - 1)(random), true);
            // Every other edit crowds its bars full.
            const std::vector<TAddedNote> added = AddRemovableNotes(rig, random, bar, last, e % 2 == 0 ? 16 : 4);
            view.RedrawBars(bar, last);
            if (!same("edit", e, bar))
                break;
            if (e % 3 == 2)
                continue; // a later edit builds on this one
            RemoveNotes(rig, EditedTrack, added);
            view.RedrawBars(bar, last);
            if (!same("undo", e, bar))
                break;
        }
        if (!c.LineEntries) {
            EXPECT_GT(view.LinesTakenOver(), 0);
        }
    }
}

} // namespace page_relayout_test
