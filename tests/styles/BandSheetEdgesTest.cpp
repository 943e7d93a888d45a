// Chord sheets at their edges, played by the shipped styles: the last bar of
// a sheet of any length sounds in every instrument, names survive a change
// of meter, and bad input (unknown names by the hundred, names far too
// long, a slash over no note, an empty first bar, an empty sheet) leaves a
// band that plays what it reads and a band song that keeps every name.

#include "SongBuilder.h"
#include "actions/GlobalActions.h"
#include "base/DefaultStylesIni.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/BandGenerator.h"
#include "styles/BandChordEdit.h"
#include "styles/BandStyleFile.h"
#include "styles/ChordSheetFile.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace band_sheet_edges_test {

namespace {

constexpr int BassTrack = 3;
constexpr int ChordTrack = 4;

std::unique_ptr<TStyleObject> Shipped(const std::string &relativePath)
{
    std::unique_ptr<TStyleObject> style;
    std::string error;
    EXPECT_TRUE(LoadBandStyle(std::string(MV_BAND_STYLES_DIR) + "/" + relativePath, style, &error))
        << relativePath << ": " << error;
    return style;
}

// A sheet of the style's meter, one name a bar (the first of `names` in
// bar 1, and so on round), section A from bar 1 and Fine on the last.
void NameSheet(TTapeSong &song, int bars, const std::vector<std::string> &names)
{
    const uint16_t meter = MakeMeter(song.TaktArtList->First()->Numerator, song.TaktArtList->First()->Denominator);
    auto sheet = std::make_unique<TBandSong>(SheetKindOfMeter(meter));
    while (sheet->Bars.Count() > bars)
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    while (sheet->Bars.Count() < bars)
        sheet->Bars.AddNew<TBandBar>(uint16_t(sheet->Bars.Count() + 1), sheet->SheetKind);
    for (int n = 1; n <= bars; ++n) {
        TBandBar &bar = *sheet->GetBar(n);
        bar.StartMarks = n == 1 ? StartMarkPartStart : 0;
        bar.EndMarks = n == bars ? EndMarkFine : 0;
        bar.Slots[0].ChordName = names[std::size_t(n - 1) % names.size()];
    }
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
}

// The song bars (1-based) in which the track strikes a note.
std::set<int32_t> BarsStruck(TTapeSong &song, int trackNr)
{
    std::set<int32_t> bars;
    for (const auto &part : *song.Track(trackNr)->PartList)
        for (const TMidiCounter &entry : *part->Notes)
            for (const TMidiMsg &m : entry.Messages)
                if (m.EventKind() == 0x90 && m.Data2 > 0) {
                    int32_t bar = 1, start = 0;
                    song.TaktArtList->TickToBarStart(part->PartStart + entry.Tick, bar, start);
                    bars.insert(bar);
                }
    return bars;
}

// The sheet's names, slot by slot, bar by bar.
std::vector<std::string> SheetNames(const TBandSong *sheet)
{
    std::vector<std::string> names;
    for (int i = 0; sheet && i < sheet->Bars.Count(); ++i)
        for (const TChordData &slot : sheet->Bars[i]->Slots)
            if (!slot.ChordName.empty())
                names.push_back(slot.ChordName);
    return names;
}

} // namespace

// A sheet of 36 bars, typed into a song of the style's meter, ends in a
// bar that every instrument plays, and the song is as long as the sheet.
TEST(BandSheetEdgesTest, TheLastBarOfASheetSoundsInEveryInstrument)
{
    struct TCase {
        const char *style;
        uint8_t numerator, denominator;
    };
    const TCase cases[] = {{"Styles/Standard/Walzer.sty", 3, 4}, {"Styles/Standard/Pop.sty", 4, 4}};
    for (const TCase &c : cases) {
        for (int bars : {35, 36, 37}) {
            SCOPED_TRACE(std::string(c.style) + ", " + std::to_string(bars) + " bars");
            auto style = Shipped(c.style);
            ASSERT_NE(style, nullptr);
            TSongBuilder builder(96, 48);
            builder.Meter(1, c.numerator, c.denominator);
            TTapeSong &song = builder.Song();
            NameSheet(song, bars, {"C", "Am", "Dm7", "G7"});
            ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, [](uint32_t) { return 0u; }).Error, 0);
            for (int track : {BassTrack, ChordTrack}) {
                const std::set<int32_t> struck = BarsStruck(song, track);
                ASSERT_FALSE(struck.empty()) << "track " << track;
                EXPECT_EQ(*struck.rbegin(), bars) << "track " << track;
            }
            EXPECT_GE(song.GetBarCount(), bars);
        }
    }
}

