/*
 * Checks saving and loading of song and track files by building a sample song, writing it to bytes
 * or into a temporary folder, and comparing what a load returns. The strongest check is that a
 * loaded song saves to the same bytes again. Loaders hand the song back through a unique_ptr and
 * have two ways to fail: data that is no song returns false with an empty song, while a damaged
 * song raises a read error and leaves the pointer null. A successful load also sets the ticker
 * resolution shared by the whole process, so tests that touch it must mind the ones that run after
 * them.
 */
#include "songfiles/SongFile.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include "SongFileTestSongs.h"

#include <gtest/gtest.h>

#include <limits>

namespace song_file_test {

namespace {

// A load that does not keep the stored name calls the song after this path. Tests that compare
// bytes after a second save therefore need the path the sample song was built with.
std::unique_ptr<TTapeSong> LoadBytes(const TBytes &bytes, const std::string &path = "/tmp/rich.tsn")
{
    std::unique_ptr<TTapeSong> song;
    EXPECT_TRUE(LoadSongBytes(bytes, path, song, false));
    return song;
}

// A song without a register collection gives an empty list, so callers need no null check of their
// own.
std::vector<std::string> RegisterNames(const TTapeSong &song)
{
    std::vector<std::string> names;
    if (const TRegisterCollection *registers = ArrangeListOf(song))
        for (const auto &r : *registers)
            names.push_back(r->Name);
    return names;
}

} // namespace

TEST(SongFile, HeaderAnnouncesFormatFourAndBodyVersionNine)
{
    auto song = RichTestSong();
    const TBytes bytes = SongFileBytes(*song);
    TReader reader(bytes);
    // The check must leave the reader where it is, because the header is read from the same
    // position next.
    ASSERT_TRUE(IsFileHeaderAt(reader));
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    EXPECT_EQ(header.Kind, 4);
    EXPECT_EQ(header.FormatVersion, 4);
    EXPECT_EQ(header.ClassVersions[csSong], 9);
    EXPECT_EQ(header.ClassVersions[csPart], 5);
    EXPECT_EQ(header.ClassVersions[csStringFlag], 2);
    // Reading the header has to stop exactly at its end, which the tag of the song body proves.
    EXPECT_EQ(reader.ReadWord(), SongBodyTag);
}

TEST(SongFile, SaveLoadSaveKeepsTheBytesAndTheSong)
{
    auto song = RichTestSong();
    ASSERT_NE(SequencerScoreOf(*song), nullptr);
    // Both texts are taken before the first save, so the loaded layout is compared with what the
    // song held before any writing.
    const std::string trackList = SequencerScoreOf(*song)->LayoutTrackListText();
    const std::string options = SequencerScoreOf(*song)->LayoutOptionsText();
    const TBytes first = SongFileBytes(*song);
    auto loaded = LoadBytes(first);
    const TBytes second = SongFileBytes(*loaded);
    // The sizes must agree before the comparison, since mismatch walks the second buffer for the
    // full length of the first.
    ASSERT_EQ(second.size(), first.size());
    const auto diff = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_EQ(diff.first, first.end()) << "first difference at byte " << (diff.first - first.begin());

    EXPECT_EQ(loaded->ppQTickerRes, 480);
    // Loading changes the process-wide resolution too, not just the field in the song.
    EXPECT_EQ(TickerResolution().Resolution, 480);
    EXPECT_EQ(loaded->SwingType, 1);
    EXPECT_EQ(loaded->MasterDelta, 17);
    EXPECT_EQ(loaded->MasterTempo, 132);
    EXPECT_EQ(loaded->NotenMin, 3);
    EXPECT_EQ(loaded->GlobalCtrlColl->DefaultTempo, 132);
    // The file holds four registers; the two added for older versions must be gone after loading.
    EXPECT_EQ(RegisterNames(*loaded), (std::vector<std::string>{"Partitur", "Bass allein"}));
    EXPECT_EQ(loaded->MetaEvents->Count(), 1);
    EXPECT_EQ(loaded->SysExColl->Count(), 1);
    EXPECT_EQ(loaded->Track(1)->TrackName, "RECORD");
    EXPECT_EQ(loaded->Track(2)->TrackName, "Melodie");
    ASSERT_EQ(loaded->Track(3)->PartList->Count(), 1);
    const TPart &part = *loaded->Track(3)->PartList->First();
    EXPECT_EQ(part.Sysex->Count(), 1);
    EXPECT_EQ(part.Grafics->Count(), 1);
    EXPECT_EQ(part.Lyrics->Count(), 1);
    EXPECT_EQ(part.Meta->Count(), 1);
    EXPECT_EQ(loaded->SourceFormat, 4);
    EXPECT_FALSE(loaded->IsNew);
    // The sequencer layout comes back from its private texts.
    ASSERT_NE(SequencerScoreOf(*loaded), nullptr);
    EXPECT_EQ(SequencerScoreOf(*loaded)->LayoutTrackListText(), trackList);
    EXPECT_EQ(SequencerScoreOf(*loaded)->LayoutOptionsText(), options);
}

// Saving is not free of effects on the song: one without a layout owns a default layout
// afterwards. That same layout must be in the file, and a second save must not add another.
TEST(SongFile, SongWithoutLayoutGetsItsDefaultLayoutOnSave)
{
    auto song = RichTestSong();
    song->ArrangeList.Reset();
    const TBytes first = SongFileBytes(*song);
    ASSERT_NE(ArrangeListOf(*song), nullptr);
    ASSERT_EQ(ArrangeListOf(*song)->Count(), 1);
    // The name can be read only after the save, because that is what creates the layout.
    const std::string name = ArrangeListOf(*song)->First()->Name;
    auto loaded = LoadBytes(first);
    ASSERT_EQ(ArrangeListOf(*loaded)->Count(), 1);
    EXPECT_EQ(ArrangeListOf(*loaded)->First()->Name, name);
    EXPECT_EQ(SongFileBytes(*loaded), first);
}

// The file needs extra registers and private meta texts, but the song in memory must look the same
// after writing as before. Otherwise every save would add to them.
TEST(SongFile, WritingLeavesNoPrivateEntriesInTheSong)
{
    auto song = RichTestSong();
    SongFileBytes(*song);
    EXPECT_EQ(RegisterNames(*song), (std::vector<std::string>{"Partitur", "Bass allein"}));
    ASSERT_EQ(song->MetaEvents->Count(), 1);
    EXPECT_FALSE(IsPrivateMetaText(*song->MetaEvents->First()));
}

// Reads the registers straight from the bytes, because a normal load removes the additions before
// a test could see them.
TEST(SongFile, FileHoldsTheTapeViewAndTheNameCarrierForOlderVersions)
{
    auto song = RichTestSong();
    const TBytes bytes = SongFileBytes(*song);
    TReader reader(bytes);
    // The record readers depend on the file's format and class versions, so the header is made
    // current before anything from the body is read.
    TFileHeader::CreateFromReader(reader).MakeCurrent(reader);
    // The fields ahead of the registers are read in file order and dropped. Leaving one out would
    // shift everything after it.
    reader.ReadWord();
    ReadStringFieldFixed(reader, SongNameFieldSize);
    ReadIntField(reader);
    TTaktArtListe::CreateFromReader(reader);
    auto registers = TRegisterCollection::CreateFromReader(reader);
    ASSERT_EQ(registers->Count(), 4);
    EXPECT_EQ(registers->Items(1)->Name, "Zaze");
    EXPECT_EQ(registers->Items(1)->RegTyp, rtTapeView);
    // The carrier holds the name of the song's first register, which a format 3 load gives back to
    // register zero. The song's second register follows it.
    EXPECT_EQ(registers->Items(2)->Name, "Partitur");
    EXPECT_EQ(registers->Items(2)->RegTyp, rtNameCarrier);
    EXPECT_EQ(registers->Items(3)->Name, "Bass allein");
}

TEST(SongFile, SaveClearsModifiedButNotTheChordSheetFlag)
{
    TTempFolder folder;
    auto song = RichTestSong();
    song->Modified = true;
    song->ChordSheetModified = true;
    // An older source format shows that a save raises it to 4, as the song now matches a file of
    // that format.
    song->SourceFormat = 3;
    SaveSongFile(folder / "a.tsn", *song);
    EXPECT_FALSE(song->Modified);
    EXPECT_TRUE(song->ChordSheetModified);
    EXPECT_EQ(song->SourceFormat, 4);
    EXPECT_EQ(ReadWholeFile(folder / "a.tsn"), SongFileBytes(*song));
}

// A song larger than the pieces a save writes at a time: the file holds
// the bytes of the song's document, and it loads.
TEST(SongFile, ASaveInManyPiecesWritesTheSameBytes)
{
    TTempFolder folder;
    auto song = RichTestSong();
    // The loop below puts status 0x90 on even ticks and 0x80 on odd ones, so each key starts at
    // tick 0, ends at tick 1 and starts again at tick 2. PartEnd itself gets no event.
    TPart &part = *song->Track(2)->PartList->Items(0);
    // Sixteen keys on every tick of the part: more than two pieces.
    for (int32_t tick = 0; tick < part.PartEnd; ++tick)
        for (uint8_t key = 40; key < 56; ++key)
            part.Notes->InsertEvent(tick, uint8_t(tick % 2 ? 0x80 : 0x90), key, 90);
    const TBytes bytes = SongFileBytes(*song);
    // Guards the purpose of the test: if the song shrank to 1048576 bytes or less, the comparison
    // below would no longer cover a save in many pieces.
    ASSERT_GT(bytes.size(), std::size_t(1) << 20);
    SaveSongFile(folder / "big.tsn", *song);
    EXPECT_TRUE(ReadWholeFile(folder / "big.tsn") == bytes);
    std::unique_ptr<TTapeSong> loaded;
    ASSERT_TRUE(LoadSongFile(folder / "big.tsn", loaded, false));
    EXPECT_EQ(loaded->Track(2)->PartList->Items(0)->Notes->Count(), part.Notes->Count());
}

TEST(SongFile, FailedSaveRaisesTheFileErrorAndKeepsFlagsAndTheOldFile)
{
    TTempFolder folder;
    auto song = RichTestSong();
    // The three flags get values that a completed save could change, so a save that touches them
    // before the file is written would be noticed.
    song->Modified = true;
    song->AutoSaved = true;
    song->AutoSaveEnabled = false;
    EXPECT_THROW(SaveSongFile(folder / "missing/a.tsn", *song), EFileError);
    EXPECT_TRUE(song->Modified);
    EXPECT_TRUE(song->AutoSaved);
    EXPECT_FALSE(song->AutoSaveEnabled);

    // A target that cannot be replaced keeps what it held.
    const std::string blocked = folder / "blocked.tsn";
    // A directory with a file inside cannot be replaced by a file, so this save fails at the
    // target itself and not because of a missing folder as above.
    std::filesystem::create_directory(blocked);
    WriteFileAtomically(blocked + "/inside", TBytes{1, 2, 3});
    EXPECT_THROW(SaveSongFile(blocked, *song), EFileError);
    EXPECT_TRUE(song->Modified);
    EXPECT_EQ(ReadWholeFile(blocked + "/inside"), (TBytes{1, 2, 3}));
}

// A refusal still hands out a usable song, unlike damage, which raises an error. The first case
// has valid song bytes and fails by its extension alone. The names differ in one letter's case,
// "NoName" against "Noname", and the comparison is exact.
TEST(SongFile, NotASongGivesAnEmptySongAndFailure)
{
    struct TCase {
        const char *Name;
        TBytes Bytes;
        const char *Path;
        const char *SongName;
    };
    TWriter format5(5);
    TFileHeader(4, 5).WriteTo(format5);
    format5.WriteWord(SongBodyTag);
    const TCase cases[] = {
        {"wrong extension", SongFileBytes(*RichTestSong()), "/tmp/a.mid", "NoName"},
        {"format 5", format5.Data(), "/tmp/a.tsn", "Noname"},
        {"text without mark", TBytes{'h', 'e', 'l', 'l', 'o'}, "/tmp/a.TSN", "NoName"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TTapeSong> song;
        EXPECT_FALSE(LoadSongBytes(c.Bytes, c.Path, song, false));
        ASSERT_NE(song, nullptr);
        EXPECT_EQ(song->SongName, c.SongName);
    }
}

TEST(SongFile, DamagedFilesRaiseTheReadErrorAndKeepTheResolution)
{
    const TBytes whole = SongFileBytes(*RichTestSong());
    // 192 differs from the 480 stored in the song, so a load that set the resolution before
    // failing would show.
    TickerResolution().SetResolution(192);
    // The cuts fall inside the header, early in the file, in its middle, and one byte before the
    // end, where only the last byte of MasterDelta is lacking.
    for (std::size_t cut : {std::size_t(40), std::size_t(120), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const TBytes shorter(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        std::unique_ptr<TTapeSong> song;
        EXPECT_THROW(LoadSongBytes(shorter, "/tmp/a.tsn", song, false), EReadError);
        EXPECT_EQ(song, nullptr);
        EXPECT_EQ(TickerResolution().Resolution, 192);
    }
    // The resolution outlives this test, so it is set to 96 for whatever runs next.
    TickerResolution().SetResolution(96);
}

// A part or event at or past the song's last tick overflows every bar and
// range computation: the reader refuses the file as damaged.
TEST(SongFile, PartsAndEventsPastTheLastTickAreRefusedAsDamaged)
{
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    // A NoteOffTick of 0 leaves the notes alone. Part ends are inclusive, so a part from 384 to
    // 767 is 384 ticks long. Event ticks count from the part's start: 384 plus NoSongEnd - 384
    // lands exactly on NoSongEnd, the first tick that is refused.
    const struct {
        const char *Name;
        int32_t Start, End, NoteOffTick;
    } cases[] = {
        {"end at the limit", 0, NoSongEnd, 0},
        {"end past it", 0, Max, 0},
        {"start at it", NoSongEnd, NoSongEnd, 0},
        {"negative start", std::numeric_limits<int32_t>::min(), 383, 0},
        {"start after the end", 2000, 383, 0},
        {"event at it", 384, 767, NoSongEnd - 384},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto song = RichTestSong();
        TPart &part = *song->Track(2)->PartList->Items(0);
        part.PartStart = c.Start;
        part.PartEnd = c.End;
        if (c.NoteOffTick)
            part.Notes->Items(part.Notes->Count() - 1)->Tick = c.NoteOffTick;
        std::unique_ptr<TTapeSong> loaded;
        EXPECT_THROW(LoadSongBytes(SongFileBytes(*song), "/tmp/a.tsn", loaded, false), EReadError);
        EXPECT_EQ(loaded, nullptr);
    }
    // The last tick itself is still the song's.
    auto song = RichTestSong();
    // One tick below the limit must still load, which fixes the boundary from the other side.
    song->Track(2)->PartList->Items(0)->PartEnd = NoSongEnd - 1;
    EXPECT_NE(LoadBytes(SongFileBytes(*song)), nullptr);
}

// Name, channel, volume and type of track 1 return to the record track's values whatever the file
// says, but the parts recorded on it stay.
TEST(SongFile, TrackOneIsTheRecordTrackAfterEveryLoad)
{
    auto song = RichTestSong();
    song->Track(1)->Setup("Mine", 0, 5, 0, 40, 0, nullptr, false);
    song->Track(1)->CreatePartSorted("R", 0, 0, 1, 2, 1919);
    auto loaded = LoadBytes(SongFileBytes(*song));
    const TTrackHeader &t = *loaded->Track(1);
    EXPECT_EQ(t.TrackName, "RECORD");
    EXPECT_EQ(t.MidiChannel, 0);
    EXPECT_EQ(t.HdrVolume, 100);
    EXPECT_EQ(t.TrackType, 2);
    EXPECT_EQ(t.PartList->Count(), 1);
}

TEST(SongFile, StoredNameIsKeptOnlyWhenAsked)
{
    TTempFolder folder;
    // The stored name points to another folder than the file, so it is clear which of the two each
    // load uses.
    auto song = RichTestSong("/elsewhere/Lied.tsn");
    const std::string temp = folder / "Temp03.tsn";
    SaveSongFile(temp, *song);
    std::unique_ptr<TTapeSong> loaded;
    ASSERT_TRUE(LoadSongFile(temp, loaded, true));
    EXPECT_EQ(loaded->SongName, "/elsewhere/Lied.tsn");
    // The folder comes from the path that was read, even when the song keeps its stored name.
    EXPECT_EQ(loaded->SongFolder, folder.Folder());
    // Loading into a pointer that already owns a song replaces that song.
    ASSERT_TRUE(LoadSongFile(temp, loaded, false));
    EXPECT_EQ(loaded->SongName, temp);
}

TEST(SongFile, TrackFilesCarryOneTrack)
{
    TTempFolder folder;
    auto song = RichTestSong();
    SaveTrackFile(folder / "t.trk", *song, 2);
    TTapeSong target("/tmp/t.tsn");
    ASSERT_TRUE(LoadTrackFile(folder / "t.trk", target, 7));
    EXPECT_EQ(target.Track(7)->TrackName, "Melodie");
    // The track was saved as number 2 and must take the number of the slot it is loaded into. The
    // load also selects the track and marks the target song as modified.
    EXPECT_EQ(target.Track(7)->TrackNr, 7);
    EXPECT_TRUE(target.Track(7)->Selected);
    EXPECT_TRUE(target.Modified);
    // A song file is no track file.
    SaveSongFile(folder / "s.tsn", *song);
    TTapeSong other("/tmp/o.tsn");
    // A refused file must leave the target song untouched, including its modified flag.
    EXPECT_FALSE(LoadTrackFile(folder / "s.tsn", other, 2));
    EXPECT_FALSE(other.Modified);
}

// The format number alone does not decide the text. In format 2 the song body version counts as
// well, and for body 5 also the version of the MIDI messages: 2 gives "Version 3" and 3 gives
// "Version 2.5". Body 7 in format 2 falls back to "Version 2", and an unknown format gives
// question marks.
TEST(SongFile, VersionTexts)
{
    struct TCase {
        int16_t Format;
        int Body;
        int MidiMsg;
        const char *Text;
    };
    const TCase cases[] = {
        {1, 1, 0, "Version 1"},   {2, 4, 0, "Version 2"}, {2, 5, 2, "Version 3"},
        {2, 5, 3, "Version 2.5"}, {2, 6, 0, "Version 4"}, {2, 7, 0, "Version 2"},
        {3, 7, 0, "Version 5"},   {4, 9, 0, "Version 6"}, {5, 9, 0, "Version ???"},
    };
    for (const auto &c : cases) {
        TFileHeader header(4, c.Format);
        header.ClassVersions[csSong] = uint8_t(c.Body);
        header.ClassVersions[csMidiMsg] = uint8_t(c.MidiMsg);
        EXPECT_EQ(SongFileVersionText(header), c.Text) << c.Format << "/" << c.Body;
    }
}

TEST(SongFile, VersionOfPathAndRecoveryList)
{
    TTempFolder folder;
    auto song = RichTestSong(folder / "Lied.tsn");
    SaveSongFile(folder / "Lied.tsn", *song);
    // This copy still stores the name Lied.tsn, which is what the recovery list must show in place
    // of the temporary file's own name.
    SaveSongFile(folder / "Temp00.tsn", *song);
    WriteFileAtomically(folder / "text.tsn", TBytes(120, ' '));
    std::string text = "<QOR Song>\n";
    // Padded to 120 bytes like the blank file above, so the two differ in the mark and not in
    // length.
    text.resize(120, ' ');
    WriteFileAtomically(folder / "qor.tsn", TBytes(text.begin(), text.end()));
    EXPECT_EQ(SongFileVersionOfPath(folder / "Lied.tsn"), "Version 6");
    EXPECT_EQ(SongFileVersionOfPath(folder / "qor.tsn"), "Version 7");
    // Text without the mark and a file that does not exist both give an empty text and raise no
    // error.
    EXPECT_EQ(SongFileVersionOfPath(folder / "text.tsn"), "");
    EXPECT_EQ(SongFileVersionOfPath(folder / "missing.tsn"), "");

    // Entries that are no songs or do not exist are left out, so one of the three remains. When
    // none remains the result has no value at all, not an empty list.
    auto list = ListSongNamesWithDates({folder / "Temp00.tsn", folder / "text.tsn", folder / "missing.tsn"});
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    // The slash binds tighter than the plus, so the percent sign is put in front of the finished
    // path.
    EXPECT_NE(list->front().find("%" + folder / "Lied.tsn"), std::string::npos);
    EXPECT_FALSE(ListSongNamesWithDates({folder / "text.tsn"}).has_value());
}

} // namespace song_file_test
