/*
 * Runs the band generator on small made-up styles and sheets and checks the parts, chord list,
 * channels, tempo, loop and undo that come out. A generation test builds a song, gives it a sheet
 * through MakeSheet or SlotSheet, makes a style and calls BandGenerateArrangement with FirstChoice
 * in place of chance, so results repeat exactly. Style instrument i plays on song track i + 2:
 * drums, bass and piano on 2, 3 and 4. NotesOf reads ticks within one part, SoundingNotes ticks
 * from the song's start with lengths. Further tests call note mapping and pattern choice directly.
 * Tests that set the global error hook or the language table clear them afterwards.
 */
#include "styles/BandGenerator.h"

#include "SongBuilder.h"
#include "SongSnapshot.h"
#include "actions/UndoAppliers.h"
#include "base/LanguageTexts.h"
#include "base/QorStream.h"
#include "base/SettingIds.h"
#include "styles/BandBarActions.h"
#include "styles/BandGenerationUndo.h"
#include "scorelayout/ChordNames.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "styles/BandPartFill.h"
#include "styles/ChordNoteMapping.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <set>

namespace band_generator_test {

namespace {

// The keys differ so that a generated note tells which pattern it came from: 36 an ordinary drum
// bar, 49 the bar leading to the next part, 72 a slash-chord pattern.
constexpr int DrumKey = 36;
constexpr int DrumToPartKey = 49;
constexpr int SlashKey = 72;

// A note as written in a pattern, in ticks of 96 per quarter whatever the song's resolution. Key
// is the note as written over C; the generator moves it to the chord.
struct TNote {
    int32_t Tick;
    int32_t Length;
    uint8_t Key;
    uint16_t Flags = 0;
};

// Adds one pattern to the instrument, which owns it; the reference returned is good as long as the
// pattern stays in the list. The priority is the weight WeightedPick uses, so patterns left at the
// default weigh the same.
TPattern &AddPattern(TStyleInstr &instrument, uint8_t family, uint8_t range, uint8_t use,
                     std::initializer_list<TNote> notes, uint8_t priority = 10)
{
    TPattern &p = *instrument.Patterns.Add(std::make_unique<TPattern>(family, range, use, 0, priority));
    for (const TNote &n : notes) {
        // Each note becomes a note-on (0x90, velocity 100) and a note-off (0x80) at Tick + Length.
        // Flags go on the note-on only.
        p.Notes->InsertEvent(n.Tick, 0x90, n.Key, 100, n.Flags);
        p.Notes->InsertEvent(n.Tick + n.Length, 0x80, n.Key, 0);
    }
    return p;
}

// Drums, bass and piano play; each has patterns for every bar of every
// section, the drums one for the last bar of a part, the piano one for
// slash chords.
std::unique_ptr<TStyleObject> TestStyle(uint8_t meterCode = 4)
{
    auto style = std::make_unique<TStyleObject>("Test", meterCode, 1);
    TStyleInstr &drums = *style->Instruments[0];
    TStyleInstr &bass = *style->Instruments[1];
    TStyleInstr &piano = *style->Instruments[2];
    // Clears the lists first, so that only the patterns added below can be chosen.
    for (auto *instrument : {&drums, &bass, &piano})
        instrument->Patterns.FreeItems();
    // Sections 0, 1 and 2 are intro, first pass and repeat; use 0 fits every bar of them.
    for (uint8_t section = 0; section <= 2; ++section)
        AddPattern(drums, PatternFamilyDrum, section, 0, {{0, 10, DrumKey}, {48, 10, 42}});
    // Use 6 is the last bar of a part and is given for the first pass only.
    AddPattern(drums, PatternFamilyDrum, 1, 6, {{0, 10, DrumToPartKey}});
    // Every group gets uses 0 to 5, so bass and piano find a pattern in any bar. The bass plays
    // root and fifth (36, 43) on the first two beats, the piano a single third (64).
    for (uint8_t group : {TonalGroupIntro, TonalGroupFirst, TonalGroupRepeat})
        for (uint8_t r = 0; r <= 5; ++r) {
            AddPattern(bass, PatternFamilyTonal, group, r, {{0, 90, 36}, {96, 90, 43}});
            AddPattern(piano, PatternFamilyTonal, group, r, {{0, 90, 64}});
        }
    // Group 25 is the one sought for slash chords; its key 72 cannot be mistaken for the piano's
    // usual 64.
    AddPattern(piano, PatternFamilyTonal, 25, 0, {{0, 90, SlashKey}});
    AddPattern(piano, PatternFamilyTonal, 25, 1, {{0, 90, SlashKey}});
    return style;
}

// Stands in for the random source: a draw of 0 falls to the first candidate, so the same sheet and
// style give the same notes each time.
TBandRandom FirstChoice()
{
    return [](uint32_t) { return 0u; };
}

// Marks for one bar. Bar counts from 1, as it is handed to GetBar.
struct TSheetMark {
    int Bar;
    uint8_t Start;
    uint8_t End;
};

// A song with a sheet of the bars given, a chord on every bar's first beat.
TBandSong &MakeSheet(TTapeSong &song, int bars, std::initializer_list<TSheetMark> marks, const char *chord = "C")
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    // Only shortens the new sheet; a count above the bars it starts with has no effect.
    while (sheet->Bars.Count() > bars)
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    for (auto &bar : sheet->Bars)
        bar->Slots[0].ChordName = chord;
    // Marks are assigned, not added: naming bar 1 with zeros takes away the part start a new sheet
    // gives it, and bars not named keep what they have.
    for (const TSheetMark &m : marks) {
        sheet->GetBar(m.Bar)->StartMarks = m.Start;
        sheet->GetBar(m.Bar)->EndMarks = m.End;
    }
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    return *song.ChordSheet.Get<TBandSong>();
}

// BandStruct holds one item per bar played, whose value is the sheet bar's number from 1; read in
// order, they show the path taken through the repeats.
std::vector<int32_t> SheetBarsPlayed(TTapeSong &song)
{
    std::vector<int32_t> bars;
    for (const auto &item : *song.BandStruct)
        bars.push_back(item->Value);
    return bars;
}

// Every note-on of a part: (tick, key).
std::vector<std::pair<int32_t, int>> NotesOf(const TPart &part)
{
    // Ticks count from the part's start, not the song's. A note-on with velocity 0 is a note-off
    // in MIDI and is left out.
    std::vector<std::pair<int32_t, int>> notes;
    for (const TMidiCounter &entry : *part.Notes)
        for (const TMidiMsg &m : entry.Messages)
            if (m.EventKind() == 0x90 && m.Data2 > 0)
                notes.push_back({entry.Tick, m.Data1});
    return notes;
}

TEST(BandGeneratorTest, RepeatsPlayTheirBarsAgain)
{
    struct TCase {
        const char *name;
        int bars;
        std::vector<TSheetMark> marks;
        std::vector<int32_t> played;
    };
    // In the second case bar 3 is the first ending: the first time round plays 1, 2, 3, the repeat
    // plays 1, 2 and skips to 4. In the first case there is no ending to skip, so both bars simply
    // sound twice.
    const TCase cases[] = {
        {"repeat without first ending",
         2,
         {{1, StartMarkPartStart | StartMarkRepeatBegin, 0}, {2, 0, EndMarkRepeatEnd | EndMarkFine}},
         {1, 2, 1, 2}},
        {"first ending sounds once",
         4,
         {{1, StartMarkPartStart | StartMarkRepeatBegin, 0},
          {3, StartMarkFirstEnding, EndMarkRepeatEnd},
          {4, 0, EndMarkFine}},
         {1, 2, 3, 1, 2, 4}},
        {"chords of the last bar", 3, {{1, StartMarkPartStart, 0}, {3, 0, EndMarkFine}}, {1, 2, 3}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        // The sheet is made without marks, and the case's own are set afterwards, because
        // MakeSheet takes an initializer list and the case holds a vector.
        TBandSong &sheet = MakeSheet(song, c.bars, {});
        for (const TSheetMark &m : c.marks) {
            sheet.GetBar(m.Bar)->StartMarks = m.Start;
            sheet.GetBar(m.Bar)->EndMarks = m.End;
        }
        // On beat 2 of the last bar; the chord list must show it 96 ticks into the last bar
        // played, in the longest case at 5 * 384 + 96 = 2016.
        sheet.GetBar(c.bars)->Slots[1].ChordName = "G7";
        auto style = TestStyle();
        const TBandGenerateResult r = BandGenerateArrangement(song, *style, bfA, FirstChoice());
        ASSERT_EQ(r.Error, 0);
        EXPECT_EQ(SheetBarsPlayed(song), c.played);
        for (std::size_t i = 0; i < c.played.size(); ++i)
            EXPECT_EQ(song.BandStruct->Items(int(i))->Tick, int32_t(i) * 384);
        EXPECT_EQ(TextExactlyAtTick(*song.ChordList, 384 * int32_t(c.played.size() - 1) + 96), "G7");
        // One part on each active style track, as long as the bars played.
        for (int track : {2, 3, 4}) {
            // Asserted because First() below needs a part to be there.
            ASSERT_EQ(song.Track(track)->PartList->Count(), 1);
            EXPECT_EQ(song.Track(track)->PartList->First()->TaktNum, int32_t(c.played.size()));
        }
        EXPECT_TRUE(song.Track(5)->PartList->Empty());
    }
}

TEST(BandGeneratorTest, AlCodaInARepeatPlaysTheRepeatOnceMoreInTheLastPass)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    // Bars 1 to 3 repeat, al Coda stands inside them on bar 2 and the Coda is bar 5. The first
    // pass ignores al Coda and plays 1 2 3 1 2 3 4. The last pass plays 1 2 3, then 1 2 once more,
    // and only then jumps to 5.
    MakeSheet(song, 5,
              {{1, StartMarkPartStart | StartMarkRepeatBegin, 0},
               {2, 0, EndMarkAlCoda},
               {3, 0, EndMarkRepeatEnd},
               {5, StartMarkCoda, EndMarkFine}});
    auto style = TestStyle();
    const TBandGenerateResult r = BandGenerateArrangement(song, *style, bfAB, FirstChoice());
    ASSERT_EQ(r.Error, 0);
    EXPECT_EQ(SheetBarsPlayed(song), (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 4, 1, 2, 3, 1, 2, 5}));
    const TPartList &parts = *song.Track(2)->PartList;
    // The 13 bars split where a pass or the Coda begins: 7 bars of first pass, 5 of last pass from
    // tick 7 * 384 = 2688, then the Coda from 12 * 384 = 4608.
    ASSERT_EQ(parts.Count(), 3);
    EXPECT_EQ(parts[0]->PartName, "A First");
    EXPECT_EQ(parts[0]->TaktNum, 7);
    EXPECT_EQ(parts[1]->PartName, "A Last");
    EXPECT_EQ(parts[1]->PartStart, 7 * 384);
    EXPECT_EQ(parts[1]->TaktNum, 5);
    EXPECT_EQ(parts[2]->PartName, "Coda");
    EXPECT_EQ(parts[2]->PartStart, 12 * 384);
    // Looked up by part, so the order in which the result lists the parts does not matter.
    std::map<const TPart *, uint8_t> kinds;
    for (const TBandPartKind &k : r.Parts)
        kinds[k.Part] = k.Kind;
    EXPECT_EQ(kinds[parts[0]], bkFirst);
    EXPECT_EQ(kinds[parts[1]], bkRepeat);
    EXPECT_EQ(kinds[parts[2]], bkRepeatEnding);
    // Two passes have no middle one to loop, so the loop is off.
    EXPECT_EQ(song.ViewBlock.LoopStart, -1);
}

