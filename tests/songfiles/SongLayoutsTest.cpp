/*
 * Checks how score layouts are built from a song, and what the build writes back into the song's
 * tracks. A typical test fills a TTapeSong through AddTrackPart, sets marks or names on its tracks
 * and calls BuildScoreLayout, whose flag chooses between the default score (false) and the
 * sequencer layout (true). The result is read from the staves of the layout and from the track
 * headers, since clefs, split keys and score marks have to agree in both. TTestDefaults is
 * declared before the song, so the print infos, store and note maps it lends outlive the song.
 */
#include "songfiles/SongLayouts.h"

#include "SMFBytes.h"
#include "SongFixture.h"
#include "engine/TrackConditions.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TMetaStrCounter.h"
#include "song/TPart.h"
#include "songfiles/StaffRoom.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TSMFReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace song_layouts_test {

namespace {

// The reference points into the layout, so it must not be used once the layout is gone.
TPrintTrackList &Staves(TScoreData *layout) { return *layout->PrintSection->PrintTrackList; }

// Puts a text into the song's own meta events at tick 0, the way a test hands a layout's saved
// texts back to a song. The event is created empty and gets its text before it is moved into the
// list.
void AddMetaText(TTapeSong &song, const std::string &text)
{
    auto e = TMetaStrCounter::Create(0, nullptr, 0, 1);
    e->SetText(text);
    int index = -1;
    song.MetaEvents->InsertSorted(std::move(e), index);
}

} // namespace

TEST(SongLayouts, SongWithoutTracksGetsTheInstrumentStaff)
{
    // The end tick is the last tick of 36 bars, counted from 0. At 96 ticks per quarter a 4/4 bar
    // has 384 ticks, giving 13823; at 480 ticks a 3/4 bar has 1440, giving 51839.
    struct TCase {
        uint16_t resolution;
        uint16_t meter;
        int32_t endTick;
    } cases[] = {{96, MakeMeter(4, 4), 36 * 384 - 1},
                 {480, MakeMeter(4, 4), 36 * 1920 - 1},
                 {480, MakeMeter(3, 4), 36 * 1440 - 1}};
    for (const TCase &c : cases) {
        // The guard lives for one turn of the loop, so each case starts from the resolution that
        // stood before the test. The case's value then has to go to three places: the program-wide
        // setting, the song and its meter list.
        TResolutionGuard guard;
        TickerResolution().SetResolution(c.resolution);
        TTestDefaults d;
        TTapeSong song("/lieder/Polka.tsn");
        song.ppQTickerRes = c.resolution;
        song.TaktArtList = std::make_unique<TTaktArtListe>(c.meter);
        song.TaktArtList->RecalcForResolution(c.resolution);
        TScoreData *layout = BuildScoreLayout(song, false, d.Get());
        ASSERT_NE(layout, nullptr);
        // Asking for register 0 afterwards must return the layout already built, not make a second
        // one.
        EXPECT_EQ(GetScoreData(song, 0, d.Get()), layout);
        EXPECT_EQ(ArrangeListOf(song)->First()->Name, "Arrange");
        // The title is the song's file name without folder and extension.
        EXPECT_EQ(layout->PrintSection->Ti1, "Polka");
        ASSERT_EQ(Staves(layout).Count(), 1);
        EXPECT_EQ(Staves(layout)[0]->TrackNr, 7);
        const TTrackHeader &t = *song.Track(7);
        EXPECT_EQ(t.TrackName, "Instrument");
        EXPECT_EQ(t.MidiChannel, 1);
        EXPECT_EQ(t.Condition, 0);
        ASSERT_EQ(t.PartList->Count(), 1);
        const TPart &a = *t.PartList->First();
        EXPECT_EQ(a.PartName, "A");
        EXPECT_EQ(a.StartTaktNr, 0);
        EXPECT_EQ(a.TaktNum, 36);
        EXPECT_EQ(a.PartStart, 0);
        EXPECT_EQ(a.PartEnd, c.endTick) << c.resolution << " " << int(MeterNumerator(c.meter));
        // The record track lost its mark: it has no part.
        EXPECT_FALSE(song.Track(1)->ShowInMainScore);
        ASSERT_EQ(layout->FieldList->Count(), 1);
        EXPECT_EQ(layout->FieldList->First()->BarStart, 0);
        EXPECT_EQ(layout->FieldList->First()->BarNum, 36);
    }
}

