/*
 * Checks CollectObjectsInRect, which turns a rectangle over one laid-out line into a list of
 * records for the notes, symbols and texts it meets. The fixture holds the same music twice: as
 * events in a song, and as note items placed by hand in the line's bars. A record draws on both,
 * since velocity and length come from the event and the tied pieces from the line, so a sounding
 * note added to a test needs matching ticks and keys on both sides. Searching also sets Marked on
 * what it finds, and the mark stays until a test clears it.
 */
#include "PageLineFixture.h"
#include "SongBuilder.h"

#include "scorelayout/CollectObjectsInRect.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"

#include <gtest/gtest.h>

namespace band_search_test {

using namespace pagelinetest;

namespace {

// A fixed ten units per byte keeps text widths independent of any real font and easy to work out:
// "yeah" is 40 wide, "G7" 20.
class TTenPixelMetrics : public TTextMetrics {
public:
    int32_t TextWidth(const TFontSetting &, int32_t, std::string_view text) const override
    {
        return int32_t(text.size()) * 10;
    }
};

// The line of the hit tests (three treble staves from y 1000, bars of 400
// whose ticks map to x tick + 16 in the second bar and tick + 48 in the
// third) over a song whose track 2 has a part over bars 1-3 with a quarter
// C5 at 480 and a D5 from 700 tied over the bar line into 768.
class BandSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 4/4 bar at 96 ticks a quarter has 384 ticks, so 384 units of note width give one unit
        // per tick. The bands in the tests rest on this: tick 480 lies at x 496, and its head
        // starts 15 to the left of that, at 481.
        for (const auto &bar : *line.BarInfos)
            bar->NotesWidth = 384;
        // The D5 lasts 200 ticks and ends at 900, so the line needs two pieces for this one event,
        // 700 to 768 and 768 to 900.
        builder.Track(2).Part(1, 3).Note(480, 96, 72, 90).Note(700, 200, 74);
        scope.Song = &builder.Song();
        scope.Fonts.Metrics = &metrics;
        scope.Fonts.ChordHigh = scope.Fonts.LyricHigh = scope.Fonts.KaraokeHigh = scope.Fonts.FreeTextHigh = 30;
        auto &v1 = line.Staves[0]->Voice(1).BarNotes;
        v1.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);
        TBarNoteObject &second = *v1.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384);
        TBarNoteObject &third = *v1.AddNew<TBarNoteObject>(nullptr, 3, 1152, 0, 768);
        c5 = &Item(second, 480, 576, 30, 72, nfNote);
        rest = &Item(second, 560, 600, 30, RestKey, nfRest);
        tiedOut = &Item(second, 700, 768, 28, 74, nfNote | nfTiedOut);
        tiedIn = &Item(third, 768, 900, 28, 74, nfNote | nfTiedIn);
    }

    // Key takes the staff step and Key2 the sounding key, which are easy to swap. One step is 10
    // units of height: step 30 centres its head on y 1180, step 28 on y 1200.
    static TNoteItem &Item(TBarNoteObject &bar, int32_t tick, int32_t end, uint8_t step, uint8_t key, uint16_t flags)
    {
        auto *item = bar.AddNew<TNoteItem>();
        item->Tick = item->RawTick = tick;
        item->EndTick = end;
        item->Key = step;
        item->Key2 = key;
        item->Flags = flags;
        return *item;
    }

    // The 4 is the page line's index. It reaches the records only when the scope's WantPageLine is
    // set; otherwise they report 0.
    std::vector<TSymbolObject> Search(TLineBox band)
    {
        std::vector<TSymbolObject> found;
        CollectObjectsInRect(scope, band, line, 4, found);
        return found;
    }

    TSongBuilder builder{96, 4};
    // Must stay declared ahead of line, which is built from the raw pointer and is destroyed
    // first.
    std::unique_ptr<TPrintTrackList> tracks = ThreeTracks();
    TPageLineObject line{1, 0, Bars(3), tracks.get(), nullptr, 0, 1000, 900, 1.0};
    TTenPixelMetrics metrics;
    TBandSearchScope scope;
    TNoteItem *c5 = nullptr, *rest = nullptr, *tiedOut = nullptr, *tiedIn = nullptr;
};

} // namespace

