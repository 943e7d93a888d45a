#include "song/CasmData.h"
#include "styles/TStyleChordMapper.h"
#include "styles/TStyleOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace t_style_chord_mapper_test {

namespace {

struct TRecordingOutput : TStyleOutput {
    std::vector<std::vector<uint8_t>> Sent;
    void Send(uint8_t s, uint8_t d1, uint8_t d2) override { Sent.push_back({s, d1, d2}); }
    void AllNotesOff(uint8_t channel) override { Sent.push_back({uint8_t(0xB0 | channel), 123, 0}); }
    std::vector<std::vector<uint8_t>> Take() { return std::exchange(Sent, {}); }
};

struct TPartSpec {
    uint8_t Source, Dest, Ntr, Ntt, HighKey, Low, High, Rtr, ChordType = 0;
};

// A Ctab set as the style file holds it, written by the project's writer.
std::vector<uint8_t> CtabSet(const std::vector<TPartSpec> &parts)
{
    TBytes bytes(40, 0); // what precedes the set in a file; start 0 means "none"
    for (const TPartSpec &p : parts) {
        TCtab_Data e;
        e.SourceChannel = p.Source;
        std::memcpy(e.Name.data(), "Part    ", 8);
        e.DestChannel = p.Dest;
        e.SourceChordType = p.ChordType;
        e.Classic = {p.Ntr, p.Ntt, p.HighKey, p.Low, p.High, p.Rtr};
        WriteCtabChunk(e, bytes);
    }
    return bytes;
}

struct TMapperFixture : ::testing::Test {
    TRecordingOutput Out;
    TStyleChordMapper Map{Out};
    void Load(const std::vector<TPartSpec> &parts)
    {
        const auto set = CtabSet(parts);
        Map.LoadSectionCtabs(set.data(), set.size(), 40, int(parts.size()));
        Out.Take();
    }
};

// Source channel 0 on part 1 (channel 9), with the given rules.
constexpr uint8_t Src = 0x90, SrcOff = 0x80, OutOn = 0x99, OutOff = 0x89;

} // namespace

TEST_F(TMapperFixture, TransposesAlteresAndFoldsNotesByTheRules)
{
    struct TCase {
        const char *What;
        TPartSpec Part;
        uint8_t Root, Type, Note, Want;
    };
    const TCase cases[] = {
        {"G, high key 6, 40..70", {0, 9, 1, 1, 6, 40, 70, 3}, 7, 0, 60, 55},
        {"F, high key 6, 40..70", {0, 9, 1, 1, 6, 40, 70, 3}, 5, 0, 60, 65},
        {"C minor melody: E down", {0, 9, 1, 1, 6, 40, 80, 3}, 0, 1, 64, 63},
        {"C minor chord: B up", {0, 9, 0, 2, 6, 40, 80, 3}, 0, 1, 71, 72},
        {"C7 chord: B down", {0, 9, 0, 2, 6, 40, 80, 3}, 0, 2, 71, 70},
        {"C major chord: B up", {0, 9, 0, 2, 6, 40, 80, 3}, 0, 0, 71, 72},
        {"Co7 bass: G down", {0, 9, 0, 3, 6, 28, 80, 3}, 0, 3, 43, 42},
        {"bypass with a chord is transposed", {0, 9, 0, 0, 11, 0, 127, 3}, 2, 0, 60, 62},
        {"out of range folds by octaves", {0, 9, 0, 1, 11, 130, 255, 3}, 5, 0, 127, 120},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        Load({c.Part});
        Map.SetChord(c.Root, c.Type, false);
        Map.NoteOn(Src, c.Note, 90);
        ASSERT_EQ(Out.Sent.size(), 1u);
        EXPECT_EQ(Out.Take()[0], (std::vector<uint8_t>{OutOn, c.Want, 90}));
        Map.NoteOff(SrcOff, c.Note, 0);
        EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{OutOff, c.Want, 0}}));
    }
}

TEST_F(TMapperFixture, WithoutAChordOnlyFixedBypassPartsSound)
{
    Load({{0, 9, 1, 0, 6, 40, 70, 3},
          {1, 10, 0, 0, 6, 40, 70, 3},
          {2, 11, 1, 3, 6, 40, 70, 3},
          {3, 12, 1, 2, 6, 40, 70, 3}});
    for (uint8_t ch = 0; ch < 4; ++ch)
        Map.NoteOn(uint8_t(0x90 | ch), 60, 100);
    EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{0x99, 60, 100}}));
    for (uint8_t ch = 0; ch < 4; ++ch)
        Map.NoteOff(uint8_t(0x80 | ch), 60, 0);
    EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{0x89, 60, 0}}));
    for (int p = 2; p <= 4; ++p)
        EXPECT_EQ(Map.Part(p).Sounding, 0) << p;
}

