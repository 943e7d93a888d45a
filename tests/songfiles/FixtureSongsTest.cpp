// The shared test songs of the build folder read back with the program's own
// readers and hold what the GUI tests and benchmarks count on.
#include "FixtureNames.h"
#include "SongFixture.h"

#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TSMFReader.h"

#include <gtest/gtest.h>

#include <set>

namespace fixture_songs_test {

using namespace fixtures;

namespace {

// Totals over the tracks that hold parts; channels are a set, so tracks sharing a channel count
// once there.
struct TUsedTracks {
    int Tracks = 0;
    long Notes = 0;
    std::set<int> Channels;
};

TUsedTracks CountUsed(const TTapeSong &song)
{
    TUsedTracks used;
    // Tracks are numbered from 1, so the last slot is TrackSlotCount itself.
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *song.Track(n);
        // A slot that is in use but has no parts is left out as well, and its channel is not
        // recorded.
        if (t.IsUnusedSlot() || t.PartList->Empty())
            continue;
        ++used.Tracks;
        used.Channels.insert(t.MidiChannel);
        // A note counts when its message is a note-on with a velocity above 0, since MIDI uses
        // velocity 0 as a note-off. The mask removes the channel: 0x99 & 0xF0 is 0x90. Adding the
        // condition adds 1 or 0.
        for (const auto &p : *t.PartList)
            for (const auto &e : *p->Notes)
                for (const TMidiMsg &m : e.Messages)
                    used.Notes += (m.Status & 0xF0) == 0x90 && m.Data2 > 0;
    }
    return used;
}

std::unique_ptr<TTapeSong> ImportMidi(const char *name, bool karaoke, TTestDefaults &defaults)
{
    // The tick resolution is program-wide and a song file can bring its own, so the guard must
    // live through the whole read to keep it from reaching later tests.
    TResolutionGuard keep;
    auto song = std::make_unique<TTapeSong>(name);
    TSMFReader reader(*song, TSMFReadOptions{}, {}, nullptr, defaults.Get());
    reader.SetKaraoke(karaoke);
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed read is therefore
    // recorded and the song is returned all the same.
    EXPECT_TRUE(reader.LoadFile(FixturePath(name)));
    EXPECT_FALSE(reader.Truncated());
    return song;
}

std::unique_ptr<TTapeSong> OpenSong(const char *name)
{
    TResolutionGuard keep;
    std::unique_ptr<TTapeSong> song;
    // After a failed load the pointer may be null, which is why the callers assert the song before
    // they use it.
    EXPECT_TRUE(LoadSongFile(FixturePath(name), song, false));
    return song;
}

} // namespace

TEST(FixtureSongs, FourTrackMidiFileHoldsMelodyBassPianoAndDrums)
{
    TTestDefaults defaults;
    const auto song = ImportMidi(FourTracksMid, false, defaults);
    const TUsedTracks used = CountUsed(*song);
    EXPECT_EQ(used.Tracks, 4);
    // Channels count from 0, so 9 is the General MIDI drum channel 10.
    EXPECT_EQ(used.Channels, (std::set<int>{0, 1, 2, 9}));
    EXPECT_GT(used.Notes, 400);
    // Both verses, one syllable a note; the writer's line breaks apart.
    int syllables = 0;
    // Entries made up of spaces and line breaks alone do not count as syllables.
    for (const auto &lyric : *song->KaraokeList)
        syllables += lyric->Text.find_first_not_of(" \r\n") != std::string::npos;
    EXPECT_EQ(syllables, 50);
    EXPECT_EQ(song->ChordList->Count(), FourTracksBars);
    EXPECT_EQ(song->ppQTickerRes, 480);
    // One entry would be only the starting tempo; a second is needed for the change within the
    // song.
    EXPECT_GE(song->GlobalCtrlColl->Count(), 2); // the tempo change
}