TEST(BandGeneratorTest, FormABAPlaysThreePassesAndLoopsTheSecond)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    // Bar 1 is the intro, bars 2 and 3 are section A, bars 4 and 5 section B. The intro is played
    // once and the other four bars three times, 13 bars in all.
    MakeSheet(song, 5,
              {{1, StartMarkIntro, 0}, {2, StartMarkPartStart, 0}, {4, StartMarkPartStart, 0}, {5, 0, EndMarkFine}});
    auto style = TestStyle();
    const TBandGenerateResult r = BandGenerateArrangement(song, *style, bfABA, FirstChoice());
    ASSERT_EQ(r.Error, 0);
    std::vector<std::string> names;
    for (const auto &part : *song.Track(2)->PartList)
        names.push_back(part->PartName);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Intro", "A First", "B First", "A Repeat", "B Repeat", "A Last", "B Last"}));
    // The loop covers the second pass, bars 6 to 9 of the song. Both ends lie one tick before a
    // bar line: 5 * 384 - 1 = 1919 and 9 * 384 - 1 = 3455.
    EXPECT_EQ(song.ViewBlock.LoopStart, 5 * 384 - 1);
    EXPECT_EQ(song.ViewBlock.LoopEnd, 9 * 384 - 1);
    EXPECT_EQ(SheetBarsPlayed(song), (std::vector<int32_t>{1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5}));
    // The generator writes section numbers into the sheet itself: A is 1, B is 2.
    EXPECT_EQ(song.ChordSheet.Get<TBandSong>()->GetBar(2)->SectionNumber, 1);
    EXPECT_EQ(song.ChordSheet.Get<TBandSong>()->GetBar(4)->SectionNumber, 2);
}

TEST(BandGeneratorTest, ASheetWithoutIntroGainsAPartStartOnBarOne)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    // The zeros for bar 1 remove its part start, leaving a sheet with neither intro nor part at
    // its beginning.
    TBandSong &sheet = MakeSheet(song, 2, {{1, 0, 0}, {2, 0, EndMarkFine}});
    auto style = TestStyle();
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    // The missing mark is written back into the sheet, so a generation changes the sheet as well
    // as the tracks, and its undo must cover both.
    EXPECT_EQ(sheet.GetBar(1)->StartMarks, StartMarkPartStart);
    EXPECT_EQ(sheet.GetBar(1)->SectionNumber, 1);
    EXPECT_EQ(song.Track(2)->PartList->First()->PartStart, 0);
    EXPECT_EQ(song.Track(2)->PartList->First()->PartName, "A First");
}

// Codes the table does not know, such as 99, count as a 4/4 bar of 16 sixteenths.
TEST(BandGeneratorTest, StyleBarsFollowTheMeterCode)
{
    const std::pair<uint8_t, int> cases[] = {{24, 12}, {21, 6}, {2, 8}, {3, 12}, {5, 20}, {4, 16}, {99, 16}};
    for (const auto &[code, sixteenths] : cases) {
        EXPECT_EQ(StyleBarSixteenths(code), sixteenths) << int(code);
        const TStyleObject style("x", code, 1);
        // A sixteenth is 24 ticks at 96 per quarter: two bars of code 4 give 2 * 16 * 24 = 768.
        EXPECT_EQ(StyleBarTicks(style, 2), 2 * sixteenths * 24) << int(code);
    }
}