TEST(SongLayouts, StaffDistancesFollowTheKeysOfTheParts)
{
    // The rows vary the key range of a single part and expect the staff kind and distances that
    // follow. Two parts may get the same staff kind and still differ in distance: keys 30 to 61
    // give 85 and 80, keys 40 to 65 give 120 and 140, both with key type 2.
    struct TCase {
        const char *what;
        int channel;
        uint8_t keyTypeBefore;
        std::initializer_list<int> keys;
        uint8_t keyType;
        int32_t yFirst, yNext;
        uint8_t splitKey;
        // What a line of the part needs above its staff beyond yFirst when
        // a line of the same notes stands above it on the page.
        int32_t roomBelowLine;
    } cases[] = {
        {"drums", 9, 0, {36, 38}, 8, 80, 120, 54, 0},
        {"high", 0, 0, {60, 83}, 0, 120, 80, 54, 0},
        // A range far past the staff's lines keeps the distances of its
        // kind; the line below it on the page gets the room instead, so
        // that the notes of the two lines stay apart.
        {"middle", 0, 0, {50, 90}, 0, 85, 140, 54, 45},
        {"low", 0, 0, {30, 61}, 2, 85, 80, 54, 55},
        {"low, above 38", 0, 0, {40, 65}, 2, 120, 140, 54, 0},
        {"wide", 0, 0, {40, 70}, 1, 120, 80, 54, 0},
        {"wide, grand staff", 0, 1, {30, 90}, 1, 85, 140, 54, 45},
        {"no notes", 0, 0, {}, 0, 85, 140, 54, 0},
    };
    for (const TCase &c : cases) {
        TTestDefaults d;
        TTapeSong song("x.tsn");
        AddTrackPart(song, 3, c.channel, 0, 4, c.keys);
        song.Track(3)->ShowInMainScore = true;
        song.Track(3)->KeyTyp = c.keyTypeBefore;
        song.Track(3)->SplitKey = 60;
        // A track that is a grand staff beforehand starts with the expected split key and must
        // keep it. The other rows start at 60, so in the row "wide", with keys 40 and 70, the 54
        // can only come from the build.
        if (c.keyTypeBefore == 1)
            song.Track(3)->SplitKey = c.splitKey;
        TScoreData *layout = BuildScoreLayout(song, false, d.Get());
        ASSERT_EQ(Staves(layout).Count(), 1) << c.what;
        const TPrintTrackObject &s = *Staves(layout)[0];
        EXPECT_EQ(s.TrackNr, 3) << c.what;
        EXPECT_EQ(song.Track(3)->KeyTyp, c.keyType) << c.what;
        EXPECT_EQ(s.KeyType, c.keyType) << c.what;
        EXPECT_EQ(s.yFirst, c.yFirst) << c.what;
        EXPECT_EQ(s.yNext, c.yNext) << c.what;
        // The line is measured twice. The first call has no line above it and yields the overhang
        // of the notes; the second takes that overhang as the one of the line above, as if the
        // same line stood there twice. What the second call adds to the staff's distances is the
        // room compared below, for example 55 for keys 30 to 61 and 0 for keys 60 to 83.
        const TLineRoom alone = RoomOfLine(song, *layout, 0, std::numeric_limits<int32_t>::max(), std::nullopt);
        const TLineRoom below =
            RoomOfLine(song, *layout, 0, std::numeric_limits<int32_t>::max(), alone.Overhang);
        ASSERT_EQ(below.Staves.size(), 1u) << c.what;
        EXPECT_EQ(below.Staves[0].yFirst + below.Staves[0].yNext, c.roomBelowLine) << c.what;
        if (c.keyType == 1) {
            EXPECT_EQ(song.Track(3)->SplitKey, c.splitKey) << c.what;
        }
        // The first staff takes the text lines of the print defaults.
        EXPECT_TRUE(s.Lyrics && s.Chords && !s.Strophen) << c.what;
        // The height must stay the sum of the distances, 80 + 120 = 200 for the drums. A grand
        // staff adds ySec for its second staff.
        EXPECT_EQ(s.TrackH, s.yFirst + s.yNext + (c.keyType == 1 ? s.ySec : 0)) << c.what;
        // Never fewer than 10 bars.
        EXPECT_EQ(layout->FieldList->First()->BarNum, 10) << c.what;
    }
}

