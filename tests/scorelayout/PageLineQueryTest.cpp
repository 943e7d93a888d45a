/*
 * Checks the lookups that lead from a bar number, tick or x position to a bar, a staff or a drawn
 * note, first on a single line, then on a page's list of lines, then across the pages of a score.
 * The helpers build lines with bars of 384 ticks, so expected bars follow from plain multiples of
 * that length. The later tests share a fixture of two pages and check what passes from one line to
 * the next: the last bar, open slurs, staff state and the vertical gap. Several of them set the
 * score's current page first, because the previous line is looked up relative to it.
 */
#include "PageLineFixture.h"

#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPageLineList.h"
#include "scorelayout/TScoreData.h"

#include <gtest/gtest.h>

namespace page_line_query_test {

using namespace pagelinetest;

namespace {

// Builds a line whose tick range fits its bars, since lookups by tick need both to agree. The
// print tracks are only referred to, so the list must outlive the line.
std::unique_ptr<TPageLineObject> LineOf(TPrintTrackList &tracks, int32_t firstSongBar, int bars, int32_t startTick)
{
    auto line = std::make_unique<TPageLineObject>(firstSongBar, 0, Bars(bars, firstSongBar, startTick), &tracks,
                                                  nullptr, 0, 0, 900, 1.0);
    line->StartTick = startTick;
    // The end tick is inclusive: two bars from 768 end at 1535, and 1536 already lies outside.
    line->EndTick = startTick + 384 * bars - 1;
    return line;
}

// A bar of drawn notes in voice v of the staff over [start, start + 384).
TBarNoteObject &AddBar(TPageLineTrackObject &staff, int voice, int32_t start)
{
    // The end tick is passed ahead of the start: a start of 384 gives 768 and then 384.
    return *staff.Voice(voice).BarNotes.AddNew<TBarNoteObject>(nullptr, 1, start + 384, 0, start);
}

// Sets only the tick, the event and the note flag. The item's own key fields stay as constructed,
// so a match by pitch has to come from the event.
TNoteItem &AddNote(TBarNoteObject &bar, int32_t tick, TMidiMsg *event)
{
    auto *item = bar.AddNew<TNoteItem>();
    item->Tick = tick;
    item->SetEvent(event);
    item->Flags = nfNote;
    return *item;
}

} // namespace

TEST(PageLineQuery, FindBarTrackFallsBackToTheFirstStaff)
{
    auto tracks = Tracks({{2, 0, 100, 0, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}});
    auto line = LineOf(*tracks, 5, 3, 0);
    // The line holds bars 5 to 7. Staff indexes 5 and -1 lie outside the two staves and give staff
    // 0. Bar 8 is not found, yet the staff is still set, to the one asked for.
    struct TCase {
        int32_t songBar;
        int staffIndex;
        bool found;
        int staff;
    } cases[] = {{6, 1, true, 1}, {6, 5, true, 0}, {6, -1, true, 0}, {5, 0, true, 0}, {8, 1, false, 1}};
    for (const auto &c : cases) {
        // Both pointers start as null in each case, so a result left by an earlier case cannot
        // pass for a new one.
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        EXPECT_EQ(line->FindBarTrack(c.songBar, c.staffIndex, bar, staff), c.found) << c.songBar;
        EXPECT_EQ(staff, line->Staves[c.staff]) << c.songBar << " " << c.staffIndex;
        EXPECT_EQ(bar ? bar->BarNumber : -1, c.found ? c.songBar : -1);
    }
}

TEST(PageLineQuery, LinesOfAPageByTickAndBar)
{
    auto tracks = ThreeTracks();
    TPageLineList lines;
    // Bars 1 and 2 cover ticks 0 to 767, bars 3 and 4 cover 768 to 1535.
    lines.Add(LineOf(*tracks, 1, 2, 0));
    lines.Add(LineOf(*tracks, 3, 2, 768));

    TPageLineObject *line = nullptr;
    TBarInfoObject *bar = nullptr;
    TPageLineTrackObject *staff = nullptr;
    // Bar 4 starts at 768 + 384 = 1152, so tick 1200 falls into it. The staff handed back is the
    // line's first, as a tick names none.
    ASSERT_TRUE(lines.FindLineAtTick(1200, line, bar, staff));
    EXPECT_EQ(line, lines[1]);
    EXPECT_EQ(bar->BarNumber, 4);
    EXPECT_EQ(staff, lines[1]->Staves.First());
    // One tick past the last line's end; the failed search also clears the line pointer set by the
    // call before.
    EXPECT_FALSE(lines.FindLineAtTick(1536, line, bar, staff));
    EXPECT_EQ(line, nullptr);

    ASSERT_TRUE(lines.FindBarTrack(3, 2, bar, staff, line));
    EXPECT_EQ(line, lines[1]);
    EXPECT_EQ(staff, lines[1]->Staves[2]);
    EXPECT_FALSE(lines.FindBarTrack(9, 0, bar, staff, line));

    // The line's own lookup by tick: bar by [start, start + length).
    lines[0]->FindBarInfoAtTick(384, bar, staff);
    EXPECT_EQ(bar->BarNumber, 2);
    lines[0]->FindBarInfoAtTick(768, bar, staff);
    // Tick 768 belongs to the next line, and a line looks only through its own bars. It sets the
    // bar to null on a miss, whereas the score's lookup of the same name leaves it alone.
    EXPECT_EQ(bar, nullptr);
}

TEST(PageLineQuery, AllStavesSingleLine)
{
    // A line without staves counts as single-line. One visible staff of type 0 or 1 is enough to
    // make the answer false, while a hidden one is passed over: {12, 0} holds once the last staff
    // is hidden.
    struct TCase {
        std::vector<uint8_t> types;
        bool hideLast;
        bool single;
    } cases[] = {
        {{}, false, true},
        {{8, 12}, false, true},
        {{8, 0}, false, false},
        {{12, 0}, true, true},
        {{1}, false, false},
    };
    for (const auto &c : cases) {
        std::vector<TTrackSpacing> spacings;
        for (uint8_t t : c.types)
            spacings.push_back({2, t, 100, 0, 150, 60, 40});
        auto tracks = Tracks(spacings);
        TPageLineObject line(1, 0, nullptr, tracks.get(), nullptr, 0, 0, 900, 1.0);
        // The case without staves must keep hideLast false, as there would be no last staff to
        // hide.
        if (c.hideLast)
            line.Staves.Last()->Visible = false;
        EXPECT_EQ(line.AllStavesSingleLine(), c.single) << c.types.size();
    }
}

TEST(PageLineQuery, XToTickNeedsABarUnderX)
{
    // This constructor leaves the line without bars, so the first call checks that a missing bar
    // list gives 0.
    TPageLineObject line(1, 100, 0, 500);
    EXPECT_EQ(line.XToTick(150, 0, 1.0), 0);
    line.BarInfos = Bars(1);
    // The bar spans x 100 up to but not including 500: 99 lies left of it, and 500 is already
    // outside.
    line.BarInfos->First()->BarRect = {100, 0, 500, 500};
    EXPECT_EQ(line.XToTick(99, 0, 1.0), 0);
    EXPECT_EQ(line.XToTick(500, 0, 1.0), 0);
}

TEST(PageLineQuery, FindDrawnObjectMatchesTickStatusAndKey)
{
    // Two staves show track 2 (an upper and a lower part); track 3 has one.
    auto tracks = Tracks({{2, 0, 100, 0, 150, 60, 40}, {2, 0, 100, 0, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}});
    TPageLineObject line(1, 0, Bars(2), tracks.get(), nullptr, 0, 0, 900, 1.0);
    // The items' events are pooled, as a part's messages are.
    auto c4 = MakePooled<TMidiMsg>(0x90, 60, 100), e4 = MakePooled<TMidiMsg>(0x90, 64, 100);
    TMidiMsg off(0x80, 60, 0);
    TBarNoteObject &upper = AddBar(*line.Staves[0], 2, 384);
    // Both staves get the same event at the same tick, in different voices, so only the item's
    // address tells which staff the search ended on.
    TNoteItem &inUpper = AddNote(upper, 400, c4.get());
    AddNote(upper, 420, e4.get());
    TBarNoteObject &lower = AddBar(*line.Staves[1], 1, 384);
    TNoteItem &inLower = AddNote(lower, 400, c4.get());
    AddBar(*line.Staves[2], 1, 384);

    TPrintTrackObject *pt = nullptr;
    // The later staff of the track replaces the earlier find.
    EXPECT_EQ(line.FindDrawnObject(2, -1, *c4, 390, 400, pt), &inLower);
    EXPECT_EQ(pt, tracks->Items(1));
    EXPECT_EQ(line.FindDrawnObject(2, 0, *c4, 390, 400, pt), &inUpper);
    EXPECT_EQ(pt, tracks->Items(0));
    // The status byte counts, the velocity does not.
    TMidiMsg softC4(0x90, 60, 10);
    EXPECT_EQ(line.FindDrawnObject(2, 0, softC4, 390, 400, pt), &inUpper);
    EXPECT_EQ(line.FindDrawnObject(2, 0, off, 390, 400, pt), nullptr);
    // The tick chooses the bar, the note tick the item.
    EXPECT_EQ(line.FindDrawnObject(2, 0, *c4, 100, 400, pt), nullptr);
    // Tick 420 does hold a note in this bar, but its key is 64, not 60.
    EXPECT_EQ(line.FindDrawnObject(2, 0, *c4, 390, 420, pt), nullptr);
    // A staff index whose staff shows another track finds nothing.
    EXPECT_EQ(line.FindDrawnObject(2, 2, *c4, 390, 400, pt), nullptr);
}

// The views keep the bars they drew apart from the staves: the search goes
// through what they hand in, and finds nothing of the staves' own then.
TEST(PageLineQuery, FindDrawnObjectSearchesTheBarsTheViewDrew)
{
    auto tracks = Tracks({{2, 0, 100, 0, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}});
    TPageLineObject line(1, 0, Bars(2), tracks.get(), nullptr, 0, 0, 900, 1.0);
    auto c4 = MakePooled<TMidiMsg>(0x90, 60, 100);
    // Same tick and event as the note in the view's bars below, so the result shows which set of
    // bars was searched.
    TNoteItem &own = AddNote(AddBar(*line.Staves[0], 2, 384), 400, c4.get());
    // What a view drew: voice 2 of the first staff.
    TPageLineTrackObject drawnStaff;
    TBarNoteObject &drawnBar = AddBar(drawnStaff, 2, 384);
    TNoteItem &drawn = AddNote(drawnBar, 400, c4.get());
    // Entries start as null, meaning no bars for that voice. Voices count from 1 and slots from 0,
    // so voice 2 goes into slot 1. The slots point into drawnStaff, which has to outlive them.
    TStaffVoiceBars drawnVoices{};
    drawnVoices[1] = &drawnStaff.Voice(2).BarNotes;
    int asked = 0;
    const TDrawnVoicesOf view = [&](const TPageLineObject &l, const TPageLineTrackObject &s) {
        EXPECT_EQ(&l, &line);
        ++asked;
        return &s == line.Staves[0] ? drawnVoices : TStaffVoiceBars{};
    };
    TPrintTrackObject *pt = nullptr;
    EXPECT_EQ(line.FindDrawnObject(2, -1, *c4, 390, 400, pt, view), &drawn);
    EXPECT_EQ(pt, tracks->Items(0));
    // Checked before the last search below, which uses the view again and may raise the count.
    EXPECT_EQ(asked, 1) << "only the staves of the track are asked for";
    EXPECT_EQ(line.FindDrawnObject(2, -1, *c4, 390, 400, pt), &own) << "without a view, the staff's own";
    EXPECT_EQ(line.FindDrawnObject(3, -1, *c4, 390, 400, pt, view), nullptr);
}

// ---- The layout's operations on lines

namespace {

// Three lines on two pages: bars 1 to 4 (ticks 0 to 1535) on the first, bars 5 and 6 (1536 to
// 2303) on the second. The tracks are declared before the score so that they are destroyed after
// the lines that refer to them.
struct TTwoPages {
    std::unique_ptr<TPrintTrackList> tracks = ThreeTracks();
    TScoreData score;
    TPageObject *first = nullptr;
    TPageObject *second = nullptr;

