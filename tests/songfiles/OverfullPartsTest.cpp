// Parts of more events than a song file counts: what an import makes of a
// long dense track, and what a save makes of a part an edit filled.
#include "SMFBytes.h"
#include "SongFixture.h"

#include "song/OverfullParts.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSMFReader.h"
#include "songfiles/TextSong.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace overfull_parts_test {

using namespace smf;

namespace {

// Kept as an int so that it compares with the signed counts the lists return. The tests use it as
// an inclusive bound: a list of exactly this many entries must still be stored whole.
constexpr int Limit = int(MaxStoredListItems);
// Ticks per quarter note, so a 4/4 bar spans 384 ticks and holds 16 notes of 24 ticks each.
constexpr uint16_t Division = 96;
constexpr uint32_t Step = Division / 4; // sixteen notes to a 4/4 bar

// A note every sixteenth, each ending halfway to the next: on and off
// stand at ticks of their own.  With a long note held from the first
// strike to the end, no bar line is free of a sounding note.
TBytes DenseNotes(int count, bool drone = false)
{
    TBytes events;
    // Each note takes eight bytes, an on and an off event of four bytes; the 16 spare bytes cover
    // the drone's two events.
    events.reserve(std::size_t(count) * 8 + 16);
    if (drone)
        events = {0x00, 0x90, 30, 100};
    for (int i = 0; i < count; ++i) {
        // 7 and 24 share no factor, so the keys run through all of 48 to 71 before one repeats,
        // and stay clear of the drone on key 30.
        const uint8_t key = uint8_t(48 + (i * 7) % 24);
        // Note i starts at tick 24 * i and ends 12 ticks later. Both deltas are below 128, so each
        // fits the single byte a variable-length quantity then takes.
        const uint8_t delta = i == 0 ? 0 : uint8_t(Step / 2);
        events.insert(events.end(), {delta, 0x90, key, 96, uint8_t(Step / 2), 0x80, key, 64});
    }
    if (drone)
        events.insert(events.end(), {0x00, 0x80, 30, 0});
    return events;
}

// Every note message of the song's track at its absolute tick.
std::vector<std::tuple<int32_t, int, int>> TrackNotes(const TTapeSong &song, int trackNr)
{
    // Part ticks count from the part's start. Adding PartStart and sorting makes the result
    // independent of where the track was cut, so lists from before and after a save can be
    // compared directly.
    std::vector<std::tuple<int32_t, int, int>> out;
    for (const auto &part : *song.Track(trackNr)->PartList)
        for (const auto &entry : *part->Notes)
            for (const TMidiMsg &m : entry.Messages)
                out.emplace_back(part->PartStart + entry.Tick, m.Status, m.Data1);
    std::sort(out.begin(), out.end());
    return out;
}

struct TImport {
    TResolutionGuard Guard;
    TTestDefaults Defaults;
    std::unique_ptr<TTapeSong> Song = std::make_unique<TTapeSong>("dense.mid");
    // Kept after the import because the tests ask it for its notes. Declared after Song, it is
    // destroyed before the song it was given.
    std::unique_ptr<TSMFReader> Reader;

    explicit TImport(const TBytes &file, bool karaoke = false)
    {
        Reader = std::make_unique<TSMFReader>(*Song, TSMFReadOptions{}, TSMFReadHooks{}, nullptr, Defaults.Get());
        Reader->SetKaraoke(karaoke);
        Reader->ReadFromBytes(file.data(), file.size(), "dense.mid");
    }
};

std::unique_ptr<TTapeSong> SavedAndReopened(TTapeSong &song)
{
    std::unique_ptr<TTapeSong> reopened;
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. A failed
    // load may therefore return null, and callers check the pointer before using it.
    EXPECT_TRUE(LoadSongBytes(SongFileBytes(song), "/tmp/reopened.tsn", reopened, false));
    return reopened;
}

bool HoldsAnyNote(const std::vector<std::string> &notes, std::string_view text)
{
    // The notes here are the reader's messages, not music. Matching a fragment keeps the tests
    // independent of the rest of the wording.
    return std::any_of(notes.begin(), notes.end(), [text](const std::string &n) { return n.find(text) != n.npos; });
}

} // namespace

