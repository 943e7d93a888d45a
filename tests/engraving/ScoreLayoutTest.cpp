#include "ScoreLayoutRig.h"

#include "base/QorErrors.h"
#include "scorelayout/TLineInfoList.h"
#include "song/TTaktArtListe.h"

#include <gtest/gtest.h>

#include <random>

namespace score_layout_test {

namespace {

// Spacing values of the standard mode: bar-start gap, clef, time signature,
// base end space.
constexpr int32_t S0 = 38, S1 = 80, S2 = 50, S3 = -9;
constexpr int32_t ThreeSharps = 80; // key signature width of A major
constexpr uint8_t KeyA = 11;

// A song of quarter notes in every bar of track 2.
// Bars of four quarters C D E F: no accidental asks for room, so a bar's
// width is its header, four quarter widths and its end space.
void QuarterSong(TScoreLayoutRig &rig, int32_t bars)
{
    constexpr uint8_t Keys[] = {60, 62, 64, 65};
    rig.Build.Track(2, "Melody");
    for (int bar = 1; bar <= bars; ++bar)
        for (int q = 0; q < 4; ++q)
            rig.Build.Note(rig.Build.BarTick(bar) + q * 96, 96, Keys[q]);
}

std::vector<int> BarsPerLine(const TScoreLayoutRig &rig)
{
    std::vector<int> counts;
    for (const auto &line : rig.Lines)
        counts.push_back(line->BarInfos ? line->BarInfos->Count() : 0);
    return counts;
}

TBarInfoObject &Bar(TScoreLayoutRig &rig, int line, int index)
{
    return *rig.Lines[std::size_t(line)]->BarInfos->Items(index);
}

} // namespace

// Natural widths of plain quarter bars: the first bar carries clef and time
// signature, later bars the gap only; the last line keeps natural widths.
TEST(ScoreLayout, FirstLineOfQuarterBarsDump)
{
    TScoreLayoutRig rig(96, 3);
    QuarterSong(rig, 3);
    rig.Bind();
    rig.Layout->PrintSection->Schlussl = false;
    const auto dumps = rig.LayoutAll();
    ASSERT_EQ(dumps.size(), 1u);
    // Four quarters of 64 units each between header and end space.
    EXPECT_EQ(dumps[0], "bar 1 song 1 tick 0 x 1 w 415 head 168 end -9 court 0/0 flags CKM\n"
                        "bar 2 song 2 tick 384 x 417 w 285 head 38 end -9 court 0/0 flags ---\n"
                        "bar 3 song 3 tick 768 x 703 w 285 head 38 end -9 court 0/0 flags ---\n");
}

TEST(ScoreLayout, LinesEndAtTheUsableWidthAndAreJustified)
{
    TScoreLayoutRig rig(96, 12);
    QuarterSong(rig, 12);
    rig.Bind(vkPage, 1200);
    rig.Layout->PrintSection->Schlussl = false;
    rig.LayoutAll();
    const auto counts = BarsPerLine(rig);
    ASSERT_GE(counts.size(), 3u);
    for (std::size_t i = 0; i + 1 < rig.Lines.size(); ++i)
        EXPECT_EQ(rig.Lines[i]->BarInfos->RightEdge(), 1200) << "line " << i;
    EXPECT_LT(rig.Lines.back()->BarInfos->RightEdge(), 1200);
    EXPECT_EQ(rig.Lines[0]->StartTick, 0);
    EXPECT_EQ(rig.Lines[0]->EndTick, counts[0] * 384 - 1);
}

TEST(ScoreLayout, ALoneWideBarFormsItsOwnLine)
{
    TScoreLayoutRig rig(96, 3);
    rig.Build.Track(2);
    for (int bar = 1; bar <= 3; ++bar)
        for (int n = 0; n < (bar == 2 ? 32 : 4); ++n)
            rig.Build.Note(rig.Build.BarTick(bar) + n * (bar == 2 ? 12 : 96), bar == 2 ? 12 : 96, 60);
    rig.Bind(vkPage, 500);
    rig.LayoutAll();
    EXPECT_EQ(BarsPerLine(rig), (std::vector<int>{1, 1, 1}));
}

TEST(ScoreLayout, LineBreakSymbolEndsTheLineBeforeItsBar)
{
    TScoreLayoutRig rig(96, 6);
    QuarterSong(rig, 6);
    rig.Build.GlobalSymbol(rig.Build.BarTick(1), 160); // on a line's first bar: no effect
    rig.Build.GlobalSymbol(rig.Build.BarTick(3), 160);
    rig.Build.GlobalSymbol(rig.Build.BarTick(5), 242);
    rig.Bind();
    rig.LayoutAll();
    EXPECT_EQ(BarsPerLine(rig), (std::vector<int>{2, 2, 2}));
}

struct TLineInfoCase {
    int32_t Locked, BarDif;
    std::vector<int> Counts;
};

class LineInfoCounts : public ::testing::TestWithParam<TLineInfoCase> {};

// 12 quarter bars at 1300 units: 4 fit on every line.
TEST_P(LineInfoCounts, LockedAndBarDifChangeTheBarCount)
{
    const TLineInfoCase &c = GetParam();
    TScoreLayoutRig rig(96, 12);
    QuarterSong(rig, 12);
    rig.Bind(vkPage, 1300);
    TLineInfoObject info;
    info.Locked = c.Locked;
    info.BarDif = c.BarDif;
    rig.LayoutAll(std::vector<const TLineInfoObject *>(20, &info));
    EXPECT_EQ(BarsPerLine(rig), c.Counts);
}

INSTANTIATE_TEST_SUITE_P(ScoreLayout, LineInfoCounts,
                         ::testing::Values(TLineInfoCase{0, 0, {4, 4, 4}}, TLineInfoCase{3, 0, {3, 3, 3, 3}},
                                           TLineInfoCase{5, 0, {5, 5, 2}}, TLineInfoCase{0, -1, {3, 3, 3, 3}},
                                           TLineInfoCase{0, 1, {5, 5, 2}}));

// The band sheet lays fixed ranges: a last line of 3 bars keeps natural
// widths, one of 4 is stretched.
TEST(ScoreLayout, BandSheetLastLineStretchesFromFourBars)
{
    for (int bars : {3, 4}) {
        TScoreLayoutRig rig(96, bars);
        QuarterSong(rig, bars);
        rig.Bind(vkBandSheet, 3000);
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, bars, line, nullptr, 0, false, false);
        if (bars == 3)
            EXPECT_LT(line.BarInfos->RightEdge(), 3000);
        else
            EXPECT_EQ(line.BarInfos->RightEdge(), 3000);
    }
}

