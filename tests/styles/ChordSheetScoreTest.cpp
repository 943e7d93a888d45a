// The chord sheet filled from the song's chord symbols, and the chord-sheet
// score with the symbols of its form marks.

#include "SongBuilder.h"

#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TScoreData.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"

#include <gtest/gtest.h>

namespace chord_sheet_score_test {

namespace {

// Ticks of a quarter note. The tick numbers written out in the expected strings rest on it: a 4/4
// bar is 4 * 96 = 384 ticks, a 3/4 or 6/8 bar 288, a dotted quarter 144.
constexpr int Q = 96;

// Get() hands out pointers into this object, so it must outlive the call that takes them; the
// tests keep it in a local variable next to the build.
struct TDefaults {
    TConfigFile Store{"unused", 1};
    TPrintInfos Infos = DefaultPrintInfosStart();
    TLayoutDefaults Get() { return {&Infos, &Store, nullptr}; }
};

// Keeps the slot order and gives "" for a slot without a chord, so a comparison checks the empty
// beats as well as the filled ones.
std::vector<std::string> Slots(const TBandBar &bar)
{
    std::vector<std::string> r;
    for (const auto &s : bar.Slots)
        r.push_back(s.ChordName);
    return r;
}

// Writes each symbol as "tick:character/length" in list order, so the comparisons also fix the
// order in which the symbols were added: "384:128/16" is character 128 at tick 384 with length 16.
std::vector<std::string> Symbols(const TScoreData &layout)
{
    std::vector<std::string> r;
    for (const auto &g : *layout.GlobalGraficList)
        r.push_back(std::to_string(g->Tick) + ":" + std::to_string(g->Char) + "/" + std::to_string(g->LengthT));
    return r;
}

std::vector<std::string> Texts(const TScoreData &layout)
{
    std::vector<std::string> r;
    for (const auto &t : *layout.ScoreTexts)
        r.push_back(std::to_string(t->Tick) + ":" + t->Text);
    return r;
}

} // namespace

TEST(ChordSheetFill, AfreshMarksTheEndsAndRefillingKeepsBarsBeyondTheSong)
{
    TSongBuilder b(Q, 4);
    b.Track(1).Part(1, 4).Note(0, Q, 60);
    // The F stands at tick 384, the first of the second 4/4 bar, and so belongs in slot 0 of
    // Bars[1].
    b.ChordSymbol(0, "C").ChordSymbol(4 * Q, "F");
    TTapeSong &song = b.Song();
    // Four bars end on bar 5's first tick: bars 1..6 are filled.
    EXPECT_EQ(FillChordSheetFromChords(song, true), 6);
    // This reference is used again after the second fill, so refilling has to work on the same
    // sheet object and not put a new one in its place.
    TBandSong &sheet = *ChordSheetOf(song);
    // The returned 6 is the index of the last filled bar, so the count is one more, and Fine
    // stands on Bars[6].
    ASSERT_EQ(sheet.Bars.Count(), 7);
    EXPECT_EQ(sheet.Bars[0]->StartMarks, StartMarkPartStart);
    EXPECT_EQ(sheet.Bars[6]->EndMarks, EndMarkFine);
    EXPECT_EQ(sheet.Bars[5]->EndMarks, 0);
    EXPECT_EQ(Slots(*sheet.Bars[1]), (std::vector<std::string>{"F", "", "", ""}));

    // Bars past the song end keep their marks and chords.
    sheet.Bars.Add(std::make_unique<TBandBar>(8, SheetKind44))->Slots[0].ChordName = "G";
    sheet.Bars[7]->EndMarks = EndMarkRepeatEnd;
    // The song has no chord symbol here, so refilling has to clear the Am. Bars[6] is the last bar
    // that is cleared; the G in Bars[7] stays.
    sheet.Bars[6]->Slots[0].ChordName = "Am";
    // The builder still works on the song that the sheet belongs to; tick Q is the second beat,
    // hence slot 1.
    b.ChordSymbol(Q, "Dm");
    EXPECT_EQ(FillChordSheetFromChords(song, false), 6);
    ASSERT_EQ(sheet.Bars.Count(), 8);
    EXPECT_EQ(Slots(*sheet.Bars[0]), (std::vector<std::string>{"C", "Dm", "", ""}));
    EXPECT_EQ(sheet.Bars[6]->EndMarks, EndMarkFine);
    EXPECT_EQ(Slots(*sheet.Bars[6]), (std::vector<std::string>{"", "", "", ""})); // inside the filled range
    EXPECT_EQ(Slots(*sheet.Bars[7]), (std::vector<std::string>{"G", "", "", ""}));
    EXPECT_EQ(sheet.Bars[7]->EndMarks, EndMarkRepeatEnd);

    // A song without parts fills bars 1..3.
    TSongBuilder empty(Q, 4);
    EXPECT_EQ(FillChordSheetFromChords(empty.Song(), true), 2);
    EXPECT_EQ(ChordSheetOf(empty.Song())->Bars.Count(), 3);
}

TEST(ChordSheetFill, ChordsOnTheBeatsOnly)
{
    TSongBuilder b(Q, 2);
    b.Track(1).Part(1, 2).Note(0, Q, 60);
    // The symbol "off" stands ten ticks after the third beat. It is dropped, not moved to the
    // nearest slot.
    b.ChordSymbol(Q, "G7").ChordSymbol(2 * Q + 10, "off").ChordSymbol(3 * Q, "C");
    FillChordSheetFromChords(b.Song(), true);
    EXPECT_EQ(Slots(*ChordSheetOf(b.Song())->Bars[0]), (std::vector<std::string>{"", "G7", "", "C"}));

    // In 3/4 the fourth slot stays empty; in 6/8 the beats are dotted
    // quarters, two a bar, and a chord between them is on none.
    TSongBuilder w(Q, 2);
    w.Meter(1, 3, 4).Track(1).Part(1, 2).Note(0, Q, 60);
    // A 3/4 bar has 288 ticks, so the chord at 3 * Q opens the second bar, while the one at 2 * Q
    // is on the third beat.
    w.ChordSymbol(0, "C").ChordSymbol(2 * Q, "G").ChordSymbol(3 * Q, "Am");
    FillChordSheetFromChords(w.Song(), true);
    EXPECT_EQ(Slots(*ChordSheetOf(w.Song())->Bars[0]), (std::vector<std::string>{"C", "", "G", ""}));
    EXPECT_EQ(Slots(*ChordSheetOf(w.Song())->Bars[1]), (std::vector<std::string>{"Am", "", "", ""}));
    TSongBuilder e(Q, 2);
    e.Meter(1, 6, 8).Track(1).Part(1, 2).Note(0, Q, 60);
    // Tick 48 lies between the beats and fills no slot; tick 144 is the second dotted quarter and
    // fills slot 1, not the slot of a quarter beat.
    e.ChordSymbol(Q / 2, "A").ChordSymbol(3 * Q / 2, "D");
    FillChordSheetFromChords(e.Song(), true);
    EXPECT_EQ(Slots(*ChordSheetOf(e.Song())->Bars[0]), (std::vector<std::string>{"", "D", "", ""}));
}

TEST(ChordSheetScore, MeterOfTheScore)
{
    // The score's meter is counted in quarters and has three or four of them: 3/8 is written as
    // 3/4, while 6/8, 5/4 and 2/2 are written as 4/4. The sheet kind still tells 6/8 and 5/4 from
    // 4/4.
    const struct {
        uint8_t Num, Den, ScoreNum;
        uint8_t Kind;
    } cases[] = {{4, 4, 4, SheetKind44}, {3, 4, 3, SheetKind34}, {6, 8, 4, 4},
                 {3, 8, 3, SheetKind34}, {5, 4, 4, 3},           {2, 2, 4, SheetKind44}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Num) + "/" + std::to_string(c.Den));
        TSongBuilder b(Q, 2);
        b.Meter(1, c.Num, c.Den).Track(1).Part(1, 2).Note(0, Q, 60);
        EXPECT_EQ(ChordSheetScoreMeter(b.Song()), MakeMeter(c.ScoreNum, 4));
        TDefaults d;
        // Nothing has filled a sheet before this call. The build makes it from the song, so
        // SheetKind can be read only afterwards.
        BuildChordSheetScore(b.Song(), d.Get());
        EXPECT_EQ(ChordSheetOf(b.Song())->SheetKind, c.Kind);
    }
}