// A part above the bass range that would stand a ledger line or more a note
// below or above the treble staff gets the treble or the bass clef, the one
// of the fewest ledger lines, a tie going to its instrument's clef; a
// melody that only dips below the staff keeps the treble clef.  Guitars (by
// program or by name) are written in treble with the octave below where
// their notes fit it (a bass line on a guitar program does not), the viola
// in alto unless the treble clef needs fewer ledger lines; no other part is
// given these two clefs.
TEST(SongLayouts, ClefOfTheFewestLedgerLines)
{
    // Some rows differ in one point only. The keys 47, 50, 52, 55, 57, 59, 60, 52 give key type 3
    // on guitar program 25 but 2 on piano program 0, so the instrument settles it. The keys 40 to
    // 66 give 3 both on program 24 and on program 0 with the name "E-Gitarre", so the name alone
    // is enough. The keys 40 and 70 give the grand staff even on a flute.
    struct TCase {
        const char *What;
        uint8_t Program;
        const char *Name;
        std::initializer_list<int> Keys;
        uint8_t KeyType;
    } cases[] = {
        {"melody dipping below the staff", 73, "Flute", {62, 61, 62, 64, 65, 64, 62, 57}, 0},
        {"melody on the staff", 0, "Piano", {64, 67, 72, 77}, 0},
        {"viola", 41, "Viola", {48, 55, 60, 64, 67, 69, 62, 57}, 6},
        {"viola above the alto staff", 41, "Viola", {67, 69, 72, 74, 76, 79, 77, 74}, 0},
        {"guitar: a tie with the bass clef", 25, "Guitar", {47, 50, 52, 55, 57, 59, 60, 52}, 3},
        {"jazz guitar", 26, "Jazz", {47, 52, 57, 62, 66, 71, 64, 55}, 3},
        {"jazz guitar named for the bass part it plays", 26, "Bass-Accomp", {48, 52, 55, 59, 64, 60, 55, 52}, 3},
        {"bass line G1-C3 on a jazz guitar program", 26, "Bass", {31, 36, 38, 43, 45, 48, 43, 36}, 2},
        {"bass line on a guitar program, named for the guitar", 25, "Guitar", {33, 36, 40, 43, 45, 40}, 2},
        {"guitar riff on its low strings", 29, "Overdrive", {40, 40, 43, 45, 47, 52, 55, 57}, 3},
        {"guitar reaching key 66 from the low E", 24, "Nylon", {40, 45, 52, 59, 64, 66}, 3},
        {"guitar on a piano program, by its name", 0, "E-Gitarre", {40, 45, 52, 59, 64, 66}, 3},
        {"bass guitar", 33, "Bass Guitar", {28, 33, 40, 45, 52, 43}, 2},
        {"piano's left hand above the bass range", 0, "Piano", {47, 50, 52, 55, 57, 59, 60, 52}, 2},
        {"tenor line", 0, "Piano", {55, 57, 60, 62, 64, 62, 60, 57}, 2},
        {"wide range on a flute", 73, "Flute", {40, 70}, 1},
    };
    for (const TCase &c : cases) {
        TTestDefaults d;
        TTapeSong song("x.tsn");
        AddTrackPart(song, 3, 0, 0, 4, c.Keys);
        song.Track(3)->ShowInMainScore = true;
        // Program and name are set after AddTrackPart, because its Setup call gives an unused
        // track a name of its own. Both must stand before the build, which chooses the clef from
        // them.
        song.Track(3)->ProgramByte = c.Program;
        song.Track(3)->TrackName = c.Name;
        TScoreData *layout = BuildScoreLayout(song, false, d.Get());
        ASSERT_EQ(Staves(layout).Count(), 1) << c.What;
        EXPECT_EQ(Staves(layout)[0]->KeyType, c.KeyType) << c.What;
        EXPECT_EQ(song.Track(3)->KeyTyp, c.KeyType) << c.What;
    }
}