    TTwoPages()
    {
        first = score.PageList->AddNew<TPageObject>(1, 4, 0, 0, 0, 1535);
        second = score.PageList->AddNew<TPageObject>(5, 6, 0, 0, 1536, 2303);
        first->AddLine(LineOf(*tracks, 1, 2, 0));
        first->AddLine(LineOf(*tracks, 3, 2, 768));
        second->AddLine(LineOf(*tracks, 5, 2, 1536));
    }
    TPageLineObject *Line(TPageObject *page, int i) { return page->Lines->Items(i); }
};

} // namespace

TEST(ScoreDataLines, PreviousLineLastBar)
{
    TTwoPages s;
    auto pending = LineOf(*s.tracks, 7, 1, 2304);
    // No current page: nothing.
    EXPECT_EQ(s.score.PreviousLineLastBar(s.Line(s.first, 1)), nullptr);

    // Page pointer and index are set as a pair, so that both name the same page.
    s.score.CurrentPage = s.first;
    s.score.CurrentPageIndex = 0;
    EXPECT_EQ(s.score.PreviousLineLastBar(s.Line(s.first, 1))->BarNumber, 2);
    EXPECT_EQ(s.score.PreviousLineLastBar(s.Line(s.first, 0)), nullptr);
    // A line not yet on the current page follows its last line.
    EXPECT_EQ(s.score.PreviousLineLastBar(pending.get())->BarNumber, 4);

    s.score.CurrentPage = s.second;
    s.score.CurrentPageIndex = 1;
    // The first line of a page looks back to the last line of the page before, here the one with
    // bars 3 and 4.
    EXPECT_EQ(s.score.PreviousLineLastBar(s.Line(s.second, 0))->BarNumber, 4);
    // With that line emptied the answer is null; the search does not go further back to bar 2.
    s.Line(s.first, 1)->BarInfos->FreeItems();
    EXPECT_EQ(s.score.PreviousLineLastBar(s.Line(s.second, 0)), nullptr);
}

TEST(ScoreDataLines, CarryOpenSlursHandsThemToTheSameStaff)
{
    TTwoPages s;
    TPageLineObject *from = s.Line(s.first, 1);
    TPageLineObject *to = s.Line(s.second, 0);
    // The slur starts in the line of ticks 768 to 1535 and ends at 1600, on the next page.
    auto slur = std::make_unique<TRuntimeBogen>();
    slur->StartTick = 1000;
    slur->TickEnd = 1600;
    from->Staves[2]->SlursOpen.Add(std::move(slur));
    // The next line hides the middle staff: the slur still reaches track 4.
    to->Staves.DeleteAndFree(1);

    s.score.CarryOpenSlurs(s.second, to);
    // The staff was at index 2 and is now at index 1, so staves must be paired by track and not by
    // position.
    ASSERT_EQ(to->Staves[1]->SlursCarriedIn.Count(), 1);
    EXPECT_EQ(to->Staves[1]->SlursCarriedIn.First()->StartTick, 1000);
    EXPECT_EQ(to->Staves[1]->SlursCarriedIn.First()->TickEnd, 1600);
    EXPECT_TRUE(to->Staves[0]->SlursCarriedIn.Empty());
    // The slur is moved, not copied, so carrying again would not add it twice.
    EXPECT_TRUE(from->Staves[2]->SlursOpen.Empty());

    // A page of another layout or a line not on the page: nothing.
    TPageObject stranger;
    // This slur is the witness: it would leave its list if one of the three calls below carried
    // anything.
    from->Staves[0]->SlursOpen.AddNew<TRuntimeBogen>();
    s.score.CarryOpenSlurs(&stranger, to);
    s.score.CarryOpenSlurs(s.first, to);
    s.score.CarryOpenSlurs(s.first, s.Line(s.first, 0));
    EXPECT_EQ(from->Staves[0]->SlursOpen.Count(), 1);
    EXPECT_TRUE(to->Staves[0]->SlursCarriedIn.Empty());
}

TEST(ScoreDataLines, CopyStaffStateFromTheSameStaffOfThePreviousLine)
{
    TTwoPages s;
    s.score.CurrentPage = s.first;
    s.score.CurrentPageIndex = 0;
    s.Line(s.first, 0)->Staves[1]->State = 7;
    s.Line(s.first, 0)->Staves[2]->State = 9;
    TPageLineObject *line = s.Line(s.first, 1);
    // Staff 1 of this line now shows what staff 2 shows in the line before, so the state must be
    // 9; pairing by index would give 7.
    line->Staves.DeleteAndFree(1);
    s.score.CopyStaffStateFromPreviousLine(line, *line->Staves[1]);
    EXPECT_EQ(line->Staves[1]->State, 9);
    // The first line of the first page has none before it.
    s.score.CopyStaffStateFromPreviousLine(s.Line(s.first, 0), *s.Line(s.first, 0)->Staves[1]);
    EXPECT_EQ(s.Line(s.first, 0)->Staves[1]->State, 7);
}

TEST(ScoreDataLines, ApplyLineInfosToPageRestacksWithTheLineGap)
{
    TTwoPages s;
    s.score.PrintSection = std::make_unique<TPrintSectionData>();
    // A list separate from the fixture's, so deleting tracks from it below leaves the staves' own
    // tracks alive.
    s.score.PrintSection->PrintTrackList = ThreeTracks();
    s.score.PrintSection->yToNextSys = 101;
    s.score.ApplyLineInfosToPage(2.0); // no current page: nothing
    EXPECT_EQ(s.score.LineList->Count(), 0);

    s.score.CurrentPage = s.second;
    s.score.CurrentPageIndex = 1;
    s.score.ApplyLineInfosToPage(2.0);
    // Line infos up to the page's line (global number 2) were made.
    EXPECT_EQ(s.score.LineList->Count(), 3);
    TPageLineObject *line = s.Line(s.second, 0);
    // The gap is scaled by the zoom, 101 x 2.0 = 202, and added below the last staff.
    EXPECT_EQ(line->Bottom, 202 + line->Staves.Last()->StaffBottom);

    // Leaves one track in the section; the line gap is then dropped and the line ends at its last
    // staff's bottom.
    s.score.PrintSection->PrintTrackList->DeleteAndFree(0);
    s.score.PrintSection->PrintTrackList->DeleteAndFree(0);
    s.score.ApplyLineInfosToPage(2.0);
    EXPECT_EQ(line->Bottom, line->Staves.Last()->StaffBottom);
}

TEST(ScoreDataLines, FindBarAndDrawnObjectByTick)
{
    TTwoPages s;
    TBarInfoObject *bar = s.Line(s.first, 0)->BarInfos->First();
    TBarInfoObject *kept = bar;
    // No current page is set, so the lookup has to go through the pages itself. Tick 900 lies in
    // bar 3, which covers 768 to 1151.
    s.score.FindBarInfoAtTick(900, bar);
    EXPECT_EQ(bar->BarNumber, 3);
    // A tick on no page leaves the bar as it was.
    bar = kept;
    s.score.FindBarInfoAtTick(5000, bar);
    EXPECT_EQ(bar, kept);

    auto c4 = MakePooled<TMidiMsg>(0x90, 60, 100);
    TPageLineTrackObject &staff = *s.Line(s.second, 0)->Staves[1];
    // The second bar of the second page's line starts at 1536 + 384 = 1920. Tick 1925 picks that
    // bar, and 1930 the note in it.
    TNoteItem &note = AddNote(AddBar(staff, 1, 1920), 1930, c4.get());
    TPrintTrackObject *pt = nullptr;
    EXPECT_EQ(s.score.FindDrawnObjectAndTrackAtTick(3, -1, *c4, 1925, 1930, pt), &note);
    EXPECT_EQ(pt, s.tracks->Items(1));
    EXPECT_EQ(s.score.FindDrawnObjectAtTick(3, -1, *c4, 1925, 1930), &note);
    EXPECT_EQ(s.score.FindDrawnObjectAtTick(3, -1, *c4, 5000, 1930), nullptr);
}

} // namespace page_line_query_test