// Each case breaks the form in one way and names the bar where the walk stops. Code and bar must
// agree in the returned result and in the reporting hook.
TEST(BandGeneratorTest, MarkErrorsStopTheRunAndLeaveEmptyParts)
{
    struct TCase {
        int code;
        std::vector<TSheetMark> marks;
        int bar; // where the form breaks
    };
    // An error is pinned on the bar that carries the offending mark, for a second mark of a kind
    // on the second one: repeat begins on bars 2 and 3 report bar 3. A sheet with no Fine is
    // reported on its last bar, 12.
    const TCase cases[] = {
        {1, {}, 12},
        {2,
         {{1, 4, 0},
          {2, 4, 0},
          {3, 4, 0},
          {4, 4, 0},
          {5, 4, 0},
          {6, 4, 0},
          {7, 4, 0},
          {8, 4, 0},
          {9, 4, 0},
          {10, 4, 0}},
         10},
        // A second al Coda before any Coda is 3, which the check for an al
        // Coda without a Coda after the walk replaces.
        {15, {{2, 0, EndMarkAlCoda}, {3, 0, EndMarkAlCoda}}, 2},
        {4, {{2, StartMarkCoda, 0}, {3, StartMarkCoda, 0}}, 3},
        {5, {{2, StartMarkRepeatBegin, 0}, {3, StartMarkPartStart, 0}}, 3},
        {6, {{2, 0, EndMarkRepeatEnd}}, 2},
        {7, {{2, StartMarkRepeatBegin, 0}, {3, StartMarkRepeatBegin, 0}}, 3},
        {8, {{2, StartMarkRepeatBegin, EndMarkFine}}, 2},
        {10, {{1, StartMarkIntro, EndMarkFine}}, 1},
        {11, {{2, 0, EndMarkAlCoda}, {3, StartMarkCoda, EndMarkAlCoda}}, 3},
        {12, {{2, StartMarkCoda, 0}, {3, StartMarkPartStart, 0}}, 3},
        {13, {{2, StartMarkRepeatBegin, 0}, {3, StartMarkFirstEnding, EndMarkFine}}, 3},
        {14, {{2, StartMarkRepeatBegin, 0}, {3, StartMarkFirstEnding, 0}, {4, StartMarkFirstEnding, 0}}, 4},
        {15, {{2, 0, EndMarkAlCoda}, {3, 0, EndMarkFine}}, 2},
        {17, {{1, StartMarkIntro, 0}, {2, StartMarkCoda, 0}}, 2},
        {18, {{2, StartMarkRepeatBegin, 0}, {3, StartMarkFirstEnding, EndMarkAlCoda}}, 3},
    };
    int reported = 0, reportedBar = 0;
    // The hook is global and holds references to the two locals above.
    BandGenerateErrorReport() = [&](int code, int bar) {
        reported = code;
        reportedBar = bar;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.code);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        // A value the generator would not set by itself: if it is still there after the error, the
        // loop was not touched.
        song.ViewBlock.LoopStart = 77;
        MakeSheet(song, 12, {});
        for (const TSheetMark &m : c.marks) {
            TBandBar &bar = *song.ChordSheet.Get<TBandSong>()->GetBar(m.Bar);
            // Bar 1 takes exactly its marks (a new sheet starts it with part start).
            bar.StartMarks = m.Bar == 1 ? m.Start : uint8_t(bar.StartMarks | m.Start);
            // Added to what the bar has, unlike MakeSheet, which overwrites.
            bar.EndMarks |= m.End;
        }
        auto style = TestStyle();
        const TBandGenerateResult result = BandGenerateArrangement(song, *style, bfA, FirstChoice());
        EXPECT_EQ(result.Error, c.code);
        EXPECT_EQ(result.ErrorBar, c.bar);
        EXPECT_EQ(reported, c.code);
        EXPECT_EQ(reportedBar, c.bar);
        EXPECT_EQ(song.ViewBlock.LoopStart, 77);
        // Parts may already stand on the track when a run stops; they must hold no notes.
        for (const auto &part : *song.Track(2)->PartList)
            EXPECT_TRUE(part->Notes->Empty());
    }
    // Has to go before the test returns: the hook would otherwise keep references to variables
    // that no longer exist.
    BandGenerateErrorReport() = nullptr;
}

TEST(BandGeneratorTest, EveryFormErrorHasItsOwnTextAndNamesTheBar)
{
    // Each code the generator gives (9 is none) names the mark it is about
    // as the band palette calls it, in both languages.
    constexpr int Intro = 5416, PartStart = 5417, RepeatBegin = 5418, RepeatEnd = 5419, FirstEnding = 5450,
                  AlCoda = 5451, Coda = 5452, Fine = 5453;
    // Maps each error code to the palette text its message must contain. Several codes share a
    // mark, such as 11, 15 and 18 for al Coda, yet their messages must still differ.
    const std::map<int, int> markOfCode = {
        {1, Fine},         {2, PartStart}, {3, AlCoda}, {4, Coda},    {5, PartStart},  {6, RepeatEnd},
        {7, RepeatBegin},  {8, Fine},      {10, Fine},  {11, AlCoda}, {12, PartStart}, {13, FirstEnding},
        {14, FirstEnding}, {15, AlCoda},   {16, Coda},  {17, Intro},  {18, AlCoda}};
    // Ignores case, since a mark's name may be written differently within a sentence. The cast is
    // needed because tolower is undefined for negative char values, which the bytes of umlauts can
    // be.
    auto lower = [](std::string t) {
        for (char &c : t)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    for (const char *file : {"s_mv_d.cfd", "s_mv_gb.cfd"}) {
        SCOPED_TRACE(file);
        LanguageTexts =
            std::make_unique<TConfigFile>(std::string(MV_BINARY_DIR) + "/data/lang/" + file, LanguageStoreVersion);
        LanguageTexts->Load();
        // New for each language; insert reports false when another code has already given the same
        // text.
        std::set<std::string> seen;
        for (const auto &[code, mark] : markOfCode) {
            // Bar 0 asks for the message without a bar line.
            const std::string text = BandErrorMessage(code, 0);
            EXPECT_NE(lower(text).find(lower(GetLangTextOrMarker(mark))), std::string::npos) << code << ": " << text;
            EXPECT_TRUE(seen.insert(text).second) << code << " shares its text: " << text;
        }
        // With a bar number the same message comes first, then '#' as the line break, then a line
        // with the number. No "xxx" may be left in it.
        const std::string withBar = BandErrorMessage(1, 48);
        ASSERT_NE(withBar.find('#'), std::string::npos) << "the bar stands on a line of its own";
        EXPECT_EQ(withBar.substr(0, withBar.find('#')), BandErrorMessage(1, 0));
        EXPECT_NE(withBar.find(" 48"), std::string::npos) << withBar;
        EXPECT_EQ(withBar.find("xxx"), std::string::npos) << withBar;
    }
    LanguageTexts.reset();
}

TEST(BandGeneratorTest, GeneratedInstrumentsLeaveTheChannelsOfTheSongsOwnTracks)
{
    const struct {
        const char *Name;
        // Channels count from 0 here, so 9 is the drum channel MIDI calls 10, and the "channel 1"
        // of the case names is 0.
        int OwnTrackChannel;       // -1: the song's own track plays nothing
        // A taken channel moves only the instrument that wanted it, to the lowest one neither the
        // song nor the style uses: with 0 taken the bass skips the piano's 1 and gets 2.
        std::vector<int> Channels; // drums, bass, piano
    } cases[] = {
        {"nothing else plays: the style's channels", -1, {9, 0, 1}},
        {"the song's track on channel 1: the bass moves to the first free one", 0, {9, 2, 1}},
        {"on the piano's channel: the piano moves", 1, {9, 0, 2}},
        {"on the drum channel: no other channel takes drums", 9, {9, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        if (c.OwnTrackChannel >= 0) {
            builder.Track(1, "Instrument 1").Part(1, 2);
            song.Track(1)->MidiChannel = uint8_t(c.OwnTrackChannel);
            song.Track(1)->Condition = 0;
        }
        MakeSheet(song, 4, {{4, 0, EndMarkFine}});
        auto style = TestStyle();
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        std::vector<int> channels;
        for (int i = 0; i < 3; ++i)
            channels.push_back(song.Track(i + 2)->MidiChannel);
        EXPECT_EQ(channels, c.Channels);
        // The new channel is set on the song's track only, so the same style can be used for
        // another song with its own channels.
        EXPECT_EQ(style->Instruments[1]->Channel, 0) << "the style itself is unchanged";
    }
}

TEST(BandGeneratorTest, DrumsTakeTheToPartPatternOnTheLastBarOfAPart)
{
    // Section B starts at bar 5: the four bars of A are a First part.
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    // Bar 5 both begins B and carries Fine, so A is exactly bars 1 to 4.
    MakeSheet(song, 5, {{1, StartMarkPartStart, 0}, {5, StartMarkPartStart, EndMarkFine}});
    auto style = TestStyle();
    // An offset for one key: 100 from the pattern plus 10 gives the 110 checked below.
    style->Instruments[0]->KeyTable[DrumKey] = 10;
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    const TPart &a = *song.Track(2)->PartList->First();
    ASSERT_EQ(a.TaktNum, 4);
    const auto notes = NotesOf(a);
    // Tick 3 * 384 = 1152 starts the fourth bar. As it is also the last note of all, the bar took
    // the to-part pattern in place of the ordinary one, whose key 42 would follow later in the
    // bar.
    EXPECT_EQ(notes.back(), std::make_pair(int32_t(3 * 384), DrumToPartKey));
    EXPECT_EQ(notes.front(), std::make_pair(int32_t(0), DrumKey));
    EXPECT_EQ(a.Notes->Items(0)->Messages.Items(0)->Data2, 110) << "the key table adds to the velocity";
}

TEST(BandGeneratorTest, AMaskedSlotSilencesItsInstrumentForTheBar)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    TBandSong &sheet = MakeSheet(song, 3, {{1, StartMarkPartStart, 0}, {3, 0, EndMarkFine}});
    // Bit i of the mask belongs to style instrument i; clearing bit 0 silences the drums.
    sheet.GetBar(2)->Slots[0].InstrumentMask = AllInstrumentsMask & ~1u; // no drums
    auto style = TestStyle();
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    // Bar 2 covers ticks 384 to 767. The bass is checked as well, to show that the bar is silent
    // for the drums only.
    for (const auto &[tick, key] : NotesOf(*song.Track(2)->PartList->First()))
        EXPECT_TRUE(tick < 384 || tick >= 768) << tick;
    bool bassInBar2 = false;
    for (const auto &[tick, key] : NotesOf(*song.Track(3)->PartList->First()))
        bassInBar2 = bassInBar2 || (tick >= 384 && tick < 768);
    EXPECT_TRUE(bassInBar2);
}

TEST(BandGeneratorTest, ASlashChordSeeksTheSlashChordPatterns)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    TBandSong &sheet = MakeSheet(song, 3, {{1, StartMarkPartStart, 0}, {3, 0, EndMarkFine}});
    // Only the middle bar has a slash chord, so the piano must change its pattern for that bar and
    // come back: 64, 72, 64.
    sheet.GetBar(2)->Slots[0].ChordName = "C/G";
    auto style = TestStyle();
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    // One key per tick is enough, as each piano pattern has a single note. A tick without a note
    // reads as 0 and fails the comparison.
    std::map<int32_t, int> piano;
    for (const auto &[tick, key] : NotesOf(*song.Track(4)->PartList->First()))
        piano[tick] = key;
    EXPECT_EQ(piano[0], 64);
    EXPECT_EQ(piano[384], SlashKey);
    EXPECT_EQ(piano[768], 64);
    // The bass plays G under the C.
    for (const auto &[tick, key] : NotesOf(*song.Track(3)->PartList->First())) {
        if (tick == 384) {
            // Pitch class 7 is G, the bass named after the slash.
            EXPECT_EQ(key % 12, 7);
        }
    }
}

TEST(BandGeneratorTest, PatternTicksScaleWithTheSongResolution)
{
    // Twice the patterns' resolution of 96: the drum note written at tick 48 comes out at 96, and
    // two bars of 768 end at 1535, as PartEnd is the last tick inside the part.
    TSongBuilder builder(192);
    TTapeSong &song = builder.Song();
    MakeSheet(song, 2, {{1, StartMarkPartStart, 0}, {2, 0, EndMarkFine}});
    auto style = TestStyle();
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    const auto notes = NotesOf(*song.Track(2)->PartList->First());
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[1].first, 96);
    EXPECT_EQ(song.Track(2)->PartList->First()->PartEnd, 2 * 768 - 1);
}

