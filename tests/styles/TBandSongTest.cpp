/*
 * Checks the band sheet model and its binary stream form: the bars of a new sheet, bar lookup and
 * renumbering, and the writing and reading of sheets and single chord slots. The stream tests
 * write through a TWriter, or lay out bytes by hand, and read them through a TReader whose
 * TFileFormat decides which record form is expected. FilledSheet supplies the data for both the
 * round trip and the damaged-stream test, so a new stored field needs a value there to be covered
 * by either.
 */
#include "styles/TBandSong.h"

#include "../base/TestUtil.h"
#include "base/AnsiText.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace t_band_song_test {

namespace {

struct TKindCase {
    uint8_t kind;
    std::array<uint8_t, 4> slotKinds;
};

TEST(TBandSongTest, NewSheetHas48BarsWithSlotKindsOfItsMeter)
{
    // Kind 7 is neither of the two named kinds and gives slot kind 0 throughout; the 3/4 sheet
    // leaves just its fourth slot at 0.
    const TKindCase cases[] = {{SheetKind44, {1, 0, 1, 0}}, {SheetKind34, {3, 3, 3, 0}}, {7, {0, 0, 0, 0}}};
    for (const TKindCase &c : cases) {
        SCOPED_TRACE(int(c.kind));
        const TBandSong sheet(c.kind);
        ASSERT_EQ(sheet.Bars.Count(), 48);
        for (int n = 1; n <= 48; ++n) {
            const TBandBar *bar = sheet.GetBar(n);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->Number, n);
            EXPECT_EQ(bar->StartMarks, n == 1 ? StartMarkPartStart : 0);
            EXPECT_EQ(bar->EndMarks, 0);
            for (int s = 0; s < 4; ++s) {
                EXPECT_EQ(bar->Slots[size_t(s)].SlotKind, c.slotKinds[size_t(s)]);
                EXPECT_TRUE(bar->Slots[size_t(s)].AllInstruments());
                EXPECT_TRUE(bar->Slots[size_t(s)].ChordName.empty());
            }
        }
    }
}

TEST(TBandSongTest, GetBarIsNoneOutsideTheSheet)
{
    TBandSong sheet(SheetKind44);
    EXPECT_EQ(sheet.GetBar(48), sheet.Bars.Last());
    EXPECT_EQ(sheet.GetBar(0), nullptr);
    EXPECT_EQ(sheet.GetBar(49), nullptr);
    EXPECT_EQ(sheet.GetBar(-1), nullptr);
}

TEST(TBandSongTest, RenumberBarsFollowsThePositions)
{
    TBandSong sheet(SheetKind44);
    // With the first bar gone, position 1 holds number 2, and the move then breaks the sequence
    // too, so the numbers must be given anew from 1 to 47.
    sheet.Bars.DeleteAndFree(0);
    sheet.Bars.Move(10, 0);
    sheet.RenumberBars();
    ASSERT_EQ(sheet.Bars.Count(), 47);
    for (int n = 1; n <= 47; ++n)
        EXPECT_EQ(sheet.GetBar(n)->Number, n);
}

// A sheet with something in every field a file keeps.
TBandSong FilledSheet()
{
    TBandSong sheet(SheetKind34);
    TBandBar &bar = *sheet.GetBar(2);
    bar.StartMarks = StartMarkRepeatBegin | StartMarkCoda;
    bar.EndMarks = EndMarkFine | EndMarkAlCoda;
    bar.SectionNumber = 3;
    bar.Slots[0].ChordName = "Cmaj7";
    bar.Slots[1].ChordName = "F#m7b5";
    bar.Slots[1].ChordExtra = "Gb";
    bar.Slots[1].InstrumentMask = 5;
    // A guitar chord code: bytes after "@", held as CP1252 code points.
    bar.Slots[2].ChordName = "G7@" + AnsiToUtf8("\x81\xE9\x90\x01");
    // An empty mask in the last slot of the last bar differs from the all-instruments default, so
    // losing the end of the stream shows in the comparison.
    sheet.GetBar(48)->Slots[3].InstrumentMask = 0;
    return sheet;
}

TEST(TBandSongTest, SheetReadsBackEqualInEveryFormatThatReadsIt)
{
    TBandSong sheet = FilledSheet();
    TWriter w(2);
    sheet.WriteToStream(w);
    for (int16_t version : {2, 3, 4, 5}) {
        SCOPED_TRACE(version);
        // The same bytes, written once as version 2, are read under each version, so the sheet
        // layout must be identical from 2 to 5.
        TReader r(w.Data(), TFileFormat::ForWriting(version));
        const auto back = TBandSong::CreateFromReaderV3(r);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_TRUE(*back == sheet);
    }
}