TEST(ScoreLayout, PageViewStretchesTheLastLineOnlyWithSchlussl)
{
    for (bool schlussl : {false, true}) {
        TScoreLayoutRig rig(96, 2);
        QuarterSong(rig, 2);
        rig.Bind(vkPage, 3000);
        rig.Layout->PrintSection->Schlussl = schlussl;
        rig.LayoutAll();
        EXPECT_EQ(rig.Lines[0]->BarInfos->RightEdge() == 3000, schlussl);
    }
}

// A change from three sharps to C is measured with the naturals of the old
// key; the bar before it reserves that width + 28 when it ends a line.
TEST(ScoreLayout, KeyChangeToCReservesTheNaturalsAndItsCourtesy)
{
    TScoreLayoutRig rig(96, 4);
    QuarterSong(rig, 4);
    rig.Build.Key(1, KeyA).Key(3, 0);
    rig.Bind();
    rig.Layout->PrintSection->Schlussl = false;
    TLineInfoObject two;
    two.Locked = 2;
    const auto dumps = rig.LayoutAll({&two, &two});
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Bar(rig, 0, 0).SavedLeftOffset, S0 + ThreeSharps + S1 + S2);
    EXPECT_TRUE(Bar(rig, 0, 1).HasEndSign);
    EXPECT_EQ(Bar(rig, 0, 1).EndSignWidth, ThreeSharps + 28);
    EXPECT_EQ(Bar(rig, 0, 1).SavedRightOffset, S3 + ThreeSharps + 28);
    EXPECT_EQ(Bar(rig, 1, 0).SavedLeftOffset, S0 + ThreeSharps + S1);
    EXPECT_TRUE(Bar(rig, 1, 0).ShowKey);
    EXPECT_FALSE(Bar(rig, 1, 1).HasEndSign);
}

