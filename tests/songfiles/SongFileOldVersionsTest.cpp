// Hand-assembled files of the older layouts: the record writers follow the
// class-version vector they are given, the song's own fields are written
// here in the order each older body holds them.
#include "songfiles/SongFile.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"

#include "SongFileTestSongs.h"

#include <gtest/gtest.h>

namespace song_file_old_versions_test {

namespace {

// Offset of the class-version vector in a header with blank title and comment.
constexpr std::size_t VectorOffset = 46;

// Puts each class version into the header and into the writer's own format, then writes the
// header, so the caller goes on directly with the song body. The two copies must agree: the record
// writers follow the writer's vector, while a loader only has the one in the file. With {csSong,
// 2} both hold 2 in that slot, and unlisted slots keep their defaults.
TWriter OldWriter(int16_t format, std::initializer_list<std::pair<TClassSlot, int>> slots)
{
    TWriter writer(format);
    TFileHeader header(4, format);
    for (auto [slot, value] : slots) {
        header.ClassVersions[std::size_t(slot)] = uint8_t(value);
        writer.Format().ClassVersions[std::size_t(slot)] = uint8_t(value);
    }
    header.WriteTo(writer);
    return writer;
}

void WriteEmptyList(TWriter &writer)
{
    TStrCounterColl().WriteToStream(writer);
}

// The check does not end the test when a load is refused, and the song is returned in either case.
// A read error passes through to the caller as an exception.
std::unique_ptr<TTapeSong> Load(const TBytes &bytes)
{
    std::unique_ptr<TTapeSong> song;
    EXPECT_TRUE(LoadSongBytes(bytes, "/tmp/old.tsn", song, false));
    return song;
}

void WriteRegister(TWriter &writer, const std::string &name, uint8_t type)
{
    TRegisterObject(name, nullptr, type).WriteToStream(writer);
}

// Writes the words count, count and 8, so three registers give 3, 3, 8. The caller must then write
// exactly that many registers, one after another.
void WriteRegisterHeader(TWriter &writer, int count)
{
    for (int v : {count, count, 8})
        writer.WriteWord(uint16_t(v));
}

} // namespace

// Slot 1 belongs to the record track, so the 18 stored tracks move up by one: record 1 lands in
// slot 2 and record 18 in slot 19. The fields have no lengths or names around them, so the order
// of the writes below is the layout itself.
TEST(SongFileOld, FormatTwoWithEighteenTracksFillsTracksTwoToNineteen)
{
    TWriter w = OldWriter(2, {{csSong, 2}});
    w.WriteWord(SongBodyTag);
    WriteStringFieldFixed(w, "Altes Lied", SongNameFieldSize);
    w.WriteByte(4);   // old key code 4
    w.WriteByte(0);   // skipped in body versions below 3
    w.WriteByte(100); // master tempo, one byte
    w.WriteWord(0);
    w.WriteByte(13);  // beat style out of range
    TTaktArtListe(DefaultMeter).WriteToStream(w);
    for (int n = 1; n <= 18; ++n) {
        auto track = TTrackHeader::Create(uint8_t(n));
        // The remainder keeps this argument within 0 to 15: track 15 gets 15, track 16 gets 0 and
        // track 18 gets 2.
        track->Setup("T" + std::to_string(n), 0, uint8_t(n % 16), 0, 80, 0, nullptr, true);
        track->WriteToStream(w, true);
    }
    WriteEmptyList(w); // lyrics
    WriteEmptyList(w); // chords
    auto song = Load(w.Data());
    EXPECT_EQ(song->Track(1)->TrackName, "RECORD");
    EXPECT_EQ(song->Track(2)->TrackName, "T1");
    EXPECT_EQ(song->Track(19)->TrackName, "T18");
    // The number is that of the new slot, not the 18 the record was created with.
    EXPECT_EQ(song->Track(19)->TrackNr, 19);
    // Slot 20 is the first one after the last stored track.
    EXPECT_TRUE(song->Track(20)->IsUnusedSlot());
    EXPECT_EQ(song->MasterTempo, 100);
    // The single tempo byte has to reach both the song and its controller collection.
    EXPECT_EQ(song->GlobalCtrlColl->DefaultTempo, 100);
    // The stored 13 is replaced by 2 instead of being taken over.
    EXPECT_EQ(song->BeatStyle, 2);
    // Old key codes are translated on loading: the 4 written above comes back as 5.
    EXPECT_EQ(song->TuneList->GetSongKey(), 5);
    EXPECT_EQ(song->NotenMin, 2);
    EXPECT_EQ(song->SourceFormat, 2);
    EXPECT_EQ(song->ppQTickerRes, 96);
}

// The outcome depends on what follows the first two registers. A name carrier in third place
// leaves one register with the carrier's name, an ordinary third register stays and the first
// becomes "Main", and a file with just two registers keeps both names. "Zaze" disappears only in
// the first two cases.
TEST(SongFileOld, FormatThreeRenamesRegisterZero)
{
    struct TCase {
        const char *Name;
        std::vector<std::pair<std::string, uint8_t>> Registers;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {"carrier", {{"alt", rtTapeView}, {"Zaze", rtTapeView}, {"Hauptteil", rtNameCarrier}}, {"Hauptteil"}},
        {"no carrier", {{"alt", rtTapeView}, {"Zaze", rtTapeView}, {"zwei", rtTapeView}}, {"Main", "zwei"}},
        {"two only", {{"alt", rtTapeView}, {"Zaze", rtTapeView}}, {"alt", "Zaze"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWriter w = OldWriter(3, {});
        w.WriteWord(SongBodyTag);
        WriteStringFieldFixed(w, "Drei", SongNameFieldSize);
        WriteIntField(w, 90);
        TTaktArtListe(DefaultMeter).WriteToStream(w);
        WriteRegisterHeader(w, int(c.Registers.size()));
        for (const auto &[name, type] : c.Registers)
            WriteRegister(w, name, type);
        // Announces the two track records that follow and has to match the loop below.
        WriteIntField(w, 2);
        for (int n = 1; n <= 2; ++n)
            TTrackHeader::Create(uint8_t(n))->WriteToStream(w, true);
        WriteEmptyList(w);
        WriteEmptyList(w);
        TMetaStrCounterColl().WriteToStream(w);
        for (int v : {1, 2, 1})
            w.WriteByte(uint8_t(v));
        TTonartListe().WriteToStream(w);
        TGlobalCtrlColl().WriteToStream(w);
        auto song = Load(w.Data());
        std::vector<std::string> names;
        for (const auto &r : *ArrangeListOf(*song))
            names.push_back(r->Name);
        EXPECT_EQ(names, c.Expected);
        // No list of this kind was written into the body, yet the loaded song must own one, and it
        // must be empty.
        EXPECT_EQ(song->SysExColl->Count(), 0);
        EXPECT_EQ(song->MasterTempo, 90);
        EXPECT_EQ(song->SourceFormat, 3);
        EXPECT_EQ(song->SwingOne, 1);
        EXPECT_EQ(song->NotenMin, 2);
    }
}

// Derives the older bodies from a current file by cutting its tail. Version 9 ends with SwingType
// in one byte and MasterDelta in four; version 8 has 24 other bytes in place of MasterDelta, and
// version 7 stops before SwingType.
TEST(SongFileOld, BodyVersionsEightAndSevenOfFormatFour)
{
    auto song = RichTestSong("/tmp/old.tsn");
    // A version 8 file cannot carry MasterDelta and loads it as 0, so only a song with 0 can be
    // saved again to the same bytes.
    song->MasterDelta = 0;
    const TBytes current = SongFileBytes(*song);
    // Makes sure the offset really hits the song's entry before the copies are patched there. It
    // holds only while title and comment are blank.
    ASSERT_EQ(current[VectorOffset + csSong], 9);
    const TBytes body = TBytes(current.begin(), current.end() - 4); // without MasterDelta

    TBytes eight = body;
    eight[VectorOffset + csSong] = 8;
    // The filler value must not show up anywhere: the song loaded from these bytes saves to
    // exactly the current file.
    eight.insert(eight.end(), 24, 0xAA);
    auto fromEight = Load(eight);
    EXPECT_EQ(fromEight->SwingType, 1);
    EXPECT_EQ(fromEight->MasterDelta, 0);
    EXPECT_EQ(SongFileBytes(*fromEight), current);

    TBytes seven(body.begin(), body.end() - 1); // without SwingType
    seven[VectorOffset + csSong] = 7;
    auto fromSeven = Load(seven);
    EXPECT_EQ(fromSeven->SwingType, 0);
    EXPECT_EQ(fromSeven->MasterDelta, 0);

    // The 24 bytes are ignored but not optional, so a file with 23 of them counts as damaged.
    TBytes eightCut(eight.begin(), eight.end() - 1);
    std::unique_ptr<TTapeSong> none;
    EXPECT_THROW(LoadSongBytes(eightCut, "/tmp/old.tsn", none, false), EReadError);
}

// The track is saved with its type, and the loader empties the slot while keeping its number and
// an existing, empty part list.
TEST(SongFileOld, TrackRecordOfTypeFourLeavesAnEmptyTrack)
{
    auto song = RichTestSong("/tmp/old.tsn");
    song->Track(3)->TrackType = 4;
    auto loaded = Load(SongFileBytes(*song));
    EXPECT_TRUE(loaded->Track(3)->IsUnusedSlot());
    EXPECT_EQ(loaded->Track(3)->PartList->Count(), 0);
    EXPECT_EQ(loaded->Track(3)->TrackNr, 3);
    EXPECT_EQ(loaded->Track(2)->TrackName, "Melodie");
}

TEST(SongFileOld, OldPartBlocksTurnSymbolsIntoTextsAndMoveGrandStaffVoices)
{
    auto song = RichTestSong("/tmp/old.tsn");
    TScoreData &layout = *ArrangeListOf(*song)->LayoutAt(0);
    layout.PrintSection->PrintTrackList->First()->KeyType = KeyTypeGrand; // track 2
    TPart &part = *song->Track(2)->PartList->First();
    // With the part at tick 0, ticks within the part equal ticks in the song, so the symbol at 96
    // must arrive on the staff at 96.
    part.PartStart = 0;
    part.Grafics->FreeItems();
    part.Grafics->InsertSorted(96, 7, 0, '=', 0, 3, 0);  // "tr."
    part.Grafics->InsertSorted(192, 0, 0, 'f', 0, 0, 0); // "D.C. al Fine"
    part.Grafics->InsertSorted(288, 0, 0, 'p', 0, 0, 0); // any other symbol
    TWriter w(4);
    // The part version is lowered in the writer as well as in the header, so the parts are written
    // in the layout the file announces.
    w.Format().ClassVersions[csPart] = 3;
    TFileHeader header(4, 4);
    header.ClassVersions[csPart] = 3;
    header.WriteTo(w);
    WriteToStream(*song, w);

    auto loaded = Load(w.Data());
    const TPrintTrackObject &staff = *ArrangeListOf(*loaded)->LayoutAt(0)->PrintSection->PrintTrackList->First();
    EXPECT_EQ(staff.Voices, 1);
    ASSERT_EQ(staff.FreeTrackTextList->Count(), 2);
    EXPECT_EQ(DecodeFontText(staff.FreeTrackTextList->Items(0)->Text).Plain, "tr.");
    EXPECT_EQ(staff.FreeTrackTextList->Items(0)->Tick, 96);
    EXPECT_EQ(staff.FreeTrackTextList->Items(0)->Pos, 7);
    EXPECT_EQ(staff.FreeTrackTextList->Items(0)->xDelta, 3);
    EXPECT_EQ(DecodeFontText(staff.FreeTrackTextList->Items(1)->Text).Plain, "D.C. al Fine");
    EXPECT_EQ(DecodeFontText(staff.FreeTrackTextList->Items(1)->Text).FontName, "Times New Roman");
    // Only symbols with a known wording become texts; the others move to the staff as symbols, and
    // the part's own list ends up empty.
    ASSERT_EQ(staff.TrackGraficList->Count(), 1);
    EXPECT_EQ(staff.TrackGraficList->First()->Char, 'p');
    const TPart &loadedPart = *loaded->Track(2)->PartList->First();
    EXPECT_EQ(loadedPart.Grafics->Count(), 0);
    // Voices 1 and 2 of the grand staff become 4 and 5.
    std::vector<int> voices;
    // Collects the voices of sounding notes only, as a note-on with velocity 0 is a note-off in
    // MIDI.
    for (TMidiCounter &c : *loadedPart.Notes)
        for (TMidiMsg &m : c.Messages)
            if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0)
                voices.push_back(m.GetVoice(0));
    EXPECT_EQ(voices, (std::vector<int>{4, 5}));
    // Track 3 has no grand staff: its notes keep their voices.
    for (TMidiCounter &c : *loaded->Track(3)->PartList->First()->Notes)
        for (TMidiMsg &m : c.Messages) {
            if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0) {
                EXPECT_LE(m.GetVoice(0), 2);
            }
        }
}

// Calls the conversion directly on a song in memory, without a file. It covers symbols already on
// a staff as well as symbols and old texts still held by a part.
TEST(SongFileOld, StaffSymbolsOfOldCodesBecomeTexts)
{
    auto song = RichTestSong("/tmp/old.tsn");
    TPrintTrackObject &staff = *ArrangeListOf(*song)->LayoutAt(1)->PrintSection->PrintTrackList->First();
    staff.TrackGraficList->InsertSorted(10, 4, 0, 'k', 0, 2, 0);
    staff.TrackGraficList->InsertSorted(20, 0, 0, 'q', 0, 0, 0);
    TPart &part = *song->Track(3)->PartList->First();
    // Old texts are placed relative to their part, staff texts relative to the song: 1920 plus 5
    // gives the 1925 expected below.
    part.PartStart = 1920;
    part.OldStrings = std::make_unique<TStrCounterColl>();
    part.OldStrings->AddText(5, 1, false, "alt");
    FixOldScoreSymbols(*song);
    // Two layouts show track 3, each gets the part's symbol and old text.
    std::vector<std::string> texts;
    for (const auto &t : *staff.FreeTrackTextList)
        texts.push_back(DecodeFontText(t->Text).Plain + "@" + std::to_string(t->Tick));
    // The 'q' at tick 20 yields no text, so the list holds just the converted 'k' and the part's
    // old text.
    EXPECT_EQ(texts, (std::vector<std::string>{"Fine@10", "alt@1925"}));
    // The part's lists are emptied after the move, so the same entries are not held in two places.
    EXPECT_EQ(part.OldStrings->Count(), 0);
    EXPECT_EQ(part.Grafics->Count(), 0);
    EXPECT_EQ(song->Track(2)->PartList->First()->Grafics->Count(), 0);
}

} // namespace song_file_old_versions_test