// Every name of a three-four sheet, those the chord names cannot read among
// them, stands on the sheet in a style's four-four, in the same order, and
// the generator then hands each to the band.
TEST(BandSheetEdgesTest, EveryNameSurvivesAChangeOfMeter)
{
    const std::vector<std::string> names = {"C", "Cmaj13#11", "C6/9", "G7", "xyz", "N.C.", "Am7", "C/X", "F"};
    TSongBuilder builder(96, 48);
    builder.Meter(1, 3, 4);
    TTapeSong &song = builder.Song();
    NameSheet(song, 36, names);
    DoTimeSignatureSetWholeSong(song, MakeMeter(4, 4));
    SyncChordSheetMeter(song);
    EXPECT_EQ(ChordsWithoutBeat(song), 0);
    std::vector<std::string> typed;
    for (int n = 0; n < 36; ++n)
        typed.push_back(names[std::size_t(n) % names.size()]);
    EXPECT_EQ(SheetNames(ChordSheetOf(song)), typed);
    // The sheet shown again, as the band window shows it on a song switch.
    BuildChordSheetScore(song);
    EXPECT_EQ(SheetNames(ChordSheetOf(song)), typed);
    auto style = Shipped("Styles/Standard/Pop.sty");
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(BandGenerateArrangement(song, *style, bfA, [](uint32_t) { return 0u; }).Error, 0);
    std::vector<std::string> handed;
    for (const auto &entry : *song.ChordList)
        handed.push_back(entry->Text);
    EXPECT_EQ(handed, typed);
}

// Bad input a user gives the band: it plays on what it reads (a bar after
// one it can read always sounds), what it cannot read is named in a
// message, and the band song saved and read back holds every name the
// sheet shows.
TEST(BandSheetEdgesTest, BadInputKeepsTheBandPlayingAndTheBandSongWhole)
{
    const std::string longName = "C" + std::string(199, 'x');
    struct TCase {
        const char *what;
        int bars;
        std::vector<std::string> names; // one a bar, round; typed as a user types them
        int error;                      // of the generation
        int firstPlayedBar;             // 0: the bass plays nothing
        int unreadable;                 // names told as not read
    };
    const TCase cases[] = {
        {"500 bars, every other name unknown", 500, {"C", "xyz", "G7", "Cmaj13#11", "Am", "C6/9", "F", "Q7"}, 0, 1,
         250},
        // The grammar reads a root with text after it; the slot keeps what
        // its file field holds.
        {"a name of 200 characters", 8, {"C", longName, "F", "G"}, 0, 1, 0},
        {"a slash bass that is no note", 8, {"C", "C/X", "G"}, 0, 1, 3},
        {"an empty first bar", 8, {"", "Am", "Dm", "G7"}, 0, 2, 0},
        {"an empty sheet", 8, {""}, 0, 0, 0},
    };
    auto style = Shipped("Styles/Standard/Pop.sty");
    ASSERT_NE(style, nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TSongBuilder builder(96, c.bars);
        TTapeSong &song = builder.Song();
        NameSheet(song, c.bars, {""});
        int told = 0;
        for (int n = 0; n < c.bars; ++n) {
            const std::string &name = c.names[std::size_t(n) % c.names.size()];
            if (name.empty())
                continue;
            StoreSheetChord(song, song.TaktArtList->BarToTick(n + 1), name, AllInstrumentsMask);
            const std::string stored = ChordSheetOf(song)->GetBar(n + 1)->Slots[0].ChordName;
            EXPECT_EQ(stored, name.substr(0, ChordNameMaxLength));
            if (!UnreadableChordMessage(stored, false).empty())
                ++told;
        }
        EXPECT_EQ(told, c.unreadable);
        const std::vector<std::string> shown = SheetNames(ChordSheetOf(song));

        const TBandGenerateResult result = BandGenerateArrangement(song, *style, bfA, [](uint32_t) { return 0u; });
        ASSERT_EQ(result.Error, c.error);
        const std::set<int32_t> struck = BarsStruck(song, BassTrack);
        if (c.firstPlayedBar == 0) {
            EXPECT_TRUE(struck.empty());
        } else {
            for (int32_t bar = c.firstPlayedBar; bar <= c.bars; ++bar)
                EXPECT_TRUE(struck.count(bar)) << "bar " << bar << " is silent";
        }

        const std::unique_ptr<TBandSong> back = ReadChordSheetFileBytes(WriteChordSheetFileBytes(*ChordSheetOf(song)));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(SheetNames(back.get()), shown) << "the band song holds what the sheet shows";
    }
}

} // namespace band_sheet_edges_test
