/*
 * Reads songs in the text form and checks what arrives in the TTapeSong. The text goes in as a
 * list of lines through ReadTextSongLines, as single data lines through ParseDataLine, or as a
 * file through LoadSongFile. SmallTextSong serves both the line reader and the file loader, which
 * differ in the name the song ends up with. Reading a song also sets the program-wide
 * TickerResolution, so the tests that read this one at 192 set it back to 96 at their end.
 */
#include "songfiles/TextSong.h"

#include "base/QorErrors.h"
#include "scorelayout/TScoreData.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/TRegisterCollection.h"

#include "SongFileTestSongs.h"

#include <gtest/gtest.h>

namespace text_song_test {

namespace {

// One small song in the text form: every data key and every section.
const TTextLines SmallTextSong = {
    "<QOR Song>",
    "<TuneList>",  // before "<Data>": ignored
    "<Data>",
    " SongName=\"Abendlied\"",
    " MasterTempo=88",
    " BeatStyle=BS_8tel",
    " NotenMin=BS_32tel",
    " NotenIdeal=BS_16tel",
    " SwingOne=TRUE",
    " SwingType=st_16tel",
    " MasterDelta=12",
    " ppQTickerRes=192",
    "</Data>",
    "<TaktArtList>",
    "<TaktArtField>",
    " FieldStyle=3/4",
    " FirstNum=1",
    " LastNum=9999",
    "</TaktArtField>",
    "</TaktArtList>",
    "<TuneList>",
    "<TonartObj>",
    " BarNr=1",
    " Tonart=9",
    " Tick=0",
    "</TonartObj>",
    "</TuneList>",
    "<MetaEvents>",
    "<MetaMsg>", " Tck=0", " type=6", " data='Anfang'", "</MetaMsg>",
    "</MetaEvents>",
    "<KaraokeList>",
    "<StrMsg=0,1,'Der'/>",
    "</KaraokeList>",
    "<ChordList>",
    "<StrMsg=192,1,'G7'/>",
    "</ChordList>",
    "<SysExColl>",
    "<SysexMsg>", " Tck=0", " data='F0 43 10 4C F7'", "</SysexMsg>",
    "</SysExColl>",
    "<GlobalCtrlColl>",
    "<Msg=576,16,0,0,70/>",
    "</GlobalCtrlColl>",
    "<TrackList>",
    "<TrackData>",
    " TrackNr=4",
    " TrackName=\"Geige\"",
    "</TrackData>",
    "<TrackData>",
    " TrackNr=65",
    " TrackName=\"lost\"",
    "</TrackData>",
    "<TrackData>",
    " TrackName=\"first\"",
    "</TrackData>",
    "</TrackList>",
    "<ArrangeList>",
    "<ScoreData>",
    " Name=\"Klavier\"",
    " RegTyp=5",
    " TM=400",
    "</ScoreData>",
    "</ArrangeList>",
};

// The song starts with a path as its name, which a SongName line in the text replaces.
std::unique_ptr<TTapeSong> ReadLines(const TTextLines &lines)
{
    auto song = std::make_unique<TTapeSong>("/tmp/t.tsn");
    ReadTextSongLines(*song, lines, ProgramLayoutDefaults());
    return song;
}

} // namespace

TEST(TextSong, ReadsTheDataBlockAndEverySection)
{
    auto song = ReadLines(SmallTextSong);
    EXPECT_EQ(song->SongName, "Abendlied");
    EXPECT_EQ(song->MasterTempo, 88);
    // The note names become small numbers: BS_8tel is 1, BS_16tel is 2 and BS_32tel is 3.
    EXPECT_EQ(song->BeatStyle, 1);
    EXPECT_EQ(song->NotenMin, 3);
    EXPECT_EQ(song->NotenIdeal, 2);
    EXPECT_EQ(song->SwingOne, 1);
    EXPECT_EQ(song->SwingType, 1);
    EXPECT_EQ(song->MasterDelta, 12);
    EXPECT_EQ(song->ppQTickerRes, 192);
    EXPECT_EQ(TickerResolution().Resolution, 192);
    // The smallest note of the song reaches the shared resolution too: BS_32tel makes a
    // thirty-second the shortest length.
    EXPECT_EQ(TickerResolution().MinNoteTicks, TickerResolution().ThirtySecond);
    EXPECT_EQ(song->SourceFormat, 5);
    EXPECT_EQ(song->GlobalCtrlColl->DefaultTempo, 88);
    ASSERT_EQ(song->TaktArtList->Count(), 1);
    EXPECT_EQ(song->TaktArtList->First()->Numerator, 3);
    // A quarter has 192 ticks, so a 3/4 bar has 576.
    EXPECT_EQ(song->TaktArtList->First()->TicksPerBar, 3 * 192);
    // The key comes from the section after the data block; the empty TuneList before it must not
    // end or replace that one.
    EXPECT_EQ(song->TuneList->GetSongKey(), 9);
    EXPECT_EQ(song->MetaEvents->Count(), 1);
    EXPECT_EQ(song->KaraokeList->Count(), 1);
    EXPECT_EQ(song->ChordList->Count(), 1);
    EXPECT_EQ(song->SysExColl->Count(), 1);
    EXPECT_EQ(song->GlobalCtrlColl->Count(), 1);
    // The record for track 65 stands between these two. It must not stop the reader, or the record
    // after it would be missing.
    EXPECT_EQ(song->Track(4)->TrackName, "Geige");
    EXPECT_EQ(song->Track(1)->TrackName, "first"); // no " TrackNr=": track 1
    const TRegisterCollection *registers = ArrangeListOf(*song);
    ASSERT_NE(registers, nullptr);
    ASSERT_EQ(registers->Count(), 1);
    EXPECT_EQ(registers->First()->Name, "Klavier");
    ASSERT_NE(registers->LayoutAt(0), nullptr);
    EXPECT_EQ(registers->LayoutAt(0)->TM, 400);
    // The resolution is shared by the whole process, and later tests count on 96.
    TickerResolution().SetResolution(96);
}

TEST(TextSong, HeaderAndEmptyDataGiveANewSong)
{
    auto song = ReadLines({"<QOR Song>", "<Data>", "</Data>"});
    // The name must be the one ReadLines uses, because the saved bytes contain it.
    TTapeSong fresh("/tmp/t.tsn");
    EXPECT_EQ(song->SourceFormat, 5);
    fresh.SourceFormat = 5;
    fresh.TaktArtList->RecalcForResolution(96); // the reader's last step
    // Comparing the saved bytes covers everything a song stores at once, so a value the reader
    // changes by mistake shows up without a check of its own.
    EXPECT_EQ(SongFileBytes(*song), SongFileBytes(fresh));
}

TEST(TextSong, SwingTypeNames)
{
    struct TCase {
        const char *Line;
        uint8_t Type;
    };
    // An unknown name gives 0, and so does a line without the separator, even if a known name
    // follows. With two names in one line st_none wins over st_16tel.
    const TCase cases[] = {
        {"SwingType=st_8tel", 0},  {"SwingType=st_16tel", 1}, {"SwingType=st_none", 2},
        {"SwingType=st_32tel", 0}, {"SwingType st_none", 0},   {"SwingType=st_16tel st_none", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseSwingTypeText(c.Line, "="), c.Type) << c.Line;
}

TEST(TextSong, ValuesThatDivideByZeroLaterAreReadErrors)
{
    TTapeSong song("/tmp/t.tsn");
    // Being positive is not enough for a resolution: 100 is refused like 0. A tempo has to be
    // above zero.
    for (const char *line : {" ppQTickerRes=100", " ppQTickerRes=0", " MasterTempo=0", " MasterTempo=-5"})
        EXPECT_THROW(ParseDataLine(song, line), EReadError) << line;
    // These resolutions are accepted, and each one replaces the value before it in the same song.
    for (int resolution : {96, 192, 384, 480, 768, 960, 1536, 1920}) {
        ParseDataLine(song, " ppQTickerRes=" + std::to_string(resolution));
        EXPECT_EQ(song.ppQTickerRes, resolution);
    }
}

// Without its end tag the karaoke section runs to the end of the text and takes the chord lines
// with it. The chord list stays empty and no error is raised.
TEST(TextSong, MissingEndTagConsumesTheRest)
{
    auto song = ReadLines({"<QOR Song>", "<Data>", "</Data>", "<KaraokeList>", "<StrMsg=0,1,'a'/>",
                           "<ChordList>", "<StrMsg=5,1,'C'/>"});
    EXPECT_EQ(song->ChordList->Count(), 0);
}

TEST(TextSong, LoaderTakesTextSongsByTheirMarkAndKeepsThePathAsName)
{
    TTempFolder folder;
    std::string text;
    for (const auto &line : SmallTextSong)
        text += line + "\r\n";
    // The extension is in capitals and the lines end in CR LF, and the loader has to cope with
    // both.
    const std::string path = folder / "abend.TSN";
    WriteFileAtomically(path, TBytes(text.begin(), text.end()));
    std::unique_ptr<TTapeSong> song;
    ASSERT_TRUE(LoadSongFile(path, song, false));
    // The name inside the file names no file of ours: a save goes back to
    // where the song came from.
    EXPECT_EQ(song->SongName, path);
    EXPECT_FALSE(song->IsNew);
    EXPECT_EQ(song->SourceFormat, 5);
    // The file calls track 1 "first", but after loading through LoadSongFile it is RECORD. Track 4
    // keeps the name from the file.
    EXPECT_EQ(song->Track(1)->TrackName, "RECORD");
    EXPECT_EQ(song->Track(4)->TrackName, "Geige");
    TickerResolution().SetResolution(96);

    // A file that is not there raises no error and leaves the song as it was created, with tempo
    // 120.
    TTapeSong named(folder / "missing.tsn");
    ReadTextSong(named);
    EXPECT_EQ(named.MasterTempo, 120);
}

} // namespace text_song_test