// The two hands of a piano on tracks another lies between: a new score
// moves the left hand's staff under the right hand's and joins them; the
// sequencer's layout keeps the song's order and joins nothing apart.
TEST(SongLayouts, TwoHandsApartStandTogetherWhereTheOrderIsFree)
{
    for (const bool sequencer : {false, true}) {
        SCOPED_TRACE(sequencer);
        TTestDefaults d;
        TTapeSong song("x.tsn");
        AddTrackPart(song, 2, 0, 0, 4, {72});
        AddTrackPart(song, 3, 1, 0, 4, {64});
        AddTrackPart(song, 4, 2, 0, 4, {48});
        const char *names[] = {"Piano RH", "Strings", "Piano LH"};
        // The strings get another program than the two piano tracks, so that track 3 cannot pass
        // for one of the hands.
        for (int n = 2; n <= 4; ++n) {
            song.Track(n)->TrackName = names[n - 2];
            song.Track(n)->ProgramByte = n == 3 ? 48 : 0;
            song.Track(n)->ShowInMainScore = true;
        }
        TScoreData *layout = BuildScoreLayout(song, sequencer, d.Get());
        std::vector<int32_t> order;
        for (const auto &s : Staves(layout))
            order.push_back(s->TrackNr);
        const std::vector<int32_t> expected = sequencer ? std::vector<int32_t>{2, 3, 4} : std::vector<int32_t>{2, 4, 3};
        EXPECT_EQ(order, expected);
        // The flag sits on the upper staff of a joined pair. In the sequencer layout the strings
        // follow the right hand directly, so it must stay off.
        EXPECT_EQ(Staves(layout)[0]->ToNext, !sequencer);
    }
}

TEST(SongLayouts, DefaultLayoutShowsTheMarkedTracksWithParts)
{
    TTestDefaults d;
    TTapeSong song("x.tsn");
    AddTrackPart(song, 2, 0, 0, 8, {60});
    AddTrackPart(song, 4, 1, 4, 20, {60});
    AddTrackPart(song, 5, 2, 0, 4, {60});
    // This track is set up but has no part. It is marked below like tracks 2 and 4, yet gets no
    // staff and loses its mark; track 5 has a part but no mark, and is left out as well.
    song.Track(6)->Setup("leer", 0, 3, 0, 100, 0, nullptr, true);
    for (int n : {2, 4, 6})
        song.Track(n)->ShowInMainScore = true;
    TScoreData *layout = BuildScoreLayout(song, false, d.Get());
    ASSERT_EQ(Staves(layout).Count(), 2);
    EXPECT_EQ(Staves(layout)[0]->TrackNr, 2);
    EXPECT_EQ(Staves(layout)[1]->TrackNr, 4);
    EXPECT_EQ(Staves(layout)[1]->TrackTitle, "Spur 4");
    // Only the first staff takes the text lines.
    EXPECT_FALSE(Staves(layout)[1]->Lyrics || Staves(layout)[1]->Chords);
    EXPECT_FALSE(song.Track(6)->ShowInMainScore);
    // The part on track 4 starts after 4 bars and lasts 20, so the field must reach bar 24,
    // although track 2 ends after 8.
    EXPECT_EQ(layout->FieldList->First()->BarNum, 24);
    EXPECT_DOUBLE_EQ(layout->PrintSection->NotSize, 2.4);

    // Once registers exist, newly marked tracks join register 0's layout.
    song.Track(5)->NewlyInMainScore = true;
    AddTrackPart(song, 8, 4, 30, 6, {60});
    song.Track(8)->NewlyInMainScore = true;
    // Track 2 already has a staff. Its new mark must be cleared without a second staff, so the
    // count goes from 2 to 4 and not to 5.
    song.Track(2)->NewlyInMainScore = true;
    EXPECT_TRUE(HasTracksToAddToScore(song));
    // The existing layout is extended in place, so pointers to it stay good. Its bars grow to 30 +
    // 6 = 36 for track 8, and the note size falls from 2.4 to 1.8 with four staves.
    EXPECT_EQ(BuildScoreLayout(song, false, d.Get()), layout);
    ASSERT_EQ(Staves(layout).Count(), 4);
    EXPECT_EQ(Staves(layout)[2]->TrackNr, 5);
    EXPECT_EQ(Staves(layout)[3]->TrackNr, 8);
    EXPECT_EQ(layout->FieldList->SongBarEnd(), 36);
    EXPECT_DOUBLE_EQ(layout->PrintSection->NotSize, 1.8);
    EXPECT_FALSE(HasTracksToAddToScore(song));
    for (int n : {2, 5, 8})
        EXPECT_FALSE(song.Track(n)->NewlyInMainScore) << n;
    EXPECT_EQ(ArrangeListOf(song)->Count(), 1);
}