TEST(ChordNoteMappingTest, PatternKeysFollowTheChord)
{
    struct TCase {
        const char *chord;
        int function;
        int key;
        int sounding;
    };
    // A key is written as over C and then moved to the chord. Over Am the fifth 67 stays and the
    // root adds 9, giving 76; in Dsus4 the third 64 becomes the fourth 65, plus 2 gives 67. Over a
    // plain C the function decides the seventh: 71 stays in function 1 and becomes 70 in function
    // 6.
    const TCase cases[] = {
        {"Cm", 0, 64, 63}, {"Dsus4", 0, 64, 67}, {"C", 1, 71, 71},  {"C", 6, 71, 70},
        {"C7", 6, 71, 70}, {"Cmaj7", 6, 71, 71}, {"C6", 0, 71, 69}, {"C9", 0, 62, 62},
        {"Am", 0, 67, 76}, {"C#5", 0, 67, 68},   {"C", 1, 62, 62},  {"C", 2, 62, 61},
        // A ninth or thirteenth without its seventh: the minor seventh the
        // piano voices, in any function.
        {"C9", 1, 71, 70}, {"C13", 5, 71, 70},   {"Bb13", 1, 71, 80}, {"Cm11", 1, 71, 70},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.chord);
        ChordRecord chord;
        std::string text = c.chord;
        ASSERT_TRUE(ParseChordName(chord, text, true));
        // Must follow the parse, which fills the same record.
        chord.ScaleKind = uint8_t(c.function);
        // MapChordNote answers without the root, so the root's pitch class is added to get the key
        // that sounds.
        EXPECT_EQ(MapChordNote(c.key, chord) + ChordRootClass(chord), c.sounding);
    }
}

// Takes the degree (7, 9, 11, 13) and the function and gives semitones above the root within the
// octave: a seventh is 11 or 10, a ninth 2 or 1, an eleventh 6 or 5, a thirteenth 9 or 8.
TEST(ChordNoteMappingTest, DefaultTensionsByFunction)
{
    EXPECT_EQ(DefaultTension(7, 1), 11);
    EXPECT_EQ(DefaultTension(7, 2), 10);
    EXPECT_EQ(DefaultTension(9, 15), 2);
    EXPECT_EQ(DefaultTension(9, 2), 1);
    EXPECT_EQ(DefaultTension(11, 14), 6);
    EXPECT_EQ(DefaultTension(11, 1), 5);
    EXPECT_EQ(DefaultTension(13, 6), 9);
    EXPECT_EQ(DefaultTension(13, 7), 8);
}

// A seventh written unmapped is the minor seventh over a plain triad in any
// function, and yields to the seventh or sixth a chord names or stands
// over (a ninth's); other unmapped keys stay as written.
TEST(ChordNoteMappingTest, APinnedSeventhYieldsOnlyToTheChordsOwn)
{
    struct TCase {
        const char *chord;
        int key;
        int sounding;
    };
    // Key 46 is the minor seventh over C. Over F it only moves with the root, 46 + 5 = 51; C6
    // turns it into its sixth 45 and Cmaj7 into its major seventh 47. Key 37 belongs to no such
    // rule and stays as it is.
    const TCase cases[] = {
        {"C", 46, 46},  {"F", 46, 51},     {"Cm", 46, 46}, {"C7", 46, 46},
        {"C6", 46, 45}, {"Cmaj7", 46, 47}, {"C", 37, 37},  {"Cmaj7", 37, 37},
        {"C9", 47, 46}, {"C13", 47, 46},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.chord);
        ChordRecord chord;
        std::string text = c.chord;
        ASSERT_TRUE(ParseChordName(chord, text, true));
        // The same result is expected in each function, unlike MapChordNote, where the function
        // picks the seventh.
        for (int function : {0, 1, 5, 6}) {
            chord.ScaleKind = uint8_t(function);
            EXPECT_EQ(MapPinnedNote(c.key, chord) + ChordRootClass(chord), c.sounding);
        }
    }
}

TEST(ChordNoteMappingTest, BassRootBecomesTheSlashBass)
{
    ChordRecord chord;
    std::string text = "C/G";
    ASSERT_TRUE(ParseChordName(chord, text, true));
    // Over C/G the root 36 becomes G, 43, and the fifth 43 is already that G.
    EXPECT_EQ(MapBassNote(36, chord), 43);
    EXPECT_EQ(MapBassNote(43, chord), 43);
    text = "F/A";
    ASSERT_TRUE(ParseChordName(chord, text, true));
    // For F/A the mapped key is relative to F: 40 + 5 = 45, an A.
    EXPECT_EQ(MapBassNote(36, chord) + ChordRootClass(chord), 45);
}

