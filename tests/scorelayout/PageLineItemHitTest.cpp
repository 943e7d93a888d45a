#include "PageLineFixture.h"

#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace page_line_item_hit_test {

using namespace pagelinetest;

namespace {

// Ten pixels a character at any font.
class TFixedMetrics : public TTextMetrics {
public:
    int32_t TextWidth(const TFontSetting &, int32_t, std::string_view text) const override
    {
        return int32_t(text.size()) * 10;
    }
};

// A line from y 1000 with three treble staves at 1000, 1250 and 1500 (top
// lines 100 below, chord line 60 and text line 160 below the staff top)
// and three bars of 400 from x 0 whose notes area maps one tick to one
// unit: tick t of the second bar lies at x t + 16.  96 ticks per quarter.
class LineItemHits : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = TickerResolution().Resolution;
        TickerResolution().SetResolution(96);
        for (const auto &bar : *line.BarInfos)
            bar->NotesWidth = 384;
        fonts.Metrics = &metrics;
        fonts.ChordHigh = fonts.LyricHigh = fonts.KaraokeHigh = fonts.FreeTextHigh = 30;
    }
    void TearDown() override { TickerResolution().SetResolution(FSaved); }

    TBarInfoObject &Bar(int i) { return *line.BarInfos->Items(i); }
    TPageLineTrackObject &Staff(int i) { return *line.Staves[i]; }

    std::unique_ptr<TPrintTrackList> tracks = ThreeTracks();
    TPageLineObject line{1, 0, Bars(3), tracks.get(), nullptr, 0, 1000, 900, 1.0};
    TFixedMetrics metrics;
    TLineTextFonts fonts;
    TSymbolMsgInfos info;
    uint16_t FSaved = 96;
};

TNoteItem &AddItem(TBarNoteObject &bar, int32_t tick, uint8_t step, uint8_t key, uint16_t flags,
                   TMidiMsg *event = nullptr)
{
    auto *item = bar.AddNew<TNoteItem>();
    item->Tick = tick;
    item->EndTick = tick + 96;
    item->Key = step;
    item->Key2 = key;
    item->Flags = flags;
    item->SetEvent(event);
    return *item;
}

} // namespace

TEST_F(LineItemHits, NoteHeads)
{
    auto c5 = MakePooled<TMidiMsg>(0x90, 72, 90);
    auto &v1 = Staff(0).Voice(1).BarNotes;
    v1.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);
    TBarNoteObject &bar = *v1.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384);
    // Step 30, the treble's bottom line, 80 below the top line: the head's
    // middle lies 180 below the staff top.
    TNoteItem &note = AddItem(bar, 480, 30, 72, nfNote, c5.get());
    AddItem(bar, 600, 30, RestKey, nfRest);
    // Voice 5 belongs to the lower staff of a grand staff only.
    auto &v5 = Staff(0).Voice(5).BarNotes;
    v5.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);
    AddItem(*v5.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384), 700, 30, 60, nfNote);

    struct TCase {
        int32_t x, y;
        TSubSelectMode code;
    } cases[] = {
        {496, 1180, ssm_Noten}, {481, 1170, ssm_Noten}, {531, 1190, ssm_Noten}, {480, 1180, ssm_None},
        {532, 1180, ssm_None},  {496, 1191, ssm_None},  {616, 1180, ssm_None}, {716, 1180, ssm_None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Staff(0).HitTestNotes(line, 0, Bar(1), c.x, c.y, 1.0, info), c.code) << c.x << "," << c.y;

    ASSERT_EQ(Staff(0).HitTestNotes(line, 0, Bar(1), 496, 1180, 1.0, info), ssm_Noten);
    EXPECT_EQ(info.Note.Get(), &note);
    EXPECT_EQ(info.Tick, 480);
    EXPECT_EQ(info.Voice, 1);
    EXPECT_EQ(info.Key, 72);
    EXPECT_EQ(info.Velocity, 90);
    EXPECT_EQ(info.Track, 2);
    EXPECT_EQ(info.TickX, 496);
    EXPECT_EQ(info.AnchorY, 1000);
    EXPECT_TRUE(info.TiedNotes.empty());
    // Another bar of the line holds none of these notes.
    EXPECT_EQ(Staff(0).HitTestNotes(line, 0, Bar(2), 496, 1180, 1.0, info), ssm_None);

    // At zoom 2 the head is 100 wide and 40 high, its middle 2 x 180 below
    // the staff top.
    TPageLineObject wide{1, 0, Bars(3), tracks.get(), nullptr, 0, 1000, 900, 2.0};
    for (const auto &b : *wide.BarInfos)
        b->NotesWidth = 384;
    wide.Staves[0]->Voice(1).BarNotes.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);
    AddItem(*wide.Staves[0]->Voice(1).BarNotes.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384), 480, 30, 72,
            nfNote);
    EXPECT_EQ(wide.Staves[0]->HitTestNotes(wide, 0, *wide.BarInfos->Items(1), 992 + 69, 1360 + 19, 2.0, info),
              ssm_Noten);
    EXPECT_EQ(wide.Staves[0]->HitTestNotes(wide, 0, *wide.BarInfos->Items(1), 992 + 71, 1360, 2.0, info), ssm_None);
}

