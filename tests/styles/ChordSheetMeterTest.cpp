// The chord sheet laid out again when the song takes a style's meter: each
// chord stays at its time, marks at the time their bar began or ended, and
// the generator then plays each chord once, where the sheet shows it.
#include "styles/ChordSheetMeter.h"

#include "SongBuilder.h"
#include "actions/GlobalActions.h"
#include "actions/UndoAppliers.h"
#include "song/TUndoContainer.h"
#include "styles/BandBarActions.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "styles/BandGenerator.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <map>

namespace chord_sheet_meter_test {

namespace {

constexpr int32_t Q = 96;

using TBars = std::vector<std::vector<std::string>>; // each bar's four slots

std::unique_ptr<TBandSong> Sheet(const TBars &bars)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    while (sheet->Bars.Count() > int(bars.size()))
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    for (std::size_t b = 0; b < bars.size(); ++b)
        for (std::size_t s = 0; s < bars[b].size(); ++s)
            sheet->Bars[int(b)]->Slots[s].ChordName = bars[b][s];
    return sheet;
}

TBars SlotsOf(const std::vector<std::unique_ptr<TBandBar>> &bars)
{
    TBars out;
    for (const auto &bar : bars) {
        std::vector<std::string> slots;
        for (const TChordData &slot : bar->Slots)
            slots.push_back(slot.ChordName);
        out.push_back(slots);
    }
    return out;
}

} // namespace

