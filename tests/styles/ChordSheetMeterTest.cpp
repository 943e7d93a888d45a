// The chord sheet under a style's meter: the sheet keeps its bars, each
// bar's chords stand in their order on the beats of the new bar, and going
// back to the old meter gives the sheet back as it was.
#include "styles/ChordSheetMeter.h"

#include "SongBuilder.h"
#include "actions/GlobalActions.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "styles/BandChordEdit.h"
#include "styles/BandGenerator.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <utility>

namespace chord_sheet_meter_test {

namespace {

constexpr int32_t Q = 96;

using TBars = std::vector<std::vector<std::string>>; // each bar's four slots
using TPlayed = std::vector<std::pair<int32_t, std::string>>;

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

TBandBar Bar(const std::vector<std::string> &slots)
{
    TBandBar bar(1, SheetKind44);
    for (std::size_t s = 0; s < slots.size(); ++s)
        bar.Slots[s].ChordName = slots[s];
    return bar;
}

// Every bar's slots and marks, to compare a sheet with itself later.
std::vector<std::string> Snapshot(const TBandSong &sheet)
{
    std::vector<std::string> out;
    for (const auto &bar : sheet.Bars) {
        std::string row = std::to_string(bar->StartMarks) + "/" + std::to_string(bar->EndMarks);
        for (const TChordData &slot : bar->Slots)
            row += "|" + slot.ChordName + ":" + std::to_string(slot.InstrumentMask);
        out.push_back(row);
    }
    return out;
}

TPlayed Generated(TTapeSong &song, uint8_t meterCode)
{
    const TStyleObject style("Style", meterCode, 1);
    EXPECT_EQ(BandGenerateArrangement(song, style, bfA, [](uint32_t) { return 0u; }).Error, 0);
    TPlayed played;
    for (const auto &entry : *song.ChordList)
        played.push_back({entry->Tick, entry->Text});
    return played;
}

} // namespace

TEST(ChordSheetMeter, ABarsChordsStandInTheirOrderOnTheNewBarsBeats)
{
    const struct {
        const char *Name;
        std::vector<std::string> Slots;
        int Beats;
        TSlotBeats Expected;
    } cases[] = {
        {"every chord on its own beat", {"C", "", "G", ""}, 4, {0, -1, 2, -1}},
        {"three beats keep beats 1 and 3", {"C", "", "G", ""}, 3, {0, -1, 2, -1}},
        {"beat 4 of three moves onto the last beat", {"C", "", "", "G"}, 3, {0, -1, -1, 2}},
        {"two dotted beats: beat 3 onto the second", {"C", "", "G", ""}, 2, {0, -1, 1, -1}},
        {"a lone chord on beat 3 of two", {"", "", "G", ""}, 2, {-1, -1, 1, -1}},
        {"chords on 3 and 4 of three move up together", {"", "", "F", "G"}, 3, {-1, -1, 1, 2}},
        {"four chords on three beats: the first three sound", {"C", "D", "E", "F"}, 3, {0, 1, 2, -1}},
        {"one beat: the downbeat chord", {"C", "", "G", ""}, 1, {0, -1, -1, -1}},
        {"no beats: nothing sounds", {"C"}, 0, {-1, -1, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TBandBar bar = Bar(c.Slots);
        EXPECT_EQ(ChordSlotBeats(bar, c.Beats), c.Expected);
        // An edit on a beat reaches the chord shown there.
        for (int s = 0; s < ChordSlotsPerBar; ++s) {
            if (c.Expected[std::size_t(s)] >= 0) {
                EXPECT_EQ(ChordSlotOfBeat(bar, c.Beats, c.Expected[std::size_t(s)]), s);
            }
        }
    }
    // A beat no chord stands on is its own slot, and that slot is empty.
    const TBandBar bar = Bar({"", "", "F", "G"});
    EXPECT_EQ(ChordSlotOfBeat(bar, 3, 0), 0);
}

// The new user's case: a four-four sheet with chords on beats 1 and 3,
// played in three-four, six-eight and four-four again.
TEST(ChordSheetMeter, AStyleOfAnotherMeterKeepsTheBarsAndARoundTripGivesTheSheetBack)
{
    TSongBuilder builder(Q, 48);
    TTapeSong &song = builder.Song();
    constexpr int Bars = 32;
    TBars bars;
    for (int n = 0; n < Bars; ++n)
        bars.push_back({n % 2 ? "Dm7" : "C", "", n % 2 ? "G7" : "Am", ""});
    auto sheet = Sheet(bars);
    sheet->Bars[Bars - 1]->EndMarks = EndMarkFine;
    sheet->Bars[4]->StartMarks |= StartMarkPartStart;
    sheet->Bars[4]->Slots[2].InstrumentMask = 5;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    const std::vector<std::string> before = Snapshot(*ChordSheetOf(song));
    const TPlayed in44 = Generated(song, 4);
    ASSERT_EQ(in44.size(), std::size_t(2 * Bars));

    const struct {
        uint8_t Numerator, Denominator, Code;
        int32_t BarTicks, SecondChord;
    } meters[] = {{3, 4, 3, 3 * Q, 2 * Q}, {6, 8, 24, 3 * Q, 3 * Q / 2}, {4, 4, 4, 4 * Q, 2 * Q},
                  {3, 4, 3, 3 * Q, 2 * Q}, {4, 4, 4, 4 * Q, 2 * Q}};
    for (const auto &m : meters) {
        SCOPED_TRACE(std::to_string(m.Numerator) + "/" + std::to_string(m.Denominator));
        DoTimeSignatureSetWholeSong(song, MakeMeter(m.Numerator, m.Denominator));
        SyncChordSheetMeter(song);
        EXPECT_EQ(Snapshot(*ChordSheetOf(song)), before) << "the sheet is the one typed";
        EXPECT_EQ(ChordsWithoutBeat(song), 0);
        const TPlayed played = Generated(song, m.Code);
        ASSERT_EQ(played.size(), in44.size()) << "every chord once, no bar more";
        for (std::size_t i = 0; i < played.size(); ++i) {
            const int32_t bar = int32_t(i / 2);
            EXPECT_EQ(played[i].first, bar * m.BarTicks + (i % 2 ? m.SecondChord : 0)) << played[i].second;
            EXPECT_EQ(played[i].second, in44[i].second);
        }
        // The chord edit finds the chord of beat 3 where the sheet shows it.
        EXPECT_EQ(FindSheetSlotAtTick(song, 4 * m.BarTicks + m.SecondChord).Slot, 3);
        EXPECT_EQ(ChordEditMaskAt(song, 4 * m.BarTicks + m.SecondChord), 5);
    }
    EXPECT_EQ(Generated(song, 4), in44);
}

// Chords past a short bar's beats stay in the sheet, told, and sound again
// when the bar has room for them.
TEST(ChordSheetMeter, ChordsWithoutABeatAreCountedAndKept)
{
    TSongBuilder builder(Q, 8);
    TTapeSong &song = builder.Song();
    song.ChordSheet = TOwnedObject::Own(Sheet({{"C", "D", "E", "F"}, {"G", "", "A", ""}}));
    EXPECT_EQ(ChordsWithoutBeat(song), 0);
    DoTimeSignatureSetWholeSong(song, MakeMeter(3, 4));
    EXPECT_EQ(ChordsWithoutBeat(song), 1);
    DoTimeSignatureSetWholeSong(song, MakeMeter(6, 8));
    EXPECT_EQ(ChordsWithoutBeat(song), 2);
    DoTimeSignatureSetWholeSong(song, MakeMeter(4, 4));
    EXPECT_EQ(ChordsWithoutBeat(song), 0);
    EXPECT_EQ(ChordSheetOf(song)->Bars[0]->Slots[3].ChordName, "F");
}

} // namespace chord_sheet_meter_test