TEST_F(LineItemHits, TiedNotesAreCollectedUpToTheTiesEnd)
{
    auto &v1 = Staff(0).Voice(1).BarNotes;
    TBarNoteObject &first = *v1.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);
    TBarNoteObject &second = *v1.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384);
    TBarNoteObject &third = *v1.AddNew<TBarNoteObject>(nullptr, 3, 1152, 0, 768);
    AddItem(first, 200, 30, 72, nfNote);                          // not tied on
    TNoteItem &before = AddItem(first, 300, 30, 72, nfNote | nfTiedOut);
    TNoteItem &hit = AddItem(second, 400, 30, 72, nfNote | nfTiedIn | nfTiedOut);
    AddItem(second, 450, 28, 70, nfNote);                         // another key
    TNoteItem &after = AddItem(third, 768, 30, 72, nfNote | nfTiedIn);
    AddItem(third, 900, 30, 72, nfNote | nfTiedIn);               // past the tie's end

    ASSERT_EQ(Staff(0).HitTestNotes(line, 0, Bar(1), 416, 1180, 1.0, info), ssm_Noten);
    EXPECT_EQ(info.Note.Get(), &hit);
    ASSERT_EQ(info.TiedNotes.size(), 2u);
    EXPECT_EQ(info.TiedNotes[0].Get(), &before);
    EXPECT_EQ(info.TiedNotes[1].Get(), &after);
}

TEST_F(LineItemHits, GlobalSymbols)
{
    TGraficCollection globals;
    // Code 32 stands at the bar's left edge: box -1..58 across, -62..58 down.
    globals.Add(TGraficCharCounter::Create(400, 0, 0, 32, 0, 0, 0));
    // Code 110 stands at its tick and reaches over every staff.
    globals.Add(TGraficCharCounter::Create(500, 0, 0, 110, 0, 4, 0));
    globals.Add(TGraficCharCounter::Create(100, 0, 0, 32, 0, 0, 0)); // another bar

    struct TCase {
        int32_t x, y;
        TSubSelectMode code;
        int index;
    } cases[] = {
        {420, 1100, ssm_GlobalSymbol, 0}, {399, 1038, ssm_GlobalSymbol, 0}, {460, 1100, ssm_None, -1},
        {525, 1600, ssm_GlobalSymbol, 1}, {525, 1690, ssm_None, -1},        {10, 1100, ssm_None, -1},
    };
    for (const auto &c : cases) {
        info = {};
        info.Voice = -1;
        EXPECT_EQ(line.HitTestGlobalSymbols(Bar(1), c.x, c.y, 0, globals, 1.0, info), c.code) << c.x << "," << c.y;
        EXPECT_EQ(info.Voice, c.index) << c.x << "," << c.y;
    }
    ASSERT_EQ(line.HitTestGlobalSymbols(Bar(1), 525, 1600, 0, globals, 1.0, info), ssm_GlobalSymbol);
    EXPECT_EQ(info.Tick, 500);
    EXPECT_EQ(info.Track, -1);
    EXPECT_EQ(info.Text, std::string(1, char(110)));
    EXPECT_EQ(info.Obj.Symbol.Get(), globals.Items(1));
    EXPECT_EQ(info.ExtraHeight, 580);
    EXPECT_EQ(line.HitTestGlobalSymbols(Bar(1), 420, 1100, 7, globals, 1.0, info), ssm_None);
}

