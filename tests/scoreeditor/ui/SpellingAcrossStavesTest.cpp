// How the notes of an imported file are spelled on its page, as a musician
// reads them: a pitch struck at one moment is written alike on every staff,
// a black key is named by the notes sounding with it, and music whose file
// names no key is written in the key its notes imply.
#include "ImportedScoreRig.h"

#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace spelling_across_staves_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Quarter = Ppq;

using TChunk = TSmfTrackChunk;

struct TNote {
    uint32_t Beat;
    uint8_t Key;
    uint32_t Beats = 1;
};

TChunk Part(const char *name, uint8_t channel, uint8_t program, const std::vector<TNote> &notes)
{
    TChunk c;
    c.Name(name).Program(channel, program);
    for (const TNote &n : notes)
        c.Note(channel, n.Beat * Quarter, n.Key, n.Beats * Quarter);
    return c;
}

// The heads the report lists for a staff's first bar, their ticks left off.
std::vector<std::string> NamesOfFirstBar(const std::vector<TLayoutReportBar> &report, int staff)
{
    std::vector<std::string> names;
    for (const TLayoutReportBar &r : report)
        if (r.Staff == staff && r.Bar == 1)
            for (const std::string &n : r.Notes)
                names.push_back(n.substr(n.find(':') + 1));
    return names;
}

// The pitch class of a written name without its octave: "C#" 1, "Db" 1.
int PitchClassOf(const std::string &name)
{
    constexpr int Natural[] = {9, 11, 0, 2, 4, 5, 7}; // A .. G
    int pitch = Natural[name.front() - 'A'];
    for (const char sign : name.substr(1))
        pitch += sign == '#' ? 1 : sign == 'x' ? 2 : sign == 'b' ? -1 : 0;
    return (pitch + 12) % 12;
}