TEST(SongLayouts, ScoreMarksOfTracksWithoutStaffAreDropped)
{
    TTestDefaults d;
    TTapeSong song("x.tsn");
    DropScoreMarksOfMissingTracks(song); // no layout: nothing happens
    EXPECT_FALSE(HasTracksToAddToScore(song));
    AddTrackPart(song, 2, 0, 0, 4, {60});
    song.Track(2)->ShowInMainScore = true;
    BuildScoreLayout(song, false, d.Get());
    song.Track(2)->NewlyInMainScore = true;
    song.Track(9)->NewlyInMainScore = true;
    // The mark on track 9 is what makes this true. Track 2 has its staff already, so once the mark
    // of the missing track is dropped, the answer is false although track 2 keeps its own.
    EXPECT_TRUE(HasTracksToAddToScore(song));
    DropScoreMarksOfMissingTracks(song);
    EXPECT_TRUE(song.Track(2)->NewlyInMainScore);
    EXPECT_FALSE(song.Track(9)->NewlyInMainScore);
    EXPECT_FALSE(HasTracksToAddToScore(song));
}

TEST(SongLayouts, SequencerLayoutOfTheUsedTracks)
{
    TTestDefaults d;
    {
        // Asking builds the default layout, but no sequencer layout.
        TTapeSong plain("x.tsn");
        // The order of the questions matters: -1 is asked on a fresh song and must not build
        // anything, while 0 makes the default layout. Index 1 then finds nothing, as there is one
        // register.
        EXPECT_EQ(GetScoreData(plain, -1, d.Get()), nullptr);
        EXPECT_NE(GetScoreData(plain, 0, d.Get()), nullptr);
        EXPECT_EQ(GetScoreData(plain, 1, d.Get()), nullptr);
    }
    TTapeSong song("x.tsn");
    // Unlike the default score, the sequencer layout also takes a used track without parts. None
    // of the three tracks is marked by the test; the build sets the marks itself.
    song.Track(2)->Setup("ohne Teile", 0, 0, 0, 100, 0, nullptr, false);
    AddTrackPart(song, 3, 9, 0, 12, {36});
    AddTrackPart(song, 5, 0, 0, 4, {60});
    song.Track(5)->Transpose = 2;
    song.Track(5)->ChordsOn = false;
    TScoreData *layout = BuildScoreLayout(song, true, d.Get());
    ASSERT_NE(layout, nullptr);
    for (int n : {2, 3, 5})
        EXPECT_TRUE(song.Track(n)->ShowInMainScore) << n;
    EXPECT_EQ(SequencerScoreOf(song), layout);
    EXPECT_EQ(GetScoreData(song, -1, d.Get()), layout);
    EXPECT_EQ(BuildScoreLayout(song, true, d.Get()), layout);
    EXPECT_EQ(layout->PrintSection->Ti1, "SequenzerNotation");
    ASSERT_EQ(Staves(layout).Count(), 3);
    // The text lines skip the empty first staff and go to the drums, the first staff with a part.
    // The melody comes later and also has its chords switched off on the track.
    const TPrintTrackObject &empty = *Staves(layout)[0];
    const TPrintTrackObject &drums = *Staves(layout)[1];
    const TPrintTrackObject &melody = *Staves(layout)[2];
    EXPECT_EQ(empty.TrackNr, 2);
    EXPECT_FALSE(empty.Lyrics || empty.Chords);
    EXPECT_EQ(drums.KeyType, 8);
    EXPECT_TRUE(drums.Lyrics && drums.Chords);
    EXPECT_FALSE(melody.Chords || melody.Lyrics);
    EXPECT_EQ(melody.Transpose, 2);
    EXPECT_EQ(layout->FieldList->First()->BarNum, 12);
}