// Each mark and the symbols it becomes: at the bar's first tick, the
// part-end sign on the tick before, the end marks on the bar's last tick.
TEST(ChordSheetScore, MarksToSymbols)
{
    // The bar under test starts at tick 384 and is 384 long, so 383 is the tick before it and 767
    // its last. In the last case the expected order is fixed: 128 before 126, and 131 before 127.
    const struct {
        uint8_t Start, End;
        std::vector<std::string> Want;
    } cases[] = {
        {StartMarkIntro, 0, {"384:128/16"}},
        {StartMarkRepeatBegin, 0, {"384:126/16"}},
        {StartMarkPartStart, 0, {"383:130/16", "384:129/16"}},
        {StartMarkFirstEnding, 0, {"384:132/16"}},
        {StartMarkCoda, 0, {"383:130/16", "384:101/16"}},
        {0, EndMarkFine, {"767:131/16"}},
        {0, EndMarkRepeatEnd, {"767:127/16"}},
        {0, EndMarkAlCoda, {"767:106/16"}},
        {StartMarkIntro | StartMarkRepeatBegin,
         EndMarkRepeatEnd | EndMarkFine,
         {"384:128/16", "384:126/16", "767:131/16", "767:127/16"}},
    };
    for (const auto &c : cases) {
        // A new layout for each case, because the symbols are added to the list it already holds.
        TScoreData layout;
        TBandBar bar(2, SheetKind44);
        bar.StartMarks = c.Start;
        bar.EndMarks = c.End;
        AddBandBarSymbols(layout, bar, 4 * Q, 4 * Q, 4, Q);
        // The marks are cast to int because a stream would print a uint8_t as a character.
        EXPECT_EQ(Symbols(layout), c.Want) << int(c.Start) << " " << int(c.End);
    }
    // The first bar has no tick before it.
    TScoreData first;
    TBandBar bar(1, SheetKind44);
    bar.StartMarks = StartMarkPartStart | StartMarkCoda;
    AddBandBarSymbols(first, bar, 0, 4 * Q, 4, Q);
    // Both marks would put character 130 on the tick before the bar. At tick 0 that sign is left
    // out, and the marks' own symbols remain.
    EXPECT_EQ(Symbols(first), (std::vector<std::string>{"0:129/16", "0:101/16"}));
}