// Only the line's last bar keeps the room of a courtesy time signature.
TEST(ScoreLayout, MeterChangeCourtesyStaysOnTheLastBarOnly)
{
    TScoreLayoutRig rig(96, 4);
    rig.Build.Meter(3, 3, 4);
    rig.Build.Track(2).Note(0, 96, 60);
    rig.Bind();
    rig.Layout->PrintSection->Schlussl = false;
    TLineInfoObject two;
    two.Locked = 2;
    rig.LayoutAll({&two, &two});
    EXPECT_TRUE(Bar(rig, 0, 1).HasEndSign);
    EXPECT_EQ(Bar(rig, 0, 1).SavedRightOffset, S3 + S2);
    EXPECT_EQ(Bar(rig, 1, 0).SavedLeftOffset, S0 + S1 + S2);
    EXPECT_TRUE(Bar(rig, 1, 0).ShowMeter);
    // Unlocked, the bar before the change sits mid-line without the room.
    TScoreLayoutRig whole(96, 4);
    whole.Build.Meter(3, 3, 4);
    whole.Build.Track(2).Note(0, 96, 60);
    whole.Bind();
    whole.LayoutAll();
    ASSERT_EQ(BarsPerLine(whole), (std::vector<int>{4}));
    EXPECT_FALSE(Bar(whole, 0, 1).HasEndSign);
    EXPECT_EQ(Bar(whole, 0, 2).SavedLeftOffset, S0 + S2);
}

TEST(ScoreLayout, BarOptionsHideAndShowTheClef)
{
    TScoreLayoutRig rig(96, 3);
    QuarterSong(rig, 3);
    constexpr uint8_t BarOptions = 138;
    constexpr uint32_t ClefBit = 1;
    rig.Build.GlobalSymbol(0, BarOptions, 0, ClefBit);                          // clef explicitly off
    rig.Build.GlobalSymbol(rig.Build.BarTick(2), BarOptions, ClefBit, ClefBit); // clef explicitly on
    rig.Bind();
    rig.Layout->PrintSection->Schlussl = false;
    rig.LayoutAll();
    EXPECT_EQ(Bar(rig, 0, 0).SavedLeftOffset, S0 + S2); // time signature of layout bar 1 only
    EXPECT_EQ(Bar(rig, 0, 1).SavedLeftOffset, S0 + S1);
    EXPECT_TRUE(Bar(rig, 0, 1).ShowClef);
}

TEST(ScoreLayout, TwelveEightAtALineStartGetsTenMore)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Meter(1, 12, 8);
    rig.Build.Track(2).Note(0, 48, 60);
    rig.Bind();
    rig.LayoutAll();
    EXPECT_EQ(Bar(rig, 0, 0).SavedLeftOffset, S0 + 10 + S1 + S2);
}

TEST(ScoreLayout, DrumAndAccordionStavesGetNoKeyRoom)
{
    struct TCase {
        uint8_t Kind;
        int32_t Header;
    };
    for (const TCase &c :
         {TCase{0, S0 + ThreeSharps + S1 + S2}, TCase{8, S0 + S0 + S0 / 2 + S2}, TCase{12, S0 + S0 / 2 + S2}}) {
        TScoreLayoutRig rig(96, 1);
        rig.Build.Key(1, KeyA);
        rig.Build.Track(2).Note(0, 96, 60);
        rig.Bind();
        rig.Layout->PrintSection->PrintTrackList->Items(0)->KeyType = c.Kind;
        rig.LayoutAll();
        EXPECT_EQ(Bar(rig, 0, 0).SavedLeftOffset, c.Header) << "staff kind " << int(c.Kind);
    }
}