TEST(PatternChoiceTest, WeightedPickGivesEachItsShare)
{
    // Weights 10 and 1, so the draw is out of 11: 0 to 9 picks the first and 10 the second. Trying
    // all eleven draws makes the shares exact without any chance.
    TPattern heavy(PatternFamilyDrum, 1, 0, 0, 10), light(PatternFamilyDrum, 1, 0, 0, 1);
    const std::vector<const TPattern *> candidates{&heavy, &light};
    std::map<const TPattern *, int> wins;
    for (uint32_t r = 0; r < 11; ++r)
        ++wins[WeightedPick(candidates, [r](uint32_t bound) {
            EXPECT_EQ(bound, 11u);
            return r;
        })];
    EXPECT_EQ(wins[&heavy], 10);
    EXPECT_EQ(wins[&light], 1);
    TPattern none(PatternFamilyDrum, 1, 0, 0, 0);
    // Candidates that all weigh 0 still give a pattern, the first one; only an empty list gives
    // null.
    EXPECT_EQ(WeightedPick({&none, &none}, FirstChoice()), &none);
    EXPECT_EQ(WeightedPick({}, FirstChoice()), nullptr);
}

TEST(PatternChoiceTest, BarClassesAndTheirFallbacks)
{
    // Bars counted from 1 repeat in groups of four: 4, 2, 1, 3.
    const int classes[] = {4, 2, 1, 3, 4, 2, 1, 3};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(BarClassOf(n), classes[n - 1]) << n;
    // The order in which the choice falls back when a class has no pattern: 3, 2, 1, 0 or 4, 1, 0.
    // After 0, every bar, comes 5, which ends the chain.
    EXPECT_EQ(NextBarClass(4), 1);
    EXPECT_EQ(NextBarClass(3), 2);
    EXPECT_EQ(NextBarClass(2), 1);
    EXPECT_EQ(NextBarClass(1), 0);
    EXPECT_EQ(NextBarClass(0), 5);
}

TEST(PatternChoiceTest, DrumChoiceFallsBackToMoreGeneralPatterns)
{
    TStyleObject style("x", 4, 1);
    TStyleInstr &drums = *style.Instruments[0];
    drums.Patterns.FreeItems();
    // The four patterns differ in section or use, so the pointer returned shows which rule chose
    // it.
    const TPattern &every = AddPattern(drums, PatternFamilyDrum, 1, 0, {{0, 10, 36}});
    const TPattern &fours = AddPattern(drums, PatternFamilyDrum, 1, 3, {{0, 10, 38}});
    const TPattern &intro = AddPattern(drums, PatternFamilyDrum, 0, 0, {{0, 10, 40}});
    const TPattern &toPart = AddPattern(drums, PatternFamilyDrum, 1, 6, {{0, 10, 49}});
    const auto rnd = FirstChoice();
    // Class 3 has its own pattern. Class 2 has none, nor has class 1 after it, so the search ends
    // at the one for every bar.
    EXPECT_EQ(SelectDrumPattern(drums, 3, bpOther, 1, rnd), &fours);
    EXPECT_EQ(SelectDrumPattern(drums, 2, bpOther, 1, rnd), &every);
    EXPECT_EQ(SelectDrumPattern(drums, 2, bpOther, 2, rnd), &every) << "repeat falls back to first";
    // The intro's position overrides the section passed in: 1 is given, yet the pattern of section
    // 0 is taken.
    EXPECT_EQ(SelectDrumPattern(drums, 1, bpIntro, 1, rnd), &intro);
    EXPECT_EQ(SelectDrumPattern(drums, 5, bpLastOfPart, 1, rnd), &toPart);
    // The last bar of an ending leads into no further part, so it does not take the to-part
    // pattern.
    EXPECT_EQ(SelectDrumPattern(drums, 5, bpLastOfEnding, 1, rnd), &every);
}

} // namespace

namespace {

// The song as a snapshot with what the song file leaves out but a
// generation changes: the band structure, beat style, loop and sheet.
TSongSnapshot GenerationState(TTapeSong &song)
{
    // The song must have a chord sheet, as it is serialised below without a check.
    TSongSnapshot snapshot = SnapshotSong(song);
    TWriter writer;
    for (const auto &item : *song.BandStruct) {
        writer.WriteInt32(item->Tick);
        writer.WriteInt32(item->Value);
    }
    writer.WriteByte(song.BeatStyle);
    writer.WriteInt32(song.MasterTempo);
    writer.WriteInt32(song.ViewBlock.LoopStart);
    writer.WriteInt32(song.ViewBlock.LoopEnd);
    writer.WriteInt32(song.ViewBlock.LoopMode);
    song.ChordSheet.Get<TBandSong>()->WriteToStream(writer);
    // Added as one more named section, so that SnapshotDifference compares it along with the rest
    // of the song.
    snapshot.Sections.push_back({"band", writer.TakeData()});
    return snapshot;
}

TEST(BandGeneratorTest, AGenerationIsOneUndoStep)
{
    TUndoAppliers appliers;
    // Both sets are needed: a generation changes ordinary tracks and parts as well as the sheet.
    RegisterUndoAppliers(appliers);
    RegisterBandUndoApplier(appliers);
    for (int form : {bfA, bfABA}) {
        SCOPED_TRACE(form);
        TSongBuilder builder;
        // Placed on track 3 on purpose, the track the bass takes, so that undo has a user's track
        // with name, note and chord to bring back.
        builder.Track(3, "Mine").Part(1, 2).Note(0, 96, 60).ChordSymbol(0, "Dm");
        TTapeSong &song = builder.Song();
        // Loop, mode and band structure start from values of their own; had they been left at
        // their defaults, an undo that forgot them could go unnoticed.
        song.ViewBlock.LoopStart = 96;
        song.ViewBlock.LoopEnd = 480;
        song.ViewBlock.LoopMode = 2;
        song.BandStruct->InsertSorted(0, 7);
        MakeSheet(song, 4, {{1, 0, 0}, {3, StartMarkPartStart, 0}, {4, 0, EndMarkFine}});
        auto style = TestStyle();
        style->Tempo = 97;
        // Taken after all the preparation and right before the generation, since undo must return
        // to exactly this point.
        const TSongSnapshot before = GenerationState(song);
        TBandGenerateResult result;
        auto step = DoBandGenerateArrangement(song, *style, form, FirstChoice(), result);
        ASSERT_EQ(result.Error, 0);
        EXPECT_EQ(song.TempoAtTick(0), 97) << "the song plays at the style's tempo";
        ASSERT_FALSE(song.Track(3)->PartList->Empty());
        EXPECT_EQ(song.Track(3)->PartList->First()->PartName, "A First");
        // Taken before the step is pushed, while the song is as generated; redo is compared with
        // it.
        const TSongSnapshot after = GenerationState(song);
        EXPECT_EQ(step->DescriptionId, BandGenerateText);
        song.Undo->Push(std::move(step));
        // Undo, redo and undo once more: the second undo shows that a redo leaves the step able to
        // go back again.
        const std::pair<bool, const TSongSnapshot *> runs[] = {{true, &before}, {false, &after}, {true, &before}};
        for (const auto &[undo, wanted] : runs) {
            const TUndoRunResult r = RunUndoRedo(song, *song.Undo, undo, appliers, false);
            ASSERT_TRUE(r.Ran);
            // The flags tell the caller what to redraw; both the band window and the parts must be
            // among them.
            EXPECT_TRUE(r.Flags & rfBandWindow);
            EXPECT_TRUE(r.Flags & rfParts);
            EXPECT_EQ(SnapshotDifference(*wanted, GenerationState(song)), "") << (undo ? "undo" : "redo");
        }
        EXPECT_EQ(song.Track(3)->TrackName, "Mine") << "the user's track is back";
        EXPECT_EQ(song.TempoAtTick(0), 120) << "and its tempo";
    }
}

} // namespace