TEST_F(LineItemHits, SymbolsAndTextsOfThePartAndTrackInOrder)
{
    TPart part("A", 300, 1000, 0, 0, 0, 0);
    if (!part.Lyrics)
        part.Lyrics = std::make_unique<TStrCounterColl>();
    // Part ticks count from the part's start at 300.
    part.Grafics->Add(TGraficCharCounter::Create(100, 0, 0, 40, 0, 0, 0));
    part.Strings->Add(TStrCounter::Create(100, false, 0, 200, "Hi"));
    part.Lyrics->Add(TStrCounter::Create(150, false, 0, 0, "la"));
    TPrintTrackObject &track = *tracks->Items(0);
    track.FreeTrackTextList->Add(TStrCounter::Create(700, false, 0, 0, "Text"));
    track.TrackGraficList->Add(TGraficCharCounter::Create(600, 0, 0, 40, 0, 0, 0));

    struct TCase {
        int32_t x, y;
        bool verses;
        TSubSelectMode code;
        int partIndex;
    } cases[] = {
        {420, 1100, false, ssm_Symbol, 3},   {430, 1290, false, ssm_FreeText, 3}, {466, 1150, true, ssm_Lyric, 3},
        {466, 1150, false, ssm_None, 0},     {720, 1090, false, ssm_TrackText, -1},
        {640, 1100, false, ssm_TrackSymbol, -1}, {300, 1100, false, ssm_None, 0},
    };
    for (const auto &c : cases) {
        track.Strophen = c.verses;
        info = {};
        EXPECT_EQ(Staff(0).HitTestItems(line, 0, Bar(1), c.x, c.y, &part, 3, fonts, 1.0, info), c.code)
            << c.x << "," << c.y;
        EXPECT_EQ(info.PartIndex, c.partIndex) << c.x << "," << c.y;
    }
    ASSERT_EQ(Staff(0).HitTestItems(line, 0, Bar(1), 420, 1100, &part, 3, fonts, 1.0, info), ssm_Symbol);
    EXPECT_EQ(info.Tick, 400);
    EXPECT_EQ(info.Track, 2);
    EXPECT_EQ(info.Obj.Symbol.Get(), part.Grafics->Items(0));
    ASSERT_EQ(Staff(0).HitTestItems(line, 0, Bar(1), 430, 1290, &part, 3, fonts, 1.0, info), ssm_FreeText);
    EXPECT_EQ(info.Text, "Hi");
    EXPECT_EQ(info.Obj.Text.Get(), part.Strings->Items(0));
    // No part: the print track's own texts and symbols still count.
    EXPECT_EQ(Staff(0).HitTestItems(line, 0, Bar(1), 640, 1100, nullptr, -1, fonts, 1.0, info), ssm_TrackSymbol);
}

// Each verse is hit on its own row, one verse row (40) under the one
// before; where the staff shows the song's karaoke row, hanging from the
// text line, the later verses stand one text height (30) lower, under it.
TEST_F(LineItemHits, EachVerseIsHitOnItsOwnRowUnderTheKaraokeRow)
{
    fonts.VerseRowHigh = 40;
    TPart part("A", 300, 1000, 0, 0, 0, 0);
    if (!part.Lyrics)
        part.Lyrics = std::make_unique<TStrCounterColl>();
    for (int32_t verse : {1, 2}) {
        auto lyric = TStrCounter::Create(150, false, 0, 0, verse == 1 ? "la" : "lo");
        lyric->Verse = verse;
        part.Lyrics->Add(std::move(lyric));
    }
    TStrCounterColl karaoke;
    karaoke.Add(TStrCounter::Create(450, false, 0, 0, "ka"));
    TPrintTrackObject &track = *tracks->Items(0);
    track.Strophen = true;
    track.Lyrics = true;

    // The text line lies at 1160; a verse's box reaches 30 above its baseline.
    struct TCase {
        bool withKaraoke;
        int32_t y;
        const char *hit; // nullptr: nothing
    } cases[] = {
        {false, 1150, "la"}, {false, 1190, "lo"}, {false, 1230, nullptr},
        {true, 1150, "la"}, {true, 1190, nullptr}, {true, 1220, "lo"},
    };
    for (const auto &c : cases) {
        info = {};
        const TSubSelectMode code = Staff(0).HitTestItems(line, 0, Bar(1), 466, c.y, &part, 3, fonts, 1.0, info,
                                                          c.withKaraoke ? &karaoke : nullptr);
        EXPECT_EQ(code, c.hit ? ssm_Lyric : ssm_None) << c.withKaraoke << " " << c.y;
        if (c.hit && code == ssm_Lyric) {
            EXPECT_EQ(info.Text, c.hit) << c.withKaraoke << " " << c.y;
        }
    }
}