TEST(ScoreLayout, MoreThanFiftySevenStavesIsARangeError)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 60);
    rig.Bind();
    auto &tracks = *rig.Layout->PrintSection->PrintTrackList;
    while (tracks.Count() <= MaxEngineStaves)
        tracks.Add(TPrintTrackObject::CreateCopy(*tracks.Items(0)));
    TPageLineObject &line = rig.NewLine();
    EXPECT_THROW(rig.Engine.LayoutLine(rig.Canvas, 1, 1, line, nullptr, 0, true, false), ERangeError);
}

TEST(ScoreLayout, FixedStripAndEndlessLineKeepNaturalWidths)
{
    for (uint8_t view : {vkEndlessLine, vkFixedStrip}) {
        TScoreLayoutRig rig(96, 4);
        QuarterSong(rig, 4);
        rig.Bind(view, 5000);
        rig.Layout->PrintSection->PrintTrackList->Items(0)->Voices = 1;
        rig.Engine.FTrackIndex = 2;
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, 4, line, nullptr, 2, false, false);
        ASSERT_EQ(line.BarInfos->Count(), 4) << int(view);
        EXPECT_LT(line.BarInfos->RightEdge(), 5000) << int(view);
        if (view == vkFixedStrip) {
            EXPECT_EQ(Bar(rig, 0, 0).SavedRightOffset, -12);
            // The strip shows one voice without changing the layout's staff.
            EXPECT_EQ(rig.Layout->PrintSection->PrintTrackList->Items(0)->Voices, 1);
            EXPECT_FALSE(rig.Engine.LineVoices(line)->Staves[0].SlotInUse(1));
        }
        rig.Engine.ClearLineVoices(line);
        EXPECT_EQ(line.BarInfos, nullptr);
    }
}

TEST(ScoreLayout, RemeasureKeepsEachBarsWidth)
{
    TScoreLayoutRig rig(96, 8);
    QuarterSong(rig, 8);
    rig.Bind(vkPage, 1500);
    rig.LayoutAll();
    TPageLineObject &line = *rig.Lines[0];
    std::vector<int32_t> before;
    for (const auto &b : *line.BarInfos)
        before.push_back(b->TotalWidth);
    rig.Engine.RemeasureLine(rig.Canvas, line);
    for (int i = 0; i < line.BarInfos->Count(); ++i)
        EXPECT_EQ(line.BarInfos->Items(i)->TotalWidth, before[std::size_t(i)]) << i;
}

// Random small songs: odd meters, keys past the table, overlapping and
// zero-length notes, notes past their part, odd resolutions.
TEST(ScoreLayout, RandomSongsNeverCrashOrHang)
{
    std::mt19937 rnd(7);
    for (int round = 0; round < 60; ++round) {
        const uint16_t ppq = std::array<uint16_t, 4>{96, 120, 100, 480}[rnd() % 4];
        const int32_t bars = int32_t(rnd() % 6);
        TScoreLayoutRig rig(ppq, std::max(bars, 1));
        if (rnd() % 3 == 0)
            rig.Build.Meter(1, uint8_t(1 + rnd() % 14), uint8_t(std::array<int, 3>{2, 4, 8}[rnd() % 3]));
        rig.Build.Key(1, uint8_t(rnd() % 20));
        for (int t = 0; t < 1 + int(rnd() % 3); ++t) {
            rig.Build.Track(2 + t);
            rig.Build.Part(1, std::max(bars, 1));
            for (int n = 0; n < int(rnd() % 40); ++n) {
                const int32_t start = int32_t(rnd() % uint32_t(std::max(bars, 1) * 4 * ppq + ppq));
                rig.Build.Note(start, int32_t(rnd() % uint32_t(3 * ppq)), uint8_t(rnd() % 128));
                if (rnd() % 4 == 0)
                    rig.Build.Voice(int32_t(rnd() % 16));
            }
            if (rnd() % 2)
                rig.Build.Lyric(int32_t(rnd() % 2000), rnd() % 2 ? "la" : "\n");
            if (rnd() % 2)
                rig.Build.ChordSymbol(int32_t(rnd() % 2000), rnd() % 2 ? "Am7@x02010" : "x");
        }
        try {
            rig.Bind(std::array<uint8_t, 4>{vkPage, vkBandSheet, vkEndlessLine, vkPage}[rnd() % 4],
                     int32_t(200 + rnd() % 4000));
            rig.Layout->PrintSection->PrintTrackList->Items(0)->KeyType = uint8_t(rnd() % 13);
            rig.LayoutAll();
        } catch (const ERangeError &) {
            // Meters the bar model cannot hold are reported, not drawn.
        }
        EXPECT_LE(rig.Lines.size(), 10u);
    }
}