namespace {

TEST(BandGeneratorTest, BadInputGeneratesSilenceInsteadOfFailing)
{
    // Seventy instruments: the ones past track 64 have no track.
    auto style = TestStyle(99);
    // An unknown meter code falls back to four beats, yet the code itself is kept.
    EXPECT_EQ(style->Numerator, 4);
    EXPECT_EQ(style->MeterCode, 99);
    style->Instruments[2]->Patterns.FreeItems();
    // Instrument i goes to track i + 2, so index 62 is the last with a track, 64; the seven after
    // it must be passed over without harm.
    while (style->Instruments.Count() < 70)
        style->Instruments.Add(TStyleInstr::CreateCopy(*style->Instruments[1]));
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    // No chord comes before the unreadable "zz9", so there is none to play on and the bass stays
    // silent.
    TBandSong &sheet = MakeSheet(song, 2, {{1, StartMarkPartStart, 0}, {2, 0, EndMarkFine}}, "zz9");
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    EXPECT_FALSE(song.Track(64)->PartList->Empty());
    EXPECT_TRUE(song.Track(3)->PartList->First()->Notes->Empty()) << "no chord, no bass";
    EXPECT_TRUE(song.Track(4)->PartList->First()->Notes->Empty()) << "no patterns";
    EXPECT_FALSE(song.Track(2)->PartList->First()->Notes->Empty()) << "drums need no chord";

    // A sheet without bars has no Fine.
    while (!sheet.Bars.Empty())
        sheet.Bars.DeleteAndFree(0);
    EXPECT_EQ(BandGenerateArrangement(song, *style, bfABA, FirstChoice()).Error, 1);
}

} // namespace

namespace {

// One instrument plays one pattern in every bar (the ending's bars find
// the intro group's copy), the others are off.
std::unique_ptr<TStyleObject> OnePatternStyle(int instrument, std::initializer_list<TNote> notes)
{
    auto style = std::make_unique<TStyleObject>("Rule", 4, 1);
    // Switching the others off leaves one track to look at, instrument + 2.
    for (int i = 0; i < style->Instruments.Count(); ++i)
        style->Instruments[i]->Active = i == instrument ? 1 : 0;
    TStyleInstr &played = *style->Instruments[instrument];
    played.Patterns.FreeItems();
    // Intro and first-pass groups with uses 0 to 2 are enough for each bar to find the pattern;
    // with just one pattern to find, the notes depend on the chords alone.
    for (uint8_t group : {TonalGroupIntro, TonalGroupFirst})
        for (uint8_t r = 0; r <= 2; ++r)
            AddPattern(played, PatternFamilyTonal, group, r, notes);
    return style;
}

// A sheet of the bars' chord slots; section A from bar 1, Fine on the last.
void SlotSheet(TTapeSong &song, const std::vector<std::array<const char *, 4>> &bars)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    // Only shortens, so it takes no more bars than a new sheet has, 48.
    while (sheet->Bars.Count() > int(bars.size()))
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    for (std::size_t n = 0; n < bars.size(); ++n) {
        // The vector counts from 0, GetBar from 1.
        TBandBar &bar = *sheet->GetBar(int(n) + 1);
        // Every bar's marks are set, so nothing of the new sheet's own marks is left. A sheet of
        // one bar would get both part start and Fine.
        bar.StartMarks = n == 0 ? StartMarkPartStart : 0;
        bar.EndMarks = n + 1 == bars.size() ? EndMarkFine : 0;
        for (std::size_t j = 0; j < 4; ++j)
            bar.Slots[j].ChordName = bars[n][j];
    }
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
}