bool Holds(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// A violin's E major chord over a viola line falling A, G sharp, G: the
// viola's G sharp, struck with the violin's, is not written A flat.  A
// cello's C sharp under a violin's D flat, F, A flat chord is written D flat,
// as the chord names it.
TEST(SpellingAcrossStaves, OnePitchAtOneMomentIsWrittenAlike)
{
    struct TCase {
        const char *Name;
        std::vector<TNote> Upper, Lower;
        std::vector<std::string> UpperNames, LowerNames;
    };
    const std::vector<TCase> cases = {
        {"E major chord over a falling line",
         {{1, 64}, {1, 68}, {1, 71}},
         {{0, 69}, {1, 68}, {2, 67}},
         {"E4", "G#4", "B4"},
         {"G#4"}},
        {"D flat chord over its root", {{0, 61}, {0, 65}, {0, 68}}, {{0, 49}}, {"Db4", "F4", "Ab4"}, {"Db3"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(SmfFormat1({Conductor(), Part("Violin", 0, 40, c.Upper), Part("Viola", 1, 41, c.Lower)}, Ppq));
        const std::vector<TLayoutReportBar> report = score.Report();
        const std::vector<std::string> upper = NamesOfFirstBar(report, 0), lower = NamesOfFirstBar(report, 1);
        for (const std::string &name : c.UpperNames)
            EXPECT_TRUE(Holds(upper, name)) << name;
        for (const std::string &name : c.LowerNames)
            EXPECT_TRUE(Holds(lower, name)) << name;
    }
}

// A line in F major whose steps and leaps meet black keys: a step stays a
// step (E F# G# G, not E F# Ab G), a leap is the plain interval (D G# B,
// not D Ab B; D F# A, not D Gb A).
TEST(SpellingAcrossStaves, ALineWritesItsStepsAsSeconds)
{
    struct TCase {
        const char *Name;
        uint8_t Program;
        std::vector<TNote> Line;
        std::vector<std::string> Names;
    };
    const std::vector<TCase> cases = {
        {"violin steps", 40, {{0, 64}, {1, 66}, {2, 68}, {3, 67}}, {"E4", "F#4", "G#4", "G4"}},
        {"viola leaps", 41, {{0, 62}, {1, 68}, {2, 71}, {3, 69}}, {"D4", "G#4", "B4", "A4"}},
        {"cello arpeggio", 42, {{0, 50}, {1, 54}, {2, 57}, {3, 53}}, {"D3", "F#3", "A3", "F3"}},
    };
    constexpr int8_t OneFlat = -1;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(SmfFormat1({Conductor(OneFlat), Part(c.Name, 0, c.Program, c.Line)}, Ppq));
        EXPECT_EQ(NamesOfFirstBar(score.Report(), 0), c.Names);
    }
}

// An E major chord held for many bars in F major: its G sharp, as the
// chord names it where it is struck, keeps that name in every bar and line
// it is tied on to, not the key's A flat.
TEST(SpellingAcrossStaves, AHeldNoteKeepsItsNameOnTheLinesAfter)
{
    constexpr uint32_t HeldBars = 16;
    TChunk piano;
    piano.Name("Piano").Program(0, 0);
    for (const uint8_t key : {64, 68, 71})
        piano.Note(0, 0, key, HeldBars * 4 * Quarter);
    constexpr int8_t OneFlat = -1;
    TImportedScore score(SmfFormat1({Conductor(OneFlat), piano}, Ppq));
    std::set<std::string> names;
    for (const TLayoutReportBar &r : score.Report())
        for (const std::string &n : r.Notes)
            names.insert(n.substr(n.find(':') + 1));
    EXPECT_EQ(names, (std::set<std::string>{"E4", "G#4", "B4"}));
}

// An F major song whose file has no key event: written in F, its C seventh
// chord with a B flat, not an A sharp.
TEST(SpellingAcrossStaves, FileWithoutAKeyIsWrittenInTheKeyOfItsNotes)
{
    const std::vector<TNote> tune = {{0, 65}, {1, 67}, {2, 69}, {3, 70}, {4, 72}, {5, 74}, {6, 76}, {7, 77},
                                     {8, 60}, {8, 64}, {8, 67}, {8, 70}, {12, 65}, {12, 69}, {12, 72}};
    TChunk conductor;
    conductor.Meta(0, 0x58, {4, 2, 24, 8});
    TImportedScore score(SmfFormat1({conductor, Part("Piano", 0, 0, tune)}, Ppq));
    const std::vector<TLayoutReportBar> report = score.Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.front().Fifths, -1);
    std::vector<std::string> names;
    for (const TLayoutReportBar &r : report)
        for (const std::string &n : r.Notes)
            names.push_back(n.substr(n.find(':') + 1));
    EXPECT_TRUE(Holds(names, "Bb4"));
    EXPECT_FALSE(Holds(names, "A#4"));
}

// Passages that once wrote one pitch two ways at one moment, or against the
// harmony sounding: each staff's names in the bar given, as the reader finds
// them, and the names it must not find there.
TEST(SpellingAcrossStaves, NamesFollowTheHarmonyAndAgree)
{
    struct TStaff {
        const char *Name;
        uint8_t Program;
        std::vector<TNote> Notes;
    };
    struct TExpect {
        int Staff;
        int32_t Bar;
        std::vector<std::string> Names; // in the order drawn, or all of them
        std::vector<std::string> Absent;
    };
    struct TCase {
        const char *Name;
        int8_t Fifths;
        std::vector<TStaff> Staves;
        std::vector<TExpect> Expect;
    };
    constexpr int8_t TwoSharps = 2, OneFlat = -1, NoSharps = 0;
    const std::vector<TCase> cases = {
        // The cello falls through the chord's A sharp by semitones: the same
        // pitch, two octaves down, as the chord names it.
        {"F sharp major chord in D major over a falling line",
         TwoSharps,
         {{"Strings", 48, {{0, 66, 4}, {0, 70, 4}, {0, 73, 4}}},
          {"Cello", 42, {{0, 48}, {1, 47}, {2, 46}, {3, 45}}}},
         {{0, 1, {"F#4", "A#4", "C#5"}, {"Bb4", "Gb4", "Db5"}}, {1, 1, {"C3", "B2", "A#2", "A2"}, {"Bb2"}}}},
        // The key's F sharp in the bass and the chord's F sharp, A sharp and
        // C sharp above it, with the G of the flat ninth: not G, B flat,
        // D flat, G flat over F sharp.
        {"F sharp chord with its flat ninth over its root in D major",
         TwoSharps,
         {{"Strings", 48, {{0, 67, 4}, {0, 70, 4}, {0, 73, 4}, {0, 78, 4}}}, {"Bass", 32, {{0, 42, 4}}}},
         {{0, 1, {}, {"Bb4", "Db5", "Gb5"}}, {1, 1, {"F#2"}, {"Gb2"}}}},
        // A bass's neighbour note under an A flat chord is its A flat.
        {"neighbour note under an A flat chord",
         NoSharps,
         {{"Piano", 0, {{0, 68, 4}, {0, 72, 4}, {0, 75, 4}}}, {"Bass", 32, {{0, 45}, {1, 44}, {2, 45, 2}}}},
         {{0, 1, {"Ab4", "C5", "Eb5"}, {"G#4"}}, {1, 1, {"A2", "Ab2", "A2"}, {"G#2"}}}},
        // One chord holding G sharp in two octaves over a line's A: the
        // same name in both.
        {"one pitch in two octaves of one chord",
         NoSharps,
         {{"Piano", 0, {{0, 52}, {0, 56}, {0, 59}, {0, 68}, {1, 57}, {1, 69}}}},
         {{0, 1, {"G#3", "G#4"}, {"Ab3", "Ab4"}}}},
        // A melody's step down over an E major chord held from the bar
        // before: the G sharp that sounds below names it.
        {"melody over a held E major chord",
         NoSharps,
         {{"Piano", 0, {{0, 52, 8}, {0, 56, 8}, {0, 59, 8}, {4, 69}, {5, 68}, {6, 67, 2}}}},
         {{0, 2, {}, {"Ab4", "Ab3"}}}},
        // A line that rises through C sharp and falls through the same key
        // later in the bar names it once.
        {"one name for one key in a bar",
         NoSharps,
         {{"Flute", 73, {{0, 61}, {1, 62}, {2, 61}, {3, 60}}}},
         {{0, 1, {"C#4", "D4", "C#4", "C4"}, {"Db4"}}}},
        // The leading tone of D minor is its sharp, also on its way down to
        // the B flat: the augmented second of the minor scale.
        {"leading tone of D minor before B flat",
         OneFlat,
         {{"Organ", 19, {{0, 74}, {1, 73}, {2, 70}, {3, 69}}}},
         {{0, 1, {"D5", "C#5", "Bb4", "A4"}, {"Db5", "A#4"}}}},
        // A line's steps over F and C, which make an F minor chord with an
        // A flat: the chord sounds no A flat, so the line's G sharp stays a
        // second between F sharp and G.
        {"a line stepping over a chord that lacks its pitch",
         OneFlat,
         {{"Piano", 0, {{0, 53, 4}, {0, 60, 4}}}, {"Violin", 40, {{0, 64}, {1, 66}, {2, 68}, {3, 67}}}},
         {{1, 1, {"E4", "F#4", "G#4", "G4"}, {"Ab4", "Gb4"}}}},
        // The same line doubled an octave below by a second line: a line's
        // note is no chord tone, both keep their seconds.
        {"a line doubled in octaves over a chord that lacks its pitch",
         OneFlat,
         {{"Piano", 0, {{0, 53, 4}, {0, 60, 4}}},
          {"Violin", 40, {{0, 76}, {1, 78}, {2, 80}, {3, 79}}},
          {"Viola", 41, {{0, 64}, {1, 66}, {2, 68}, {3, 67}}}},
         {{1, 1, {"E5", "F#5", "G#5", "G5"}, {"Ab5"}}, {2, 1, {"E4", "F#4", "G#4", "G4"}, {"Ab4"}}}},
        // The line's step struck with an F minor chord below that sounds
        // its pitch: one name at one moment, the chord's A flat, though the
        // line above is named first.
        {"a line stepping into a chord that sounds its pitch",
         OneFlat,
         {{"Violin", 40, {{0, 64}, {1, 66}, {2, 68}, {3, 67}}}, {"Piano", 0, {{2, 53}, {2, 56}, {2, 60}}}},
         {{0, 1, {"Ab4"}, {"G#4"}}, {1, 1, {"F3", "Ab3", "C4"}, {"G#3"}}}},
        // One chord struck four times over a moving bass is written one way
        // in the bar.
        {"repeated chord over a moving bass",
         NoSharps,
         {{"Piano", 0, {{0, 68}, {0, 70}, {1, 68}, {1, 70}, {2, 68}, {2, 70}, {3, 68}, {3, 70}}},
          {"Bass", 32, {{0, 40}, {1, 41}, {2, 36}, {3, 40}}}},
         {{0, 1, {}, {}}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TChunk> chunks = {Conductor(c.Fifths)};
        uint8_t channel = 0;
        for (const TStaff &s : c.Staves)
            chunks.push_back(Part(s.Name, channel++, s.Program, s.Notes));
        const std::vector<TLayoutReportBar> report = TImportedScore(SmfFormat1(chunks, Ppq)).Report();
        for (const TExpect &e : c.Expect) {
            std::vector<std::string> names;
            for (const TLayoutReportBar &r : report)
                if (r.Staff == e.Staff && r.Bar == e.Bar)
                    for (const std::string &n : r.Notes)
                        names.push_back(n.substr(n.find(':') + 1));
            SCOPED_TRACE(testing::PrintToString(names));
            for (const std::string &name : e.Names)
                EXPECT_TRUE(Holds(names, name)) << name;
            for (const std::string &name : e.Absent)
                EXPECT_FALSE(Holds(names, name)) << name;
            // A pitch class has one name in the staff's bar.
            std::map<int, std::string> letters;
            for (const std::string &name : names) {
                const std::string pitch = name.substr(0, name.find_first_of("0123456789-"));
                EXPECT_TRUE(letters.try_emplace(PitchClassOf(pitch), pitch).first->second == pitch) << name;
            }
        }
    }
}

// A bass B flat held over bars and lines under a B flat chord in G major:
// written B flat where it is struck, on every line it is tied on to and
// with the chord struck again over it; never its A sharp.
TEST(SpellingAcrossStaves, AHeldNoteUnderItsChordKeepsItsName)
{
    struct TCase {
        const char *Name;
        uint32_t ChordBeats, BassBeats;
    };
    const std::vector<TCase> cases = {
        {"chord struck every bar over a bass held two bars", 4, 8},
        {"chord and bass held six bars", 24, 24},
    };
    constexpr uint32_t Beats = 96;
    constexpr int8_t OneSharp = 1;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TNote> chords, bass;
        for (uint32_t beat = 0; beat < Beats; beat += c.ChordBeats)
            for (const uint8_t key : {58, 62, 65})
                chords.push_back({beat, key, c.ChordBeats});
        for (uint32_t beat = 0; beat < Beats; beat += c.BassBeats)
            bass.push_back({beat, 46, c.BassBeats});
        TImportedScore score(
            SmfFormat1({Conductor(OneSharp), Part("Piano", 0, 0, chords), Part("Bass", 1, 32, bass)}, Ppq));
        std::set<std::string> names;
        for (const TLayoutReportBar &r : score.Report())
            for (const std::string &n : r.Notes)
                names.insert(n.substr(n.find(':') + 1));
        EXPECT_EQ(names, (std::set<std::string>{"Bb2", "Bb3", "D4", "F4"}));
    }
}

} // namespace spelling_across_staves_test