TEST(ChordSheetScore, BuiltFromTheSongsChords)
{
    TSongBuilder b(Q, 2);
    b.Meter(1, 6, 8).Track(1).Part(1, 2).Note(0, Q, 60);
    b.ChordSymbol(0, "D").ChordSymbol(3 * Q / 2, "A7").ChordSymbol(3 * Q, "G");
    TDefaults d;
    TScoreData *score = BuildChordSheetScore(b.Song(), d.Get());
    ASSERT_TRUE(score);
    // The song owns the score; the returned pointer is a view of it and must not be deleted.
    EXPECT_EQ(score, b.Song().ChordSheetScore.Get<TScoreData>());
    // The sheet's bars stand on the song's 6/8 bars of three quarters, the
    // second chord on the fourth eighth, where the generator plays them.
    EXPECT_EQ(Texts(*score), (std::vector<std::string>{"0:D", "144:A7", "288:G"}));
    const auto symbols = Symbols(*score);
    ASSERT_FALSE(symbols.empty());
    EXPECT_EQ(symbols.front(), "0:129/16");
    const int bars = ChordSheetOf(b.Song())->Bars.Count();
    // The bar count is taken from the sheet because the fill adds bars after the song's end. Fine
    // stands on the last tick of the last sheet bar, bars * 288 - 1.
    EXPECT_EQ(symbols.back(), std::to_string(bars * 3 * Q - 1) + ":131/16");
    ASSERT_EQ(score->FieldList->Count(), 1);
    EXPECT_EQ(score->FieldList->Items(0)->BarStart, 0);
    EXPECT_EQ(score->FieldList->Items(0)->BarNum, bars);
    EXPECT_DOUBLE_EQ(score->PrintSection->NotSize, 1.8);
    EXPECT_TRUE(score->PrintSection->Ti1.empty());
    const auto &staves = *score->PrintSection->PrintTrackList;
    ASSERT_EQ(staves.Count(), 1);
    EXPECT_EQ(staves[0]->TrackNr, 1);
    EXPECT_EQ(staves[0]->yFirst, 110);
    EXPECT_EQ(staves[0]->yNext, 120);
    EXPECT_EQ(staves[0]->yChord, 80);
    EXPECT_TRUE(staves[0]->Chords);
    EXPECT_FALSE(staves[0]->Lyrics);
    EXPECT_TRUE(staves[0]->TrackTitle.empty());

    // Rebuilding the symbols gives the same.
    BuildBandScoreSymbols(b.Song());
    // Rebuilding replaces the contents of the same score object. If it added to them, each chord
    // text would appear twice.
    EXPECT_EQ(Texts(*score), (std::vector<std::string>{"0:D", "144:A7", "288:G"}));
    EXPECT_EQ(Symbols(*score).back(), std::to_string(bars * 3 * Q - 1) + ":131/16");
}

TEST(ChordSheetScore, SheetFromAFileIsKept)
{
    TSongBuilder b(Q, 2);
    b.Track(1).Part(1, 2).Note(0, Q, 60);
    // The song's own symbol differs from the sheet's Em on purpose: a refill would show up as
    // "0:C".
    b.ChordSymbol(0, "C");
    TTapeSong &song = b.Song();
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    sheet->Bars[0]->Slots[0].ChordName = "Em";
    // The song takes over the sheet here, so its slots are set before the move; the local pointer
    // is null afterwards.
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    // This flag makes the build keep the sheet as it is, with its chords and its initial number of
    // bars, instead of filling it from the chord symbols.
    song.ChordSheetFromFile = true;
    TDefaults d;
    TScoreData *score = BuildChordSheetScore(song, d.Get());
    EXPECT_EQ(Texts(*score), (std::vector<std::string>{"0:Em"}));
    EXPECT_EQ(ChordSheetOf(song)->Bars.Count(), NewSheetBarCount);
}

} // namespace chord_sheet_score_test