// Edges that merely touch do not count as a hit, and rests are never collected. A band over a
// later tied piece still yields the event's own start tick, 700 rather than 768, and a band over
// both pieces yields one record.
TEST_F(BandSearch, NotesAndTheirTiedPieces)
{
    // The staff's top line lies 100 below its top: the C5's head spans
    // x 481..531 and y 1170..1190; the D5's pieces lie at x 701..751 and
    // 801..851, y 1190..1210.
    struct TCase {
        const char *what;
        TLineBox band;
        std::vector<int32_t> ticks; // of the records found
        // The piece the band met first; the remaining pieces of the same event go into tied.
        TNoteItem *note;            // of the first record
        std::vector<TNoteItem *> tied;
    } cases[] = {
        {"inside the C5", {490, 1175, 500, 1185}, {480}, c5, {}},
        {"only touching its right edge", {531, 1170, 600, 1190}, {}, nullptr, {}},
        {"over a rest alone", {562, 1150, 620, 1210}, {}, nullptr, {}},
        {"the first piece", {710, 1195, 720, 1205}, {700}, tiedOut, {tiedIn}},
        {"the second piece", {810, 1195, 820, 1205}, {700}, tiedIn, {tiedOut}},
        {"both pieces: one record", {700, 1190, 860, 1210}, {700}, tiedOut, {tiedIn}},
        {"all of the bar line", {0, 900, 1200, 1300}, {480, 700}, c5, {}},
        {"beyond the line's reach", {0, 2200, 1200, 2300}, {}, nullptr, {}},
    };
    for (const auto &c : cases) {
        // Marks from the previous case would otherwise satisfy the checks below.
        for (TNoteItem *i : {c5, rest, tiedOut, tiedIn})
            i->Marked = 0;
        const auto found = Search(c.band);
        std::vector<int32_t> ticks;
        for (const auto &f : found) {
            EXPECT_EQ(f.SubSelect, ssm_Noten) << c.what;
            ticks.push_back(f.Info.Tick);
        }
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(rest->Marked, 0) << c.what;
        // Cases without a hit have no first record and a null note, so the checks below cannot run
        // for them.
        if (found.empty())
            continue;
        const TSymbolMsgInfos &first = found[0].Info;
        EXPECT_EQ(first.Note.Get(), c.note) << c.what;
        std::vector<TNoteItem *> tied;
        for (const auto &t : first.TiedNotes)
            tied.push_back(t.Get());
        EXPECT_EQ(tied, c.tied) << c.what;
        EXPECT_EQ(c.note->Marked, 1) << c.what;
    }
    // The record is copied out because the vector returned by Search is gone at the end of the
    // statement; at(0) throws if nothing was found.
    const auto c5Record = Search({490, 1175, 500, 1185}).at(0).Info;
    EXPECT_EQ(c5Record.Key, 72);
    EXPECT_EQ(c5Record.Velocity, 90);
    EXPECT_EQ(c5Record.Length, 96);
    EXPECT_EQ(c5Record.Track, 2);
    EXPECT_EQ(c5Record.PartIndex, 0);
    EXPECT_EQ(c5Record.Voice, 1);
    EXPECT_EQ(c5Record.PageLine, 0);
    EXPECT_NE(c5Record.EventList, nullptr);
    scope.WantPageLine = true;
    EXPECT_EQ(Search({490, 1175, 500, 1185}).at(0).Info.PageLine, 4);
}