TEST(OverfullParts, ImportCutsALongDenseTrackIntoPartsOnQuietBarLines)
{
    struct TCase {
        const char *Name;
        // Without the drone, n notes give 2 * n entries: 70,000 make 140,000, too many for two
        // parts, while Limit / 2 notes just fit into one.
        int Notes;
        bool Drone;
        int Parts;
    } cases[] = {
        {"70,000 notes, 140,000 entries", 70000, false, 3},
        {"exactly what a part holds", Limit / 2, false, 1},
        {"a note sounding throughout", 40000, true, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImport import(Format0(Division, DenseNotes(c.Notes, c.Drone)));
        TTapeSong &song = *import.Song;
        const TPartList &parts = *song.Track(2)->PartList;
        ASSERT_EQ(parts.Count(), c.Parts);
        EXPECT_EQ(HoldsAnyNote(import.Reader->Notes(), "cut into"), c.Parts > 1);
        // Taken from the first part itself; from there on, each part must begin one tick after the
        // inclusive PartEnd of the one before, without gap or overlap.
        int32_t expectedStart = parts.First()->PartStart;
        for (const auto &part : parts) {
            EXPECT_LE(LargestPartListCount(*part), Limit);
            EXPECT_EQ(part->PartStart, expectedStart);
            int32_t bar = 0, barStart = 0;
            song.TaktArtList->TickToBarStart(part->PartStart, bar, barStart);
            EXPECT_EQ(part->PartStart, barStart) << "a piece starts on a bar line";
            expectedStart = part->PartEnd + 1;
            // The drone starts in the first piece and ends in the last, so its pieces cannot
            // balance.
            if (!c.Drone) {
                // Cut where nothing sounds: each piece ends every note it starts.
                int ons = 0, offs = 0;
                for (const auto &entry : *part->Notes)
                    for (const TMidiMsg &m : entry.Messages)
                        ++((m.Status & 0xF0) == 0x90 && m.Data2 ? ons : offs);
                EXPECT_EQ(ons, offs);
            }
        }
        const auto notes = TrackNotes(song, 2);
        // Counts messages, not entries: two per note plus the drone's on and off, so 80,002 for
        // the 40,000 notes of the last case.
        EXPECT_EQ(notes.size(), std::size_t(2 * c.Notes + (c.Drone ? 2 : 0)));
        auto reopened = SavedAndReopened(song);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(TrackNotes(*reopened, 2), notes);
        EXPECT_EQ(reopened->Track(2)->PartList->Count(), c.Parts);
    }
}

TEST(OverfullParts, SaveWritesAPartAnEditFilledInPiecesAndLeavesTheSongAsItIs)
{
    TResolutionGuard guard;
    TTapeSong song("edited.tsn");
    TPart &part = AddTrackPart(song, 2, 0, 0, 2000);
    // One controller entry a tick: 70,000 of them in one part.
    for (int32_t tick = 0; tick < 70000; ++tick)
        part.Ctrls->AppendEntry(tick, 0xB0, 7, uint8_t(tick % 128));
    // Makes sure the part really is overfull; otherwise the save would have nothing to cut and the
    // checks below would prove little.
    ASSERT_GT(LargestPartListCount(part), Limit);
    auto reopened = SavedAndReopened(song);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(song.Track(2)->PartList->Count(), 1) << "the song in memory keeps its part";
    const TPartList &pieces = *reopened->Track(2)->PartList;
    ASSERT_EQ(pieces.Count(), 2);
    int total = 0;
    for (const auto &piece : pieces) {
        EXPECT_LE(piece->Ctrls->Count(), Limit);
        total += piece->Ctrls->Count();
    }
    EXPECT_EQ(total, 70000);
    const TPart &second = *pieces.Items(1);
    // With a controller at each tick, the second piece's first entry must fall directly after the
    // first piece's end. Together with the total of 70,000, this shows that the cut drops nothing
    // at the seam.
    EXPECT_EQ(second.PartStart + second.Ctrls->Items(0)->Tick, pieces.First()->PartEnd + 1);
    EXPECT_EQ(second.PartEnd, part.PartEnd);
}

TEST(OverfullParts, KaraokeFileOfMoreSyllablesThanASongHoldsKeepsWhatItCanAndSaysSo)
{
    TBytes words = Meta(0, 0x01, Text("@KMIDI KARAOKE FILE"));
    for (int i = 0; i < 70000; ++i) {
        const TBytes syllable = Meta(i == 0 ? 0 : Step, 0x01, Text("la"));
        // Appended in place, because joining with Cat for each of the 70,000 syllables would copy
        // the growing buffer every time.
        words.insert(words.end(), syllable.begin(), syllable.end());
    }
    TBytes file = Header(1, 2, Division);
    AddTrack(file, Cat({words, EndOfTrack()}));
    // Ten notes are far below the limit, so the lyrics alone are overfull.
    AddTrack(file, Cat({DenseNotes(10), EndOfTrack()}));
    TImport import(file, true);
    EXPECT_EQ(import.Song->KaraokeList->Count(), Limit);
    // The message names the count found in the file, not the smaller number kept.
    EXPECT_TRUE(HoldsAnyNote(import.Reader->Notes(), "70000 lyrics"));
    auto reopened = SavedAndReopened(*import.Song);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->KaraokeList->Count(), Limit);
}

TEST(OverfullParts, TextFormSongOfAnOverfullPartIsCutOnReading)
{
    TResolutionGuard guard;
    // PartEnd is inclusive: 2000 bars of 384 ticks are 768,000 ticks, so the last is 767,999.
    TTextLines lines = {"<QOR Song>", "<Data>", " ppQTickerRes=96", "</Data>", "<TrackList>", "<TrackData>",
                        " TrackNr=2", "<PartList>", "<PartData>", " PartName=\"Lang\"", " PartStart=0",
                        " PartEnd=767999", " TaktNum=2000", " StartTaktNr=0", " <CtrlList>"};
    for (int32_t tick = 0; tick < 70000; ++tick)
        lines.push_back("<Msg=" + std::to_string(tick) + ",176,10,64,0/>");
    for (const char *end : {"</CtrlList>", "</PartData>", "</PartList>", "</TrackData>", "</TrackList>"})
        lines.push_back(end);
    TTapeSong read("/tmp/written.tsn");
    ReadTextSongLines(read, lines, ProgramLayoutDefaults());
    const TPartList &parts = *read.Track(2)->PartList;
    ASSERT_EQ(parts.Count(), 2);
    EXPECT_EQ(parts.First()->Ctrls->Count() + parts.Items(1)->Ctrls->Count(), 70000);
    // The parts were already cut on reading, so the song must now save without an exception.
    EXPECT_NO_THROW(SongFileBytes(read));
}

} // namespace overfull_parts_test