// A generated note as it is heard, with its tick counted from the song's start. The equality lets
// whole lists be compared, and the output operator below lets a failed check print them.
struct TSounding {
    int32_t Tick;
    int32_t Length;
    int Key;
    bool operator==(const TSounding &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TSounding &n)
{
    return out << "{" << n.Tick << ", " << n.Length << ", " << n.Key << "}";
}

// Every note of the track's parts at its song tick, with its length.
std::vector<TSounding> SoundingNotes(TTapeSong &song, int trackNr)
{
    std::vector<TSounding> notes;
    for (const auto &part : *song.Track(trackNr)->PartList) {
        // The n-th entry is the note-off of the n-th note-on, so n may only move on for messages
        // the test below accepts as note-ons.
        const auto offs = part->Notes->NoteOffsOfNoteOns();
        std::size_t n = 0;
        for (const TMidiCounter &entry : *part->Notes)
            for (const TMidiMsg &m : entry.Messages)
                if (m.EventKind() == 0x90 && m.Data2 > 0) {
                    notes.push_back({part->PartStart + entry.Tick, offs[n].Tick - entry.Tick, m.Data1});
                    ++n;
                }
    }
    // Notes on the same tick are put in order of key; the expected lists are written in that
    // order.
    std::sort(notes.begin(), notes.end(), [](const TSounding &a, const TSounding &b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Key < b.Key;
    });
    return notes;
}

// A chord held through the bar is struck again where the next bar starts,
// on a new chord and on the same one, also on the tones the chords share;
// only a pattern note marked as tied continues a held tone.
TEST(BandGeneratorRulesTest, AHeldChordIsStruckAgainAtEveryChange)
{
    struct TCase {
        const char *name;
        uint16_t flags;
        std::vector<TSounding> notes;
    };
    // The flag names are bit numbers and have to be shifted into a mask. A voicing note stands for
    // the whole chord: key 60 comes out as 55, 60, 64 over C and 57, 60, 64 over Am.
    const uint16_t voicing = 1u << NoteFlagVoicing;
    // In the tied case 60 and 64 belong to both chords and ring through three bars, 2 * 384 + 383
    // = 1151 ticks. The 57 enters with Am at 384 and lasts 384 + 383 = 767, as it is tied over the
    // last bar line.
    const TCase cases[] = {
        // C, then A minor struck on both bar lines (60 and 64 again too).
        {"struck",
         voicing,
         {{0, 383, 55},
          {0, 383, 60},
          {0, 383, 64},
          {384, 383, 57},
          {384, 383, 60},
          {384, 383, 64},
          {768, 383, 57},
          {768, 383, 60},
          {768, 383, 64}}},
        // Tied: the shared tones ring on, the new one enters.
        {"tied", uint16_t(voicing | (1u << NoteFlagTie)), {{0, 383, 55}, {0, 1151, 60}, {0, 1151, 64}, {384, 767, 57}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        // The empty third bar goes on with Am, which gives a bar line without a change of chord.
        SlotSheet(song, {{"C", "", "", ""}, {"Am", "", "", ""}, {"", "", "", ""}});
        auto style = OnePatternStyle(2, {{0, 383, 60, c.flags}});
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        EXPECT_EQ(SoundingNotes(song, 4), c.notes);
    }
}

// A slash chord in the middle of a bar puts its bass under the root and
// the fifth of a root-fifth line where the bass lies outside the chord
// (F/G), under the root alone where it is a chord tone (F/A).
TEST(BandGeneratorRulesTest, ASlashChordInMidBarPlaysItsBass)
{
    struct TCase {
        const char *chord;
        std::vector<TSounding> notes;
    };
    // The chord in question begins at 192. Over F the pattern's 36 and 43 become 41 and 48. F/A
    // changes only the root, 40 + 5 = 45, while F/G puts G, 43, in both places.
    const TCase cases[] = {
        {"F/G", {{0, 90, 36}, {96, 90, 43}, {192, 90, 43}, {288, 90, 43}}},
        {"F/A", {{0, 90, 36}, {96, 90, 43}, {192, 90, 45}, {288, 90, 48}}},
        {"F", {{0, 90, 36}, {96, 90, 43}, {192, 90, 41}, {288, 90, 48}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.chord);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        SlotSheet(song, {{"C", "", c.chord, ""}, {"C", "", "", ""}});
        auto style = OnePatternStyle(1, {{0, 90, 36}, {96, 90, 43}, {192, 90, 36}, {288, 90, 43}});
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        // Bar 2 is only there to end the sheet, so its notes are dropped.
        std::vector<TSounding> bar1;
        for (const TSounding &n : SoundingNotes(song, 3))
            if (n.Tick < 384)
                bar1.push_back(n);
        EXPECT_EQ(bar1, c.notes);
    }
}

// A name the chord names do not read is no rest: the band plays on the
// chord before it, as a musician reads past a symbol he does not know;
// "x" and the lead sheet's "N.C." silence it up to the next chord.
TEST(BandGeneratorRulesTest, AnUnreadableNameKeepsTheChordBeforeIt)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    // Bars 2 to 4 hold names that fail in their quality, root, bass or as a whole, so G7 must last
    // through all four bars. After that each silent spelling, "x", "N.C." and "n. c.", is followed
    // by a bar of C that must sound again.
    SlotSheet(song, {{"G7", "", "", ""},
                     {"Cmaj13#11", "", "", ""},
                     {"xyz", "", "C/X", ""},
                     {"C6/9", "", "Q7", ""},
                     {"x", "", "", ""},
                     {"C", "", "", ""},
                     {"N.C.", "", "", ""},
                     {"C", "", "", ""},
                     {"n. c.", "", "", ""},
                     {"C", "", "", ""}});
    auto style = OnePatternStyle(1, {{0, 90, 36}, {192, 90, 43}});
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    // Bars count from 0 here. Asking for a bar without notes makes an empty set, which is just
    // what the rests are tested for.
    std::map<int32_t, std::set<int>> classesOfBar;
    for (const TSounding &n : SoundingNotes(song, 3))
        classesOfBar[n.Tick / 384].insert(n.Key % 12);
    // Root and fifth of G7, G and D, as the pattern writes only 36 and 43.
    const std::set<int> g7{7, 2};
    for (int32_t bar = 0; bar <= 3; ++bar)
        EXPECT_EQ(classesOfBar[bar], g7) << "bar " << bar + 1;
    for (int32_t bar : {4, 6, 8}) {
        EXPECT_TRUE(classesOfBar[bar].empty()) << "bar " << bar + 1 << " is a rest";
        EXPECT_EQ(classesOfBar[bar + 1], (std::set<int>{0, 7})) << "bar " << bar + 2;
    }
}

// The accompaniment ends with the sheet: its last bar plays too, in every
// form, also on a sheet longer than the song's bars.
TEST(BandGeneratorRulesTest, TheLastBarOfTheSheetIsPlayed)
{
    for (int bars : {16, 36, 48}) {
        for (int form : {bfA, bfB, bfAB, bfABA}) {
            SCOPED_TRACE(std::to_string(bars) + " bars, form " + std::to_string(form));
            TSongBuilder builder;
            TTapeSong &song = builder.Song();
            std::vector<std::array<const char *, 4>> sheet(std::size_t(bars), {"C", "", "", ""});
            // A chord of its own in the last bar proves that the last notes come from there and
            // are not a C bar played again.
            sheet.back() = {"G", "", "", ""};
            SlotSheet(song, sheet);
            auto style = OnePatternStyle(1, {{0, 90, 36}, {192, 90, 43}});
            ASSERT_EQ(BandGenerateArrangement(song, *style, form, FirstChoice()).Error, 0);
            const std::vector<TSounding> notes = SoundingNotes(song, 3);
            ASSERT_FALSE(notes.empty());
            // The notes are sorted, so the last one shows the last bar that sounds.
            const int32_t lastBar = notes.back().Tick / 384;
            int32_t end = 0;
            for (const auto &part : *song.Track(3)->PartList)
                end = std::max(end, part->PartEnd);
            // PartEnd is the last tick inside the part, so dividing gives the index of its last
            // bar and not of the one after.
            EXPECT_EQ(lastBar, end / 384) << "the last bar of the parts sounds";
            EXPECT_EQ(notes.back().Key % 12, 2) << "the G of the last bar, on its fifth";
        }
    }
}

// Every note of the track's parts that sounds across the tick.
std::vector<TSounding> HeldAcross(TTapeSong &song, int trackNr, int32_t tick)
{
    // Both comparisons are strict: a note that starts on the tick, or ends exactly there, is not
    // held across it.
    std::vector<TSounding> held;
    for (const TSounding &n : SoundingNotes(song, trackNr))
        if (n.Tick < tick && n.Tick + n.Length > tick)
            held.push_back(n);
    return held;
}

bool StrikesAt(TTapeSong &song, int trackNr, int32_t tick)
{
    for (const TSounding &n : SoundingNotes(song, trackNr))
        if (n.Tick == tick)
            return true;
    return false;
}

// A chord that changes in the middle of a bar is heard: what the chord
// before it still holds stops there unless it belongs to the new chord,
// and a pattern that strikes nothing there plays again from its first note
// at the change; one that strikes there plays as written.
TEST(BandGeneratorRulesTest, AChordChangeInMidBarIsStruckWhereItFalls)
{
    const uint16_t voicing = 1u << NoteFlagVoicing;
    struct TCase {
        const char *name;
        std::vector<TNote> notes;
        int32_t firstStrike; // of the second chord
    };
    // G7 falls on tick 192. Where the pattern's next strike is 96 ticks later, or there is none,
    // it begins again at 192. A strike 40 ticks later, at 232, is near enough to count as the
    // change's own, so nothing is added at 192.
    const TCase cases[] = {
        {"held through the bar", {{0, 383, 60, voicing}}, 192},
        {"pushed into beat three", {{0, 40, 60, voicing}, {144, 86, 60, voicing}}, 192},
        {"struck after beat three", {{96, 40, 60, voicing}, {288, 40, 60, voicing}}, 192},
        {"struck on beat three", {{0, 180, 60, voicing}, {192, 180, 60, voicing}}, 192},
        {"pushed just after it", {{0, 150, 60, voicing}, {232, 100, 60, voicing}}, 232},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        SlotSheet(song, {{"C", "", "G7", ""}, {"F", "", "", ""}});
        auto style = std::make_unique<TStyleObject>("Rule", 4, 1);
        for (int i = 0; i < style->Instruments.Count(); ++i)
            style->Instruments[i]->Active = i == 2 ? 1 : 0;
        TStyleInstr &played = *style->Instruments[2];
        played.Patterns.FreeItems();
        for (uint8_t group : {TonalGroupIntro, TonalGroupFirst})
            for (uint8_t r = 0; r <= 2; ++r) {
                // AddPattern takes an initializer list, which cannot be made from the case's
                // vector, so the pattern is added empty and filled here in the same way.
                TPattern &p = AddPattern(played, PatternFamilyTonal, group, r, {});
                for (const TNote &n : c.notes) {
                    p.Notes->InsertEvent(n.Tick, 0x90, n.Key, 100, n.Flags);
                    p.Notes->InsertEvent(n.Tick + n.Length, 0x80, n.Key, 0);
                }
            }
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        // Pitch classes of G, B, D and F: a note from the C chord may sound on past the change
        // only if it is one of these.
        const std::set<int> g7 = {7, 11, 2, 5};
        for (const TSounding &n : HeldAcross(song, 4, 192))
            EXPECT_TRUE(g7.count(n.Key % 12)) << n << " of C sounds on over G7";
        EXPECT_TRUE(StrikesAt(song, 4, c.firstStrike));
        // No extra strike may come between the change and the one expected.
        for (const TSounding &n : SoundingNotes(song, 4))
            EXPECT_FALSE(n.Tick > 192 && n.Tick < c.firstStrike) << n;
        for (const TSounding &n : HeldAcross(song, 4, 384))
            EXPECT_TRUE(std::set<int>({5, 9, 0}).count(n.Key % 12)) << n << " sounds on over F";
    }
}

// The bass note a slash chord names is the first the bass plays over it,
// at every beat of the bar and whatever tone of a root-fifth line falls
// there; the walking bass's chromatic step leads to it.
TEST(BandGeneratorRulesTest, ASlashChordsBassIsPlayedOnEveryBeat)
{
    // Marks the step that leads on: it is measured from the chord that follows, and its written
    // distance from the root is kept.
    const uint16_t approach = uint16_t((1u << NoteFlagNextChord) | (1u << NoteFlagFixedKey));
    struct TCase {
        std::array<const char *, 4> bar;
        int32_t tick; // where the slash chord begins
        int bass;     // pitch class
    };
    // The pattern strikes only at 0 and 192, so for chords beginning at 96 or 288 the bass needs a
    // strike the pattern does not have. In the last case the note already due on beat three is the
    // fifth.
    const TCase cases[] = {
        {{"C/E", "", "", ""}, 0, 4},   {{"C", "C/E", "", ""}, 96, 4}, {{"C", "", "C/E", ""}, 192, 4},
        {{"C", "", "", "C/E"}, 288, 4}, {{"G", "", "G/B", ""}, 192, 11}, {{"F", "", "", "F/G"}, 288, 7},
        {{"C", "", "C/G", ""}, 192, 7},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.bar[0]) + " " + c.bar[1] + " " + c.bar[2] + " " + c.bar[3]);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        SlotSheet(song, {c.bar, {"C", "", "", ""}});
        // Root on one, fifth on three: the fifth falls on the slash chord's
        // beat three.
        auto style = OnePatternStyle(1, {{0, 180, 36}, {192, 180, 43}});
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        // First note at or after the slash chord's start: its pitch class if it falls exactly
        // there, -2 if it comes later, -1 if there is none. Neither negative value can equal a
        // pitch class.
        int first = -1;
        for (const TSounding &n : SoundingNotes(song, 3))
            if (n.Tick >= c.tick && first < 0)
                first = n.Tick == c.tick ? n.Key % 12 : -2;
        EXPECT_EQ(first, c.bass);
    }
    // A walk into C/E steps a half tone from above onto E, into C onto C.
    for (const auto &[next, step] : {std::pair{"C/E", 5}, std::pair{"C", 1}}) {
        SCOPED_TRACE(next);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        SlotSheet(song, {{"G7", "", "", ""}, {next, "", "", ""}, {"C", "", "", ""}});
        // The last quarter, 37, is a half tone above the written root 36. Before C/E it must sound
        // as F (4 + 1 = 5), before C as C sharp (0 + 1 = 1).
        auto style = OnePatternStyle(1, {{0, 90, 36}, {96, 90, 40}, {192, 90, 43}, {288, 90, 37, approach}});
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        const std::vector<TSounding> notes = SoundingNotes(song, 3);
        const auto walk = std::find_if(notes.begin(), notes.end(), [](const TSounding &n) { return n.Tick == 288; });
        // Stops here if there is no such note, as the next line reads through the iterator.
        ASSERT_NE(walk, notes.end());
        EXPECT_EQ(walk->Key % 12, step);
    }
}

// The chords of a six-eight sheet stand on its dotted beats, those of a
// two-four sheet on its two quarters; a chord of a slot past the bar's end
// moves onto the bar's last beat rather than sounding on the next bar's
// downbeat.
TEST(BandGeneratorRulesTest, SheetChordsStandOnTheBeatsOfTheMeter)
{
    struct TCase {
        uint8_t meterCode, numerator, denominator;
        std::array<const char *, 4> bar;
        std::vector<std::string> chords; // tick:name of the first bar
    };
    // In 2/4 the third slot would stand at 192, which is the next bar line, so its chord moves
    // back to 96. If slot 2 already has a chord there, that one stays: C, D, G gives D at 96. In
    // 6/8 the second slot is at 144.
    const TCase cases[] = {
        {24, 6, 8, {"C", "G", "", ""}, {"0:C", "144:G"}},
        {2, 2, 4, {"C", "G", "", ""}, {"0:C", "96:G"}},
        {2, 2, 4, {"C", "", "G", ""}, {"0:C", "96:G"}},
        {2, 2, 4, {"C", "D", "G", ""}, {"0:C", "96:D"}},
        {3, 3, 4, {"C", "", "G", ""}, {"0:C", "192:G"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.meterCode));
        TSongBuilder builder(96, 4);
        builder.Meter(1, c.numerator, c.denominator);
        TTapeSong &song = builder.Song();
        SlotSheet(song, {c.bar, {"F", "", "", ""}});
        auto style = OnePatternStyle(2, {{0, 40, 60, 1u << NoteFlagVoicing}});
        // OnePatternStyle makes a 4/4 style, so code, numerator and denominator are all set here
        // to match the song's meter.
        style->MeterCode = c.meterCode;
        style->Numerator = c.numerator;
        style->Denominator = c.denominator;
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        const int32_t barTicks = song.TaktArtList->GetBarLengthTicks(1);
        // Written as tick and name in one string; the loop at the end gets the tick back with
        // stoi, which stops reading at the colon.
        std::vector<std::string> chords;
        for (const auto &e : *song.ChordList)
            if (e->Tick < barTicks)
                chords.push_back(std::to_string(e->Tick) + ":" + e->Text);
        EXPECT_EQ(chords, c.chords);
        // The chord instrument strikes each of them where it stands.
        for (const std::string &chord : c.chords)
            EXPECT_TRUE(StrikesAt(song, 4, std::stoi(chord))) << chord;
    }
}

// A sheet of 999 bars with a chord on every beat, slash chords among them,
// one over its own root (C/C), one over a bass no chord tone names, and
// silent ones: every bar is played, the bass plays each slash chord's
// bass where it begins, and nothing is left sounding past the song.
TEST(BandGeneratorRulesTest, ALongSheetWithAChordOnEveryBeatPlaysEveryBar)
{
    constexpr int Bars = 999;
    TSongBuilder builder(96, Bars);
    TTapeSong &song = builder.Song();
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    // Lengthens the new sheet; a bar's number is the count before it is added plus one, so numbers
    // run on without a gap to 999.
    while (sheet->Bars.Count() < Bars)
        sheet->Bars.AddNew<TBandBar>(uint16_t(sheet->Bars.Count() + 1), SheetKind44);
    const std::array<const char *, 4> beats = {"C/C", "G/B", "Am7/F#", "F/G"};
    // Every hundredth bar is silent on its third beat only. The other beats still have chords, so
    // those bars count as played too.
    for (int n = 1; n <= Bars; ++n)
        for (std::size_t j = 0; j < 4; ++j)
            sheet->GetBar(n)->Slots[j].ChordName = n % 100 == 0 && j == 2 ? "x" : beats[j];
    sheet->GetBar(1)->StartMarks = StartMarkPartStart;
    sheet->GetBar(Bars)->EndMarks = EndMarkFine;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    auto style = TestStyle();
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
    // Ticks in a bar, 384; a note's tick divided by it gives its bar, and the remainder its place
    // in the bar.
    const int32_t bar = 4 * 96;
    for (int track : {3, 4}) {
        SCOPED_TRACE(track);
        std::set<int32_t> barsPlayed;
        int32_t end = 0;
        for (const TSounding &n : SoundingNotes(song, track)) {
            barsPlayed.insert(n.Tick / bar);
            end = std::max(end, n.Tick + n.Length);
        }
        // The set counts a bar once however many notes it has, so 999 entries mean that no bar was
        // left out.
        EXPECT_EQ(int(barsPlayed.size()), Bars);
        EXPECT_LE(end, Bars * bar);
    }
    // Pitch classes of the basses named: C is 0, B is 11, F sharp is 6, G is 7.
    const std::map<int32_t, int> bassOfBeat = {{0, 0}, {96, 11}, {192, 6}, {288, 7}};
    // Ten bars are enough and stay clear of bar 100, the first with a silent beat. Notes between
    // the beats are passed over.
    for (const TSounding &n : SoundingNotes(song, 3))
        if (n.Tick < 10 * bar && bassOfBeat.count(n.Tick % bar)) {
            EXPECT_EQ(n.Key % 12, bassOfBeat.at(n.Tick % bar)) << n;
        }
}

// The song takes the style's tempo, whether or not its tempo may be
// edited, at its tempo event on the first tick or else as its master tempo;
// a style without a tempo leaves the song's.
TEST(BandGeneratorRulesTest, TheSongTakesTheStylesTempo)
{
    struct TCase {
        const char *name;
        bool tempoEvent;
        int32_t styleTempo;
        int32_t songTempo;
    };
    // A style tempo of 0 means it has none, so the song keeps its 120.
    const TCase cases[] = {
        {"master tempo", false, 84, 84},
        {"tempo event", true, 176, 176},
        {"working copy without a tempo", false, 0, 120},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        // With an event on the first tick, that event must take the new tempo, as changing the
        // master tempo alone would not be heard.
        if (c.tempoEvent)
            song.GlobalCtrlColl->InsertTempo(0, 120);
        MakeSheet(song, 2, {{1, StartMarkPartStart, 0}, {2, 0, EndMarkFine}});
        auto style = TestStyle();
        style->Tempo = c.styleTempo;
        ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, FirstChoice()).Error, 0);
        EXPECT_EQ(song.TempoAtTick(0), c.songTempo);
        // The existing event is changed, not joined by a second, and a song without one does not
        // gain one.
        EXPECT_EQ(song.GlobalCtrlColl->Count(), c.tempoEvent ? 1 : 0);
        // The new tempo arrives although editing is off, and the switch itself is left alone.
        EXPECT_FALSE(song.TempoEditEnabled);
    }
}

} // namespace

} // namespace band_generator_test
