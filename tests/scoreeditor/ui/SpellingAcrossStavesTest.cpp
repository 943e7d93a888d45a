// How the notes of an imported file are spelled on its page, as a musician
// reads them: a pitch struck at one moment is written alike on every staff,
// a black key is named by the notes sounding with it, and music whose file
// names no key is written in the key its notes imply.
#include "ImportedScoreRig.h"

#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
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
};

TChunk Part(const char *name, uint8_t channel, uint8_t program, const std::vector<TNote> &notes)
{
    TChunk c;
    c.Name(name).Program(channel, program);
    for (const TNote &n : notes)
        c.Note(channel, n.Beat * Quarter, n.Key, Quarter);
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

} // namespace spelling_across_staves_test