TEST(SongLayouts, SequencerStavesComeBackThroughTheTrackListText)
{
    TTestDefaults d;
    TTapeSong song("x.tsn");
    // The numbers are out of order on purpose: the staves must come back as 4, 2, 64 and not
    // sorted by track.
    for (int n : {4, 2, 64})
        AddTrackPart(song, n, 0, 0, 4, {60});
    auto layout = TScoreData::CreateDefault(stSongLayout, d.Infos, d.Store);
    layout->PrintSection->SwingOn = true;
    for (int n : {4, 2, 64}) {
        TPrintTrackObject &s =
            AddPrintTrackForTrack(song, *song.Track(n), 0, 90, *layout, 20, 110, 150, 130 + n, d.Get());
        // Values that depend on the track number show whether each staff gets its own settings
        // back: track 64 has transpose -64 and yNext 130 + 64 = 194.
        s.Transpose = -n;
        s.SmallNote = n == 2;
    }
    // The staff type and split key are chosen on the track (track dialog,
    // instrument, their undo) after the layout was made: the staff takes
    // them, and they are not undone by the staff's older ones.
    song.Track(2)->KeyTyp = 1;
    song.Track(2)->SplitKey = 50;
    // Both texts are taken before CopyLayoutSettingsToTracks brings the staff of track 2 in line
    // with its track. The staff read back must still show key type 1.
    const std::string trackList = layout->LayoutTrackListText();
    const std::string options = layout->LayoutOptionsText();
    // Ownership moves to the song two lines down, so this plain pointer keeps the staves within
    // reach. It must not be used after SequencerScore is reset.
    TScoreData *staves = layout.get();
    song.SequencerScore = TOwnedObject::Own(std::move(layout));
    CopyLayoutSettingsToTracks(song);
    // Track 1 has no staff in this layout, so copying the settings must leave it unmarked.
    EXPECT_FALSE(song.Track(1)->ShowInMainScore);
    EXPECT_EQ(song.Track(2)->KeyTyp, 1);
    EXPECT_EQ(song.Track(2)->SplitKey, 50);
    EXPECT_EQ(Staves(staves)[1]->KeyType, 1);
    EXPECT_EQ(Staves(staves)[1]->SplitKey, 50);
    EXPECT_EQ(song.Track(64)->yNext, 194);
    EXPECT_EQ(song.Track(4)->MapNr, -1);

    // A song read back holds the texts and the tracks' settings only.
    song.SequencerScore.Reset();
    AddMetaText(song, trackList);
    AddMetaText(song, options);
    TScoreData *back = BuildScoreLayout(song, true, d.Get());
    ASSERT_EQ(Staves(back).Count(), 3);
    int i = 0;
    for (int n : {4, 2, 64}) {
        const TPrintTrackObject &s = *Staves(back)[i++];
        EXPECT_EQ(s.TrackNr, n);
        EXPECT_EQ(s.Transpose, -n);
        EXPECT_EQ(s.yNext, 130 + n);
        EXPECT_EQ(s.yText, 110);
        EXPECT_EQ(s.SmallNote, n == 2);
    }
    EXPECT_EQ(Staves(back)[1]->KeyType, 1);
    EXPECT_TRUE(back->PrintSection->SwingOn);
}