TEST(ChordSheetMeter, ChordsKeepTheirTimesInBarsOfTheNewMeter)
{
    TSongBuilder builder(Q, 8);
    const struct {
        const char *Name;
        uint16_t From, To;
        TBars Before, After;
        int Moved, Dropped;
    } cases[] = {
        {"4/4 to 2/4: beat 3 opens the next bar, the old second bar follows it",
         MakeMeter(4, 4),
         MakeMeter(2, 4),
         {{"C", "", "G", ""}, {"F", "", "", ""}},
         {{"C", "", "", ""}, {"G", "", "", ""}, {"F", "", "", ""}, {"", "", "", ""}},
         0,
         0},
        {"4/4 to 3/4",
         MakeMeter(4, 4),
         MakeMeter(3, 4),
         {{"C", "D", "E", "F"}, {"G", "", "A", ""}},
         {{"C", "D", "E", ""}, {"F", "G", "", ""}, {"A", "", "", ""}},
         0,
         0},
        {"2/4 to 4/4: two bars become one",
         MakeMeter(2, 4),
         MakeMeter(4, 4),
         {{"C", "D"}, {"E", "F"}, {"G", ""}},
         {{"C", "D", "E", "F"}, {"G", "", "", ""}},
         0,
         0},
        {"4/4 to 6/8: three quarters a bar",
         MakeMeter(4, 4),
         MakeMeter(6, 8),
         {{"C", "", "", "G"}},
         {{"C", "", "", ""}, {"G", "", "", ""}},
         0,
         0},
        {"4/4 to 5/4: a chord on beat 5 stands on beat 4, which still reaches it",
         MakeMeter(4, 4),
         MakeMeter(5, 4),
         {{"C", "", "", ""}, {"G", "", "", ""}},
         {{"C", "", "", "G"}, {"", "", "", ""}},
         1,
         0},
        {"with beat 4 taken it opens the next bar",
         MakeMeter(4, 4),
         MakeMeter(5, 4),
         {{"C", "", "", "A"}, {"G", "", "", ""}},
         {{"C", "", "", "A"}, {"G", "", "", ""}},
         1,
         0},
        {"and where that bar has a chord of its own it goes",
         MakeMeter(4, 4),
         MakeMeter(5, 4),
         {{"C", "", "", "A"}, {"G", "D", "", ""}},
         {{"C", "", "", "A"}, {"D", "", "", ""}},
         0,
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTaktArtListe from(c.From), to(c.To);
        const TRebarredSheet r = RebarChordSheet(*Sheet(c.Before), from, to, Q);
        EXPECT_EQ(SlotsOf(r.Bars), c.After);
        EXPECT_EQ(r.Moved, c.Moved);
        EXPECT_EQ(r.Dropped, c.Dropped);
    }
}

TEST(ChordSheetMeter, MarksStayWhereTheirBarsBeganAndEnded)
{
    TSongBuilder builder(Q, 8);
    auto sheet = Sheet({{"C"}, {"F"}, {"G"}, {"C"}});
    sheet->Bars[0]->StartMarks = StartMarkIntro;
    sheet->Bars[1]->StartMarks = StartMarkPartStart | StartMarkRepeatBegin;
    sheet->Bars[2]->EndMarks = EndMarkRepeatEnd;
    sheet->Bars[3]->EndMarks = EndMarkFine;
    sheet->Bars[1]->Slots[0].InstrumentMask = 5;
    TTaktArtListe from(MakeMeter(4, 4)), to(MakeMeter(2, 4));
    const TRebarredSheet r = RebarChordSheet(*sheet, from, to, Q);
    ASSERT_EQ(r.Bars.size(), 8u);
    std::map<int, std::pair<int, int>> marks;
    for (std::size_t i = 0; i < r.Bars.size(); ++i)
        if (r.Bars[i]->StartMarks || r.Bars[i]->EndMarks)
            marks[int(i) + 1] = {r.Bars[i]->StartMarks, r.Bars[i]->EndMarks};
    const std::map<int, std::pair<int, int>> expected{{1, {StartMarkIntro, 0}},
                                                      {3, {StartMarkPartStart | StartMarkRepeatBegin, 0}},
                                                      {6, {0, EndMarkRepeatEnd}},
                                                      {8, {0, EndMarkFine}}};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(r.Bars[2]->Slots[0].InstrumentMask, 5) << "a chord keeps its instruments";
    for (std::size_t i = 0; i < r.Bars.size(); ++i)
        EXPECT_EQ(r.Bars[i]->Number, i + 1);
}

// The new user's case: a 4/4 sheet played by a 2/4 style.  Every chord of
// the sheet is played once, at its own time, and the sheet shows it there.
TEST(ChordSheetMeter, AfterTheStylesMeterEachChordSoundsOnceWhereTheSheetShowsIt)
{
    TSongBuilder builder(Q, 16);
    TTapeSong &song = builder.Song();
    auto sheet = Sheet({{"C", "", "G", ""}, {"F", "", "", ""}, {"C", "", "", ""}});
    sheet->Bars[2]->EndMarks = EndMarkFine;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    const auto oldMeters = CopyOfMeters(*song.TaktArtList);
    DoTimeSignatureSetWholeSong(song, MakeMeter(2, 4));
    int moved = -1, dropped = -1;
    auto step = DoRebarChordSheet(song, *oldMeters, moved, dropped);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(moved + dropped, 0);
    const TStyleObject style("Two", 2, 1);
    ASSERT_EQ(BandGenerateArrangement(song, style, bfA, [](uint32_t) { return 0u; }).Error, 0);
    std::vector<std::pair<int32_t, std::string>> played;
    for (const auto &entry : *song.ChordList)
        played.push_back({entry->Tick, entry->Text});
    const std::vector<std::pair<int32_t, std::string>> expected{{0, "C"}, {2 * Q, "G"}, {4 * Q, "F"}, {8 * Q, "C"}};
    EXPECT_EQ(played, expected);
    // Undo gives the 4/4 sheet back.
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    RegisterBandUndoApplier(appliers);
    song.Undo->Push(std::move(step));
    ASSERT_TRUE(RunUndoRedo(song, *song.Undo, true, appliers, false).Ran);
    const TBandSong &back = *song.ChordSheet.Get<TBandSong>();
    ASSERT_EQ(back.Bars.Count(), 3);
    EXPECT_EQ(back.Bars[0]->Slots[2].ChordName, "G");
    EXPECT_EQ(back.Bars[2]->EndMarks, EndMarkFine);
}

} // namespace chord_sheet_meter_test