TEST_F(TMapperFixture, ChordChangeRestrikesByTheRetriggerRule)
{
    // Retrigger (3) on part 1, RetrToRoot (4) on part 2, Stop (0) on part 3,
    // and the same retrigger part on channel 16 (part 7).
    Load({{0, 9, 1, 2, 6, 40, 70, 3},
          {1, 10, 1, 2, 6, 40, 70, 4},
          {2, 11, 1, 2, 6, 40, 70, 0},
          {3, 15, 1, 2, 6, 40, 70, 3}});
    Map.SetChord(0, 0, false);
    for (uint8_t ch = 0; ch < 4; ++ch)
        Map.NoteOn(uint8_t(0x90 | ch), 60, 100);
    Out.Take();
    Map.SetChord(7, 0, true);                                                       // C to G: 5 down
    const std::vector<std::vector<uint8_t>> want = {{0x89, 60, 0}, {0x99, 55, 70},  // part 1: shifted and struck again
                                                    {0x8A, 60, 0}, {0x9A, 60, 70},  // part 2: struck again as it was
                                                    {0x8B, 60, 0},                  // part 3: stopped
                                                    {0x8F, 60, 0}, {0x9F, 55, 70}}; // part 7 like the others
    EXPECT_EQ(Out.Take(), want);
    // The next note-off ends the shifted note.
    Map.NoteOff(0x80, 60, 0);
    EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{0x89, 55, 0}}));
    // The same chord again changes nothing.
    Map.SetChord(7, 0, true);
    EXPECT_TRUE(Out.Sent.empty());
}

TEST_F(TMapperFixture, RepeatedNoteOnAParallelChordPartFreesItsSlot)
{
    Load({{0, 9, 0, 2, 6, 40, 80, 3}});
    Map.SetChord(0, 0, false);
    Map.NoteOn(Src, 60, 100);
    EXPECT_EQ(Map.Part(1).Sounding, 1);
    Out.Take();
    Map.NoteOn(Src, 60, 100);
    EXPECT_TRUE(Out.Sent.empty());
    EXPECT_EQ(Map.Part(1).Sounding, 0);
    EXPECT_EQ(Map.Part(1).Held[0], NoNote);
}

TEST_F(TMapperFixture, SixthNoteEndsTheNoteItDisplacesOrIsDropped)
{
    struct TCase {
        const char *What;
        TPartSpec Part;
        std::vector<std::vector<uint8_t>> Want;
    };
    const TCase cases[] = {
        {"nearest voice: slot 0 gives way", {0, 9, 1, 2, 11, 0, 127, 3}, {{0x89, 60, 0}, {0x99, 69, 100}}},
        {"parallel chord: dropped", {0, 9, 0, 2, 11, 0, 127, 3}, {}},
        {"melody: dropped", {0, 9, 1, 1, 11, 0, 127, 3}, {}},
        {"bass: dropped", {0, 9, 0, 3, 11, 0, 127, 3}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        Load({c.Part});
        Map.SetChord(0, 0, false);
        for (uint8_t n : {60, 62, 64, 65, 67})
            Map.NoteOn(Src, n, 100);
        Out.Take();
        Map.NoteOn(Src, 69, 100);
        EXPECT_EQ(Out.Take(), c.Want);
        Map.ClearHeldNotes(false);
    }
}

TEST_F(TMapperFixture, SectionLoadEndsSoundingNotesAndChoosesEntriesByChordType)
{
    Load({{0, 9, 0, 3, 3, 28, 54, 4}});
    Map.SetChord(0, 1, false);
    Map.NoteOn(Src, 40, 100);
    EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{0x99, 39, 100}}));
    // A set with a minor-only entry for channel 1 and a seventh-only one
    // for channel 2: under C minor the first is taken, the second passed.
    const auto set = CtabSet({{1, 10, 1, 0, 6, 0, 127, 3, 1}, {2, 11, 1, 0, 6, 0, 127, 3, 19}});
    Map.LoadSectionCtabs(set.data(), set.size(), 40, 2);
    EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{0x89, 39, 0}}));
    EXPECT_EQ(Map.PartOfChannel(0), NoPart);
    EXPECT_EQ(Map.PartOfChannel(1), 2);
    EXPECT_EQ(Map.PartOfChannel(2), NoPart);
    // A count beyond the data reads only the entries there.
    Map.LoadSectionCtabs(set.data(), set.size(), 40, 200);
    EXPECT_EQ(Map.PartOfChannel(1), 2);
}

TEST_F(TMapperFixture, NearestVoiceLeansOnTheRememberedChord)
{
    Load({{0, 9, 1, 2, 11, 0, 127, 3}});
    Map.SetChord(0, 0, false);
    for (uint8_t n : {60, 64, 67})
        Map.NoteOn(Src, n, 100);
    for (uint8_t n : {60, 64, 67})
        Map.NoteOff(SrcOff, n, 0);
    EXPECT_TRUE(Map.Part(1).MemoryComplete);
    Out.Take();
    // Of the remembered 60, 64 and 67, 64 lies nearest to 75 (11 semitones
    // up, one down an octave folded): the note goes to 64 - 1.
    Map.NoteOn(Src, 75, 100);
    EXPECT_EQ(Out.Take(), (std::vector<std::vector<uint8_t>>{{0x99, 63, 100}}));
}

} // namespace t_style_chord_mapper_test