TEST(SongLayouts, ChordRowIsShownWhereNoStaffShowsOne)
{
    TTestDefaults d;
    TTapeSong song("x.tsn");
    AddTrackPart(song, 2, 0, 0, 4, {60});
    AddTrackPart(song, 3, 1, 0, 4, {48});
    struct {
        const char *Name;
        int ChordsOn; // the staff whose chord row is on, -1 none
        int32_t FontSize;
        bool Shown;
    } cases[] = {{"none shown", -1, 42, true}, {"odd size halves down", -1, 43, true}, {"second shown", 1, 42, false}};
    // Where no staff shows chords, the first one gets the row, with yFirst twice the font size and
    // yChord half of it: size 42 gives 84 and 21, size 43 gives 86 and, rounded down, 21. If the
    // second staff shows chords already, the first keeps the 90 and 20 it was added with.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto layout = TScoreData::CreateDefault(stSongLayout, d.Infos, d.Store);
        for (int n : {2, 3})
            AddPrintTrackForTrack(song, *song.Track(n), 0, 90, *layout, 20, 110, 150, 130, d.Get()).Chords = false;
        if (c.ChordsOn >= 0)
            Staves(layout.get())[c.ChordsOn]->Chords = true;
        layout->PrintSection->ChordFont.Size = c.FontSize;
        EXPECT_EQ(ShowChordRowWhereNone(*layout), c.Shown);
        const TPrintTrackObject &first = *Staves(layout.get())[0];
        EXPECT_EQ(first.Chords, c.Shown || c.ChordsOn == 0);
        EXPECT_EQ(first.yFirst, c.Shown ? 2 * c.FontSize : 90);
        EXPECT_EQ(first.yChord, c.Shown ? c.FontSize / 2 : 20);
        // Switching the row on changes yFirst, so the stored height has to be worked out anew.
        EXPECT_EQ(first.TrackH, first.StaffHeight(true));
    }
    // A layout without staves has no first staff to take the row, and the call must report false.
    auto empty = TScoreData::CreateDefault(stSongLayout, d.Infos, d.Store);
    EXPECT_FALSE(ShowChordRowWhereNone(*empty));
}