TEST_F(LineItemHits, ChordsAndKaraokeTextsWhereTheTextRowDrawsThem)
{
    TStrCounterColl chords, karaoke;
    // Tick 383 snaps to 384, the second bar (x 401, as the bar maps its
    // first tick).  The row draws "C" (10 wide) from 13 + 2 left of its
    // beat, half its height (15) above the chord line, one em (40: size 30
    // in points) high: x 386-396, y 1045-1085.
    chords.Add(TStrCounter::Create(383, false, 0, 0, "C@12"));
    // "yeah" (40 wide) centred on x 516 and hanging from the text line:
    // x 496-536, y 1160-1200.
    karaoke.Add(TStrCounter::Create(500, false, 0, 0, "yeah"));
    TPrintTrackObject &track = *tracks->Items(0);
    auto hit = [&](TBarInfoObject &bar, int32_t x, int32_t y, const TStrCounterColl *lyrics) {
        return Staff(0).HitTestTexts(line, 0, bar, x, y, &chords, lyrics, fonts, 1.0, info);
    };

    track.Chords = true;
    EXPECT_EQ(hit(Bar(1), 390, 1050, &karaoke), ssm_Chord);
    EXPECT_EQ(info.Tick, 383);
    EXPECT_TRUE(info.ChordExtension);
    EXPECT_EQ(info.Track, -1);
    const struct {
        int32_t X, Y;
    } besideChord[] = {{398, 1050}, {384, 1050}, {390, 1043}, {390, 1087}};
    for (const auto &p : besideChord)
        EXPECT_EQ(hit(Bar(1), p.X, p.Y, &karaoke), ssm_None) << p.X << ", " << p.Y;
    EXPECT_EQ(hit(Bar(0), 390, 1050, &karaoke), ssm_None);
    // A staff that shows both rows finds the syllable where no chord is.
    track.Lyrics = true;
    EXPECT_EQ(hit(Bar(1), 516, 1170, &karaoke), ssm_Karaoke);
    EXPECT_EQ(hit(Bar(1), 390, 1050, &karaoke), ssm_Chord);

    track.Chords = false;
    EXPECT_EQ(hit(Bar(1), 516, 1170, &karaoke), ssm_Karaoke);
    EXPECT_EQ(info.Text, "yeah");
    const struct {
        int32_t X, Y;
    } besideSyllable[] = {{516, 1150}, {516, 1202}, {494, 1170}, {538, 1170}};
    for (const auto &p : besideSyllable)
        EXPECT_EQ(hit(Bar(1), p.X, p.Y, &karaoke), ssm_None) << p.X << ", " << p.Y;
    EXPECT_EQ(hit(Bar(1), 516, 1170, nullptr), ssm_None);
    track.Lyrics = false;
    EXPECT_EQ(hit(Bar(1), 516, 1170, &karaoke), ssm_None);
}

namespace {

// A character as wide as the font's size; a line the font's em high.
class TSizedMetrics : public TTextMetrics {
public:
    int32_t TextWidth(const TFontSetting &, int32_t pixelSize, std::string_view text) const override
    {
        return int32_t(text.size()) * pixelSize;
    }
};

} // namespace

// A text placed with the text tool is found where it is drawn: in its own
// font's size (five points a step) at the zoom, aligned by its code and
// standing on its baseline four fifths down; the code itself takes no room.
TEST_F(LineItemHits, AFontCodedStaffTextIsFoundInItsOwnSize)
{
    TSizedMetrics sized;
    fonts.Metrics = &sized;
    constexpr int32_t X = 1000, Y = 500;
    constexpr int Size = 10; // 50 points
    const struct {
        const char *What;
        int Alignment;
        double Zoom;
        TLineBox Box;
    } cases[] = {
        // 50 points at 96 dots an inch: an em of 66, five characters of 50.
        {"left", 0, 1.0, {X, Y - 53, X + 250, Y - 53 + 66}},
        {"centred", 1, 1.0, {X - 125, Y - 53, X + 125, Y - 53 + 66}},
        {"right", 2, 1.0, {X - 250, Y - 53, X, Y - 53 + 66}},
        {"zoomed twice", 0, 2.0, {X, Y - 106, X + 500, Y - 106 + 133}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const std::string coded = EncodeFontText("dolce", c.Alignment, false, true, false, false, Size, "Serif");
        const TLineBox box = StaffTextBox(fonts, Staff(0), coded, c.Zoom, X, Y);
        EXPECT_EQ(box.Left, c.Box.Left);
        EXPECT_EQ(box.Right, c.Box.Right);
        EXPECT_EQ(box.Top, c.Box.Top);
        EXPECT_EQ(box.Bottom, c.Box.Bottom);
    }
    // A plain text keeps the section's free text font.
    const TLineBox plain = StaffTextBox(fonts, Staff(0), "dolce", 1.0, X, Y);
    EXPECT_EQ(plain.Right - plain.Left, 5 * fonts.FreeTextHigh);
}

} // namespace page_line_item_hit_test