// Puts one object of each further kind into the song, the part, the print track and the global
// list, then searches the whole line with the display flags first at their defaults and then
// switched on.
TEST_F(BandSearch, EveryCollectorOnlyWhereTheStaffShowsIt)
{
    TTapeSong &song = builder.Song();
    TPart &part = *song.Track(2)->PartList->Items(0);
    if (!part.Lyrics)
        part.Lyrics = std::make_unique<TStrCounterColl>();
    part.Grafics->Add(TGraficCharCounter::Create(400, 0, 0, 40, 0, 0, 0));
    part.Strings->Add(TStrCounter::Create(400, false, 0, 200, "Hi"));
    part.Lyrics->Add(TStrCounter::Create(450, false, 0, 0, "la"));
    song.ChordList->Add(TStrCounter::Create(600, false, 0, 0, "G7"));
    song.KaraokeList->Add(TStrCounter::Create(650, false, 0, 0, "yeah"));
    TPrintTrackObject &print = *tracks->Items(0);
    print.TrackGraficList->Add(TGraficCharCounter::Create(620, 0, 0, 40, 0, 0, 0));
    print.FreeTrackTextList->Add(TStrCounter::Create(640, false, 0, 0, "Text"));
    TGraficCollection globals;
    globals.Add(TGraficCharCounter::Create(500, 0, 0, 110, 0, 4, 0)); // over all staves
    globals.Add(TGraficCharCounter::Create(400, 0, 0, 32, 0, 0, 0));  // at the bar's left edge
    scope.Globals = &globals;

    // Keeps the order of the records, so the expected lists also pin down the order in which the
    // kinds are collected.
    auto codes = [&]() {
        std::vector<int> result;
        for (const auto &f : Search({0, 1000, 1200, 1320}))
            result.push_back(f.SubSelect);
        return result;
    };
    EXPECT_EQ(codes(), (std::vector<int>{ssm_Noten, ssm_Noten, ssm_Symbol, ssm_FreeText, ssm_TrackSymbol,
                                         ssm_TrackText, ssm_GlobalSymbol}));
    // The four flags bring four more records: the lyric, a second global symbol, the chord and the
    // karaoke text.
    print.Strophen = print.Chords = print.Lyrics = print.GlobSymb = true;
    EXPECT_EQ(codes(), (std::vector<int>{ssm_Noten, ssm_Noten, ssm_Symbol, ssm_FreeText, ssm_Lyric, ssm_TrackSymbol,
                                         ssm_TrackText, ssm_GlobalSymbol, ssm_GlobalSymbol, ssm_Chord, ssm_Karaoke}));
    const auto found = Search({0, 1000, 1200, 1320});
    // These objects belong to the whole song, so their records name no track and no part.
    for (const auto &f : found)
        if (f.SubSelect == ssm_Chord || f.SubSelect == ssm_Karaoke || f.SubSelect == ssm_GlobalSymbol) {
            EXPECT_EQ(f.Info.Track, -1);
            EXPECT_EQ(f.Info.PartIndex, -1);
        }
    EXPECT_EQ(song.ChordList->Items(0)->Marked, 1);
    EXPECT_EQ(part.Grafics->Items(0)->Marked, 1);
    // Global symbols count their tick from the bar's start.
    EXPECT_EQ(found[7].Info.Tick, 500 - 384);
}

TEST_F(BandSearch, ATieOverThreeBarsGathersEveryPieceOfTheLine)
{
    // An E5 from 300 over the whole second bar into the third, on the
    // second staff (top 1250, top line 1350): its head at step 32 lies 60
    // below the top line.
    builder.Track(3).Part(1, 3).Note(300, 600, 76);
    auto &v1 = line.Staves[1]->Voice(1).BarNotes;
    TNoteItem &first = Item(*v1.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0), 300, 384, 32, 76, nfNote | nfTiedOut);
    TNoteItem &middle = Item(*v1.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384), 384, 768, 32, 76,
                             nfNote | nfTiedIn | nfTiedOut);
    TNoteItem &last = Item(*v1.AddNew<TBarNoteObject>(nullptr, 3, 1152, 0, 768), 768, 900, 32, 76, nfNote | nfTiedIn);
    struct TCase {
        const char *what;
        TLineBox band;
        TNoteItem *note;
        std::vector<TNoteItem *> tied;
    } cases[] = {
        {"the first piece", {320, 1405, 330, 1415}, &first, {&middle, &last}},
        {"the last piece", {820, 1405, 830, 1415}, &last, {&middle, &first}},
    };
    for (const auto &c : cases) {
        const auto found = Search(c.band);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].Info.Tick, 300) << c.what;
        EXPECT_EQ(found[0].Info.Note.Get(), c.note) << c.what;
        std::vector<TNoteItem *> tied;
        for (const auto &t : found[0].Info.TiedNotes)
            tied.push_back(t.Get());
        EXPECT_EQ(tied, c.tied) << c.what;
    }
}

} // namespace band_search_test