TEST(SongLayouts, NextTrackNumberFromList)
{
    // A call takes one number off the front of the text, together with its comma. An empty text
    // gives -1, which ends a loop over the list, whereas an empty entry as in ",5" gives 0 and
    // leaves "5". Characters after the digits are dropped up to the comma, and a number too long
    // is held at 9999.
    struct TCase {
        std::string text;
        int number;
        std::string rest;
    } cases[] = {{"", -1, ""},   {"12,4,", 12, "4,"},        {"4,", 4, ""}, {"7", 7, ""}, {" 3x,9", 3, "9"},
                 {",5", 0, "5"}, {"123456789012,", 9999, ""}};
    for (TCase c : cases) {
        // The function shortens the text it is given, so it works on a copy and the case's own
        // text remains for the messages.
        std::string text = c.text;
        EXPECT_EQ(NextTrackNumberFromList(text), c.number) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(SongLayouts, KuveloSongShowsTheChannelZeroTrackOnALandscapePage)
{
    TTestDefaults d;
    auto map = std::make_unique<TNotenMap>();
    map->MapName = "Kuvelo 3-reihig";
    map->Kind = 2;
    // Each key is named by its number less 55, so 60, 64 and 67 become "5", "9" and "12", the
    // names expected in the label at the end.
    for (int key : {60, 64, 67}) {
        auto v = std::make_unique<TMapValue>();
        v->Key = key;
        v->Name = std::to_string(key - 55);
        map->Entries->Add(std::move(v));
    }
    // The entries were added directly to the list, so the key table is rebuilt once they are
    // complete.
    map->RebuildKeyTable();
    d.Maps.Add(std::move(map));
    TTapeSong song("x.tsn");
    song.KuveloSong = true;
    AddTrackPart(song, 2, 0, 0, 4, {72, 74});
    TPart &chords = AddTrackPart(song, 3, 1, 0, 4);
    // The chord is one event with three note-on messages at tick 96. Key 67 comes first and 60 and
    // 64 are added after it, so the label "5 9 12" also shows that the names are ordered by key.
    TMidiCounter chord = TMidiCounter::CreateWithMsg(96, 0x91, 67, 90);
    for (int key : {60, 64})
        chord.Messages.Add(TMidiMsg(0x91, uint8_t(key), 90));
    chords.Notes->Add(std::move(chord));
    song.Track(2)->ShowInMainScore = true;
    song.Track(3)->ShowInMainScore = true;
    TScoreData *layout = BuildScoreLayout(song, false, d.Get());
    ASSERT_EQ(Staves(layout).Count(), 1);
    const TPrintTrackObject &s = *Staves(layout)[0];
    EXPECT_EQ(s.TrackNr, 2);
    EXPECT_EQ(s.yNext, 200);
    EXPECT_EQ(s.yText, 100);
    EXPECT_TRUE(s.Kuvelo && s.Strophen && s.Lyrics);
    ASSERT_TRUE(s.NoteMap);
    EXPECT_FALSE(song.Track(3)->ShowInMainScore);
    EXPECT_FALSE(layout->Portrait);
    EXPECT_EQ(layout->PWith, 7016);
    EXPECT_DOUBLE_EQ(layout->PrintSection->NotSize, 3.2);
    EXPECT_EQ(layout->PrintSection->ChordFont.Name, "Arial Black");
    // The label stands in the lyrics of track 2, at the tick of the chord on track 3, which itself
    // has no staff in this layout.
    const TStrCounterColl &labels = *song.Track(2)->PartList->First()->Lyrics;
    ASSERT_EQ(labels.Count(), 1);
    EXPECT_EQ(labels[0]->Tick, 96);
    EXPECT_EQ(labels[0]->Text, "5 9 12@\x01");
}

// A piano part read from a MIDI file spans both clefs: its track becomes a
// grand staff, and the notes below the split key go to the lower staff.
TEST(SongLayouts, ImportedPianoIsSplitBetweenTheStavesOfAGrandStaff)
{
    using namespace smf;
    constexpr uint32_t Q = 96;
    constexpr int32_t LowerStaffVoice = 4;
    TResolutionGuard guard;
    TTestDefaults d;
    TBytes file = Header(0, 1, Q);
    // Keys 72 and 40 sound together for one quarter, then 53 and 54 for the next. VarLen(Q)
    // supplies the delta time of the first note-off of each pair, so the bytes after it start with
    // the status; the other events carry their own zero delta.
    AddTrack(file, Cat({{0x00, 0x90, 72, 100},
                        {0x00, 0x90, 40, 100},
                        VarLen(Q),
                        {0x80, 72, 0},
                        {0x00, 0x80, 40, 0},
                        {0x00, 0x90, 53, 100},
                        {0x00, 0x90, 54, 100},
                        VarLen(Q),
                        {0x80, 53, 0},
                        {0x00, 0x80, 54, 0},
                        Meta(0, 0x2F, {})}));
    TTapeSong song("piano.mid");
    TSMFReader reader(song, TSMFReadOptions{}, {}, nullptr, d.Get());
    reader.ReadFromBytes(file.data(), file.size(), "piano.mid");
    TScoreData *layout = BuildScoreLayout(song, false, d.Get());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(Staves(layout).Count(), 1);
    EXPECT_EQ(Staves(layout)[0]->KeyType, KeyTypeGrand);
    const TTrackHeader &track = *song.Track(Staves(layout)[0]->TrackNr);
    // The split key belongs to the upper staff: 53 gets the lower staff's voice, 54 keeps voice 0.
    EXPECT_EQ(track.SplitKey, 54);
    // Only note-ons are gathered, so a note counts once.
    std::vector<std::pair<int, int>> voices;
    for (const auto &part : *track.PartList)
        for (const auto &entry : *part->Notes)
            for (const TMidiMsg &m : entry.Messages)
                if (m.EventKind() == 0x90)
                    voices.emplace_back(m.Data1, m.GetVoice(0));
    // Sorting by key makes the comparison independent of the order in which notes of the same tick
    // are stored.
    std::sort(voices.begin(), voices.end());
    EXPECT_EQ(voices,
              (std::vector<std::pair<int, int>>{{40, LowerStaffVoice}, {53, LowerStaffVoice}, {54, 0}, {72, 0}}));
}

} // namespace song_layouts_test