TEST(ScoreLayout, IgnoringTheWidthLeavesTheLineToTheRangeEnd)
{
    TScoreLayoutRig rig(96, 10);
    QuarterSong(rig, 10);
    rig.Bind(vkPage, 1000);
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 3, 9, line, nullptr, 0, true, true);
    EXPECT_EQ(line.BarInfos->FirstBarNumber(), 3);
    EXPECT_EQ(line.BarInfos->LastBarNumber(), 9);
    EXPECT_EQ(line.StartTick, 2 * 384);
    EXPECT_EQ(line.EndTick, 9 * 384 - 1);
    EXPECT_EQ(line.Right, line.BarInfos->RightEdge());
}

// The dumps of a key change to C and of a meter change across a line end.
TEST(ScoreLayout, SignatureChangeDumps)
{
    TScoreLayoutRig keys(96, 4);
    QuarterSong(keys, 4);
    keys.Build.Key(1, KeyA).Key(3, 0);
    keys.Bind(vkPage, 1400);
    keys.Layout->PrintSection->Schlussl = false;
    TLineInfoObject two;
    two.Locked = 2;
    const auto keyDumps = keys.LayoutAll({&two, &two});
    ASSERT_EQ(keyDumps.size(), 2u);
    // Three sharps at the start; the bar before the change ends its line with
    // the courtesy naturals (80 + 28); the next line measures the naturals.
    EXPECT_EQ(keyDumps[0], "bar 1 song 1 tick 0 x 0 w 750 head 248 end -9 court 0/0 flags CKM\n"
                           "bar 2 song 2 tick 384 x 750 w 650 head 38 end 99 court 1/108 flags ---\n");
    EXPECT_EQ(keyDumps[1], "bar 3 song 3 tick 768 x 1 w 445 head 198 end -9 court 0/0 flags CK-\n"
                           "bar 4 song 4 tick 1152 x 447 w 285 head 38 end -9 court 0/0 flags ---\n");

    TScoreLayoutRig meters(96, 4);
    QuarterSong(meters, 4);
    meters.Build.Meter(3, 6, 8);
    meters.Bind(vkPage, 1400);
    meters.Layout->PrintSection->Schlussl = false;
    const auto meterDumps = meters.LayoutAll({&two, &two});
    ASSERT_EQ(meterDumps.size(), 2u);
    EXPECT_EQ(meterDumps[0], "bar 1 song 1 tick 0 x 0 w 738 head 168 end -9 court 0/0 flags CKM\n"
                             "bar 2 song 2 tick 384 x 738 w 662 head 38 end 41 court 1/50 flags ---\n");
    EXPECT_EQ(meterDumps[1], "bar 3 song 3 tick 768 x 1 w 389 head 168 end -9 court 0/0 flags CKM\n"
                             "bar 4 song 4 tick 1056 x 391 w 259 head 38 end -9 court 0/0 flags ---\n");
}

} // namespace score_layout_test