TEST(TBandSongTest, SlotRecordIsPinnedAndChordCodeKeepsItsBytes)
{
    TChordData slot;
    slot.SlotKind = 1;
    slot.ChordName = "C@" + AnsiToUtf8("\xE9");
    slot.ChordExtra = "D";
    slot.InstrumentMask = 26;
    TWriter w(2);
    slot.WriteToStream(w);
    // The length byte counts stored bytes, not UTF-8 ones: the name takes four bytes in memory but
    // goes out as three.
    TBytes expected = Bytes({1, 3, 'C', '@', 0xE9});
    // The name field is a length byte plus 20 characters, so the extra text starts at offset 1 +
    // 21 = 22.
    expected.resize(1 + 21, 0);
    // Six bytes of extra text (length plus five characters) come first, then the mask as two
    // bytes, low byte first: 26, 0.
    const TBytes extra = Bytes({1, 'D', 0, 0, 0, 0, 26, 0});
    expected.insert(expected.end(), extra.begin(), extra.end());
    expected.resize(ChordSlotRecordSize, 0);
    EXPECT_EQ(w.Data(), expected);
}

TEST(TBandSongTest, LongTextsKeepTheirFirstCharacters)
{
    TChordData slot;
    slot.ChordName = "Cmaj7b9#11add13/Bb-long";
    slot.ChordExtra = "Abcdefg";
    TWriter w(2);
    slot.WriteToStream(w);
    TReader r(w.Data(), w.Format());
    const TChordData back = TChordData::CreateFromReader(r);
    EXPECT_EQ(back.ChordName, "Cmaj7b9#11add13/Bb-l");
    EXPECT_EQ(back.ChordExtra, "Abcde");

    // A damaged length byte above the field keeps the whole field.
    TBytes bytes = w.Data();
    // Offsets 1 and 22 are the two length bytes; 200 and 99 exceed the 20 and 5 characters their
    // fields hold.
    bytes[1] = 200;
    bytes[22] = 99;
    TReader damaged(bytes, w.Format());
    const TChordData cut = TChordData::CreateFromReader(damaged);
    EXPECT_EQ(cut.ChordName, "Cmaj7b9#11add13/Bb-l");
    EXPECT_EQ(cut.ChordExtra, "Abcde");
    EXPECT_TRUE(damaged.AtEnd());
}

// The oldest slot form: kind, name, extra, three strategy strings.
TBytes OldSlot(const std::array<std::string, 3> &strategies)
{
    TBytes b = Bytes({0, 1, 'C'});
    b.resize(1 + 21 + 6, 0);
    for (const std::string &s : strategies) {
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        // The size already includes the text, so this pads each string to 20 bytes after its
        // length byte.
        b.resize(b.size() + 20 - s.size(), 0);
    }
    return b;
}

TEST(TBandSongTest, OldestSlotFormGivesTheMaskFromItsStrategies)
{
    struct TCase {
        // Bits 3 and 4 are set in each result (24), and string i adds bit i on an exact match: the
        // middle one alone gives 24 + 2 = 26. Other case or a trailing space does not match.
        std::array<std::string, 3> strategies;
        uint16_t mask;
    } cases[] = {
        {{"", "[Strategie]", ""}, 26},
        {{"[Strategie]", "[Strategie]", "[Strategie]"}, 31},
        {{"", "", ""}, 24},
        {{"[Strategie]", "[strategie]", "[Strategie] "}, 25},
    };
    TFileFormat oldest = TFileFormat::ForWriting(2);
    // Class version 0 for the chord data is what selects the old slot form; the rest of the format
    // stays at version 2.
    oldest.ClassVersions[csChordData] = 0;
    for (const TCase &c : cases) {
        const TBytes bytes = OldSlot(c.strategies);
        ASSERT_EQ(bytes.size(), OldChordSlotRecordSize);
        TReader r(bytes, oldest);
        const TChordData slot = TChordData::CreateFromReader(r);
        EXPECT_EQ(slot.InstrumentMask, c.mask) << c.strategies[0] << "|" << c.strategies[1];
        EXPECT_EQ(slot.ChordName, "C");
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(TBandSongTest, DamagedSheetsRaiseTheReadError)
{
    TBandSong sheet = FilledSheet();
    TWriter w(2);
    sheet.WriteToStream(w);
    const TBytes whole = w.Data();
    // The full size is never reached, so each cut tried is a true truncation, beginning with an
    // empty stream.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        TReader r(TBytes(whole.begin(), whole.begin() + std::ptrdiff_t(size)), w.Format());
        EXPECT_THROW(TBandSong::CreateFromReader(r), EReadError) << size;
    }
    // A bar count the bytes left cannot hold is refused before any bar is read.
    TBytes counted = whole;
    counted[3] = counted[5] = 0xFF;
    counted[4] = counted[6] = 0xFF;
    TReader r(counted, w.Format());
    EXPECT_THROW(TBandSong::CreateFromReader(r), EReadError);
}

} // namespace

} // namespace t_band_song_test