TEST(FixtureSongs, KaraokeFileReadsAsLyricsWithoutItsHeaders)
{
    TTestDefaults defaults;
    const auto song = ImportMidi(KaraokeKar, true, defaults);
    EXPECT_EQ(CountUsed(*song).Tracks, 2);
    // 50 syllables; the "\\" before each of the two verses and the "/" before
    // each of their two further lines become line breaks (two for a verse).
    int syllables = 0, lineBreaks = 0;
    // The conditional yields the counter itself, so the increment goes to one of the two. Only a
    // text that is exactly "\r" is a line break.
    for (const auto &lyric : *song->KaraokeList)
        ++(lyric->Text == "\r" ? lineBreaks : syllables);
    EXPECT_EQ(syllables, 50);
    // Two verses with two breaks each give 4, and two further lines in each verse give another 4.
    EXPECT_EQ(lineBreaks, 2 * 2 + 2 * 2);
    EXPECT_TRUE(song->ChordList->Empty());
    // Header lines of a karaoke file begin with "@", so one left in a lyric would mean that a
    // header was read as text.
    for (const auto &lyric : *song->KaraokeList)
        EXPECT_EQ(lyric->Text.find('@'), std::string::npos) << lyric->Text;
}

TEST(FixtureSongs, LayoutSongHasTwoLayoutsDrawingsAndSymbols)
{
    const auto song = OpenSong(LayoutsTsn);
    ASSERT_TRUE(song);
    const TRegisterCollection *registers = ArrangeListOf(*song);
    ASSERT_TRUE(registers);
    TScoreData *full = registers->LayoutAt(0);
    TScoreData *sheet = registers->LayoutAt(1);
    // Both layouts are needed below, and the assertion stops the test before a null pointer is
    // followed.
    ASSERT_TRUE(full && sheet);
    // The full score prints all four tracks, the lead sheet only two of them.
    EXPECT_EQ(full->PrintSection->PrintTrackList->Count(), 4);
    EXPECT_EQ(sheet->PrintSection->PrintTrackList->Count(), 2);
    EXPECT_EQ(sheet->PrintSection->Ti2, "Lead sheet");
    ASSERT_TRUE(full->GetPage(0));
    EXPECT_EQ(full->GetPage(0)->FreeDrawList->Count(), 4);
    // Dynamics belong to their staves, not to the layout's list that every
    // staff shows.
    EXPECT_TRUE(!full->GlobalGraficList || full->GlobalGraficList->Empty());
    // Drawings that belong to a staff are stored with the track's part, so they are looked up in
    // the first part of tracks 2 and 3.
    const TPart &melody = *song->Track(2)->PartList->Items(0);
    ASSERT_TRUE(melody.Grafics);
    EXPECT_EQ(melody.Grafics->Count(), 1);
    const TPart &bass = *song->Track(3)->PartList->Items(0);
    ASSERT_TRUE(bass.Grafics);
    EXPECT_EQ(bass.Grafics->Count(), 4);
}

TEST(FixtureSongs, BigSongHasSixtyFourTracksOfOneHundredThousandNotes)
{
    const auto song = OpenSong(Tracks64Tsn);
    ASSERT_TRUE(song);
    const TUsedTracks used = CountUsed(*song);
    EXPECT_EQ(used.Tracks, TrackSlotCount);
    EXPECT_EQ(used.Notes, Tracks64Notes);
    // MIDI has 16 channels, so the 64 tracks must share them, and the set shows that each one is
    // used.
    EXPECT_EQ(used.Channels.size(), 16u);
}

TEST(FixtureSongs, PageSongFileAndMidiFileHoldTheSameNotes)
{
    TTestDefaults defaults;
    const auto song = OpenSong(Pages100Tsn);
    ASSERT_TRUE(song);
    EXPECT_EQ(ArrangeListOf(*song)->LayoutAt(0)->PrintSection->Ti1, "One Hundred Pages");
    const auto imported = ImportMidi(Pages100Mid, false, defaults);
    // The same piece comes in through two different readers, so equal note totals show that
    // neither path drops or doubles notes.
    EXPECT_EQ(CountUsed(*song).Notes, CountUsed(*imported).Notes);
    EXPECT_EQ(CountUsed(*imported).Tracks, 4);
}

} // namespace fixture_songs_test
