// The song analyser: its tables and steps, the key and chords it writes
// into a song, and the undo step of an analysis.

#include "SongBuilder.h"

#include "actions/ActionCodes.h"
#include "actions/ChordListActions.h"
#include "actions/SongAnalyser.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "song/TStrCounterColl.h"
#include "song/TTonartListe.h"

#include <gtest/gtest.h>

namespace song_analyser_test {

namespace {

// Ticks per quarter for the songs built below; a 4/4 bar then has 384 ticks.
constexpr int Q = 96;
constexpr int Bar = 4 * Q;

// Builds a histogram from pairs of pitch class and weight. Classes not named keep 0, and a class
// named twice keeps its last weight.
TPitchHistogram Hist(std::initializer_list<std::pair<int, int>> weights)
{
    TPitchHistogram h{};
    for (auto [cls, w] : weights)
        h[std::size_t(cls)] = w;
    return h;
}

// Joins tick and text of each chord, such as "192:G7 ", so one comparison covers order, position
// and spelling. The trailing blank is part of the text and must appear in the expected strings.
std::vector<std::string> ChordTexts(const TTapeSong &song)
{
    std::vector<std::string> r;
    for (const auto &c : *song.ChordList)
        r.push_back(std::to_string(c->Tick) + ":" + c->Text);
    return r;
}

// Sets one bit per pitch class, with C as bit 0. The C major triad {0, 4, 7} gives 1 + 16 + 128 =
// 145.
uint16_t Mask(std::initializer_list<int> classes)
{
    uint16_t m = 0;
    for (int c : classes)
        m = uint16_t(m | (1 << c));
    return m;
}

} // namespace

TEST(SongAnalyserTables, ScaleMasksAreSevenOrFiveClassesAndSetTheirKeys)
{
    for (int j = 0; j < ScaleMaskCount; ++j) {
        SCOPED_TRACE(j);
        const int bits = __builtin_popcount(ScaleMasks[std::size_t(j)]);
        // Entries 0 to 11 are seven-note scales, 12 to 23 five-note scales, and the rest are empty
        // with no bit set.
        EXPECT_EQ(bits, j < 12 ? 7 : j < 24 ? 5 : 0);
    }
    // Neighbouring entries are a fifth apart: C major is 5 and G major is 6. The index is not the
    // key code, which is looked up separately and is 9 for G.
    EXPECT_EQ(FindScaleIndex(Mask({0, 2, 4, 5, 7, 9, 11})), 5); // C major
    EXPECT_EQ(FindScaleIndex(Mask({0, 2, 4, 6, 7, 9, 11})), 6); // G major
    EXPECT_EQ(ScaleKeyCodes[6], 9);
    EXPECT_EQ(FindScaleIndex(Mask({9, 0, 2, 4, 7})), 20); // A minor pentatonic: C
    EXPECT_EQ(ScaleKeyCodes[20], 0);
    EXPECT_EQ(FindScaleIndex(0), -1); // the empty entries never match
    EXPECT_EQ(FindScaleIndex(Mask({0, 1, 2})), -1);
    // The samples sit on the borders of the flat ranges: 4 is flat and 5 is not, 10 is not and 11
    // is, and the same repeats twelve entries higher. An index of -1, meaning no scale found,
    // spells with sharps.
    for (int j : {0, 4, 11, 16, 23})
        EXPECT_TRUE(ScaleUsesFlats(j)) << j;
    for (int j : {-1, 5, 10, 17, 22})
        EXPECT_FALSE(ScaleUsesFlats(j)) << j;
}

TEST(SongAnalyserTables, StrongestClassesTakeTheHighestWeightsAndTheLowerClassOnATie)
{
    const struct {
        TPitchHistogram H;
        // One less than the number of classes wanted: 1 takes two classes and 2 takes three. Fewer
        // are returned when not enough weights are above 0.
        int N;
        uint16_t Mask;
    } cases[] = {
        {Hist({}), 6, 0},
        {Hist({{7, 3}, {2, 5}, {11, 1}}), 6, Mask({2, 7, 11})}, // only weights above 0
        {Hist({{7, 3}, {2, 5}, {11, 1}}), 1, Mask({2, 7})},
        {Hist({{9, 2}, {4, 2}, {0, 2}, {5, 2}}), 2, Mask({0, 4, 5})}, // ties: lower classes first
        {Hist({{0, -3}, {1, 1}}), 4, Mask({1})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrongestClassesMask(c.H, c.N), c.Mask);
}

TEST(SongAnalyserTables, ChordMaskIsFoundByRotatingTheClasses)
{
    const struct {
        TPitchHistogram H;
        // Rotations and Root belong together: for a chord that is found, the root is (12 -
        // Rotations) % 12. With no match all twelve rotations are used up, and Type 29 with Root
        // 12 stands for no chord.
        int N, Rotations, Type, Root;
    } cases[] = {
        {Hist({{0, 3}, {4, 3}, {7, 3}}), 2, 0, 0, 0},                   // C
        {Hist({{4, 3}, {7, 3}, {11, 3}}), 2, 8, 1, 4},                  // Em
        {Hist({{7, 2}, {11, 2}, {2, 2}, {5, 2}}), 3, 5, 12, 7},         // G7
        {Hist({{9, 2}, {0, 2}, {4, 2}, {5, 2}}), 3, 7, 10, 5},          // F A C E: Fj7
        {Hist({{0, 1}, {1, 1}, {2, 1}}), 2, 12, 29, 12},                // a cluster is no chord
        {Hist({{0, 2}, {3, 2}, {5, 2}, {7, 2}, {10, 2}}), 4, 7, 23, 5}, // Cm711 is found as F7sus
        {Hist({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), 4, 12, 29, 12},
        {Hist({}), 4, 12, 29, 12},
    };
    for (const auto &c : cases) {
        // For E minor the classes 4, 7 and 11 are shifted up step by step. After 8 steps they are
        // 0, 3 and 7, the minor triad on 0, so the root is 12 - 8 = 4.
        const TChordMatch m = FindChordMask(c.H, c.N);
        EXPECT_EQ(m.Rotations, c.Rotations);
        EXPECT_EQ(m.Type, c.Type);
        EXPECT_EQ(m.Root, c.Root);
    }
}

// Every row of the choice table and the five bass rules.
TEST(SongAnalyserTables, ChooseChordFollowsTheCaseTable)
{
    // The default value stands for a candidate that was not found.
    constexpr TChordChoice None{};
    auto C = [](int root, int type) { return TChordChoice{root, type}; };
    // A bass of 12 means that there is none. The second number of a choice is the chord type; in
    // these tables 0 is major, 1 minor, 10 a major seventh and 12 a seventh, and the pair 12, 29
    // is no chord at all.
    const struct {
        const char *Row;
        // The candidates from the five, four and three strongest classes, in the order in which
        // the function takes them. Swapping the order would still compile, as all three have the
        // same type.
        TChordChoice L5, L4, L3;
        int Bass;
        // A bass can produce a chord that is none of the candidates. In row "L3 bass R1" the
        // candidate is A minor (9, 1) and the bass is F (5), which gives F major seven (5, 10).
        TChordChoice Want;
    } cases[] = {
        {"L3", None, None, C(0, 0), 12, C(0, 0)},
        {"L4", None, C(2, 14), None, 12, C(2, 14)},
        {"L5", C(0, 24), None, None, 12, C(0, 24)},
        {"L5 and bass", C(0, 24), None, None, 5, C(0, 24)},
        {"L3 L4 equal roots", None, C(0, 9), C(0, 0), 12, C(0, 0)},
        {"L3 L4 sus over add9", None, C(7, 9), C(0, 2), 12, C(7, 9)},
        {"L3 L4 dim over 7", None, C(7, 12), C(11, 3), 12, C(7, 12)},
        {"L3 L4 dim over 6", None, C(7, 11), C(11, 3), 12, C(11, 3)},
        {"L3 L4 otherwise", None, C(0, 11), C(9, 1), 12, C(9, 1)},
        {"L3 L5 equal", C(0, 24), None, C(0, 0), 12, C(0, 24)},
        {"L3 L5 differ", C(0, 24), None, C(9, 1), 12, C(9, 1)},
        {"L4 L5 equal", C(0, 24), C(0, 12), None, 12, C(0, 24)},
        {"L4 L5 differ", C(0, 24), C(2, 14), None, 12, C(2, 14)},
        {"all equal", C(0, 24), C(0, 12), C(0, 0), 12, C(0, 24)},
        {"all L3=L4", C(7, 24), C(0, 12), C(0, 0), 12, C(0, 12)},
        {"all L3=L5", C(0, 24), C(4, 14), C(0, 0), 12, C(0, 24)},
        {"all sixth over minor", C(7, 24), C(0, 11), C(3, 1), 12, C(3, 1)},
        {"all otherwise", C(7, 24), C(5, 12), C(2, 0), 12, C(5, 12)},
        {"L3 bass R1", None, None, C(9, 1), 5, C(5, 10)},
        {"L3 bass R2", None, None, C(0, 2), 7, C(7, 13)},
        {"L3 bass R3", None, None, C(0, 3), 8, C(8, 12)},
        {"L3 bass none", None, None, C(0, 0), 4, C(0, 0)},
        {"L4 bass R4", None, C(0, 11), None, 9, C(9, 14)},
        {"L4 bass R5", None, C(9, 7), None, 0, C(0, 11)},
        {"L4 bass none", None, C(0, 12), None, 4, C(0, 12)},
        {"L3 L4 bass on L4", None, C(0, 10), C(4, 1), 0, C(0, 10)},
        {"L3 L4 bass on L3", None, C(0, 10), C(4, 1), 4, C(4, 1)},
        {"L3 L4 bass R1", None, C(2, 14), C(9, 1), 5, C(5, 10)},
        {"L3 L4 bass R4", None, C(0, 11), C(2, 0), 9, C(9, 14)},
        {"L3 L4 bass equal roots", None, C(0, 12), C(0, 0), 7, C(0, 12)},
        {"L3 L4 bass otherwise", None, C(4, 14), C(0, 0), 9, C(0, 0)},
        {"L3 L4 bass R5", None, C(4, 14), C(0, 0), 7, C(7, 11)},
        {"L3 L5 bass on L5", C(7, 24), None, C(0, 0), 7, C(7, 24)},
        {"L3 L5 bass on L3", C(7, 24), None, C(0, 0), 0, C(0, 0)},
        {"L3 L5 bass R1", C(0, 24), None, C(9, 1), 5, C(5, 10)},
        {"L3 L5 bass equal", C(0, 24), None, C(0, 0), 4, C(0, 24)},
        {"L3 L5 bass otherwise", C(2, 24), None, C(0, 0), 4, C(0, 0)},
        {"L4 L5 bass on L5", C(7, 24), C(0, 12), None, 7, C(7, 24)},
        {"L4 L5 bass equal", C(0, 24), C(0, 12), None, 4, C(0, 24)},
        {"L4 L5 bass R4", C(2, 24), C(0, 11), None, 9, C(9, 14)},
        {"L4 L5 bass otherwise", C(2, 24), C(0, 12), None, 4, C(0, 12)},
        {"all bass equal", C(0, 24), C(0, 12), C(0, 0), 4, C(0, 24)},
        {"all bass on L5", C(7, 24), C(5, 12), C(0, 0), 7, C(7, 24)},
        {"all bass on L4", C(7, 24), C(5, 12), C(0, 0), 5, C(5, 12)},
        {"all bass on L3", C(7, 24), C(5, 12), C(0, 0), 0, C(0, 0)},
        {"all bass R1", C(7, 24), C(2, 14), C(9, 1), 5, C(5, 10)},
        {"all bass L3=L4 R4", C(7, 24), C(0, 11), C(0, 0), 9, C(9, 14)},
        {"all bass L4=L5", C(0, 24), C(4, 14), C(0, 0), 2, C(0, 24)},
        {"all bass R4", C(7, 24), C(0, 11), C(2, 0), 9, C(9, 14)},
        {"all bass sixth over minor", C(7, 24), C(0, 11), C(3, 1), 6, C(3, 1)},
        {"all bass otherwise", C(7, 24), C(5, 12), C(2, 0), 6, C(5, 12)},
        {"none", None, None, None, 12, C(12, 29)},
        {"only a bass", None, None, None, 3, C(12, 29)},
    };
    // Without a bass, two candidates with the same root outvote the third. In "all L3=L4" the
    // roots 0 and 0 stand against 7, so the chord on 0 is taken, in its four-class form.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        const TChordChoice got = ChooseChordFromCandidates({c.L5, c.L4, c.L3}, c.Bass);
        EXPECT_EQ(got.Root, c.Want.Root);
        EXPECT_EQ(got.Type, c.Want.Type);
    }
}

// Weights: 1 per message inside the window, 2 for notes sounding through
// it; a note crossing an edge counts when enough of it lies inside.
TEST(SongAnalyserSteps, WindowWeights)
{
    // Notes are given as start, end and key, the window is 96 to 384. A quarter is 96 ticks, which
    // puts the border for late starts at 288, and an eighth is 48, which puts the border for early
    // ends at 144.
    const struct {
        const char *What;
        TAnalyserNote Note;
        // The start and the end of a note count 1 each when they lie in the window, whose last
        // tick is excluded: a note ending at 384 gets only 1. One that starts in the last quarter
        // and sounds on gets 0, as it belongs more to what follows.
        int Weight;
        // The start of the note, except for one that began before the window and ended in it or at
        // its start: there it is the end, for instance 110 for the note from -200 to 110. It is
        // recorded even when the weight is 0.
        int LowestTick;
    } cases[] = {
        {"inside", {100, 200, 60}, 2, 100},
        {"ends at the window end", {300, 384, 60}, 1, 300},
        {"held through", {0, 1000, 60}, 2, 0},
        {"starts a quarter before the end", {288, 500, 60}, 0, 288},
        {"starts more than a quarter before", {287, 500, 60}, 2, 287},
        {"ends early, mostly before", {-200, 110, 60}, 0, 110},
        {"ends after more inside than before", {50, 160, 60}, 2, 160},
        {"ends after more than an eighth", {-500, 149, 60}, 2, 149},
        {"ends at the window start", {0, 96, 60}, 0, 96},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TPitchHistogram h{};
        TLowestNote lowest;
        // For the note from 50 to 160, 64 ticks lie inside the window and 46 before it, so it
        // counts 2. The one from -500 to 149 is mostly outside, but its 53 ticks inside exceed an
        // eighth, and it counts 2 as well.
        WindowHistogram({c.Note}, 96, 384, 3, h, lowest);
        // Key 60 belongs to pitch class 0.
        EXPECT_EQ(h[0], c.Weight);
        EXPECT_EQ(lowest.Key, 60);
        EXPECT_EQ(lowest.Track, 3);
        EXPECT_EQ(lowest.Tick, c.LowestTick);
    }
    // The lowest key of all tracks wins; an earlier track keeps an equal key.
    TPitchHistogram h{};
    TLowestNote lowest;
    // The same histogram and lowest note are passed for one track after another, so weights add up
    // and the lowest key carries over.
    WindowHistogram({{96, 200, 50}}, 96, 384, 1, h, lowest);
    WindowHistogram({{100, 200, 50}, {100, 200, 40}}, 96, 384, 2, h, lowest);
    WindowHistogram({{100, 200, 40}}, 96, 384, 3, h, lowest);
    // Track 3 has key 40 too, but only a strictly lower key replaces the one already found.
    EXPECT_EQ(lowest.Track, 2);
    EXPECT_EQ(lowest.Key, 40);
    // Two tracks give 2 each for key 50, and two others 2 each for key 40.
    EXPECT_EQ(h[50 % 12], 4);
    EXPECT_EQ(h[40 % 12], 4);
    // An empty window counts nothing.
    TPitchHistogram none{};
    // Start and end of the window are equal, so no tick lies inside it and the histogram must stay
    // at zero.
    WindowHistogram({{100, 200, 40}}, 384, 384, 1, none, lowest);
    EXPECT_EQ(none, TPitchHistogram{});
}

// The bass is either a low note held over from before the window or a line of low notes that
// follow each other closely. A result of 127, the highest MIDI key, means that no bass was found.
TEST(SongAnalyserSteps, BassLine)
{
    const struct {
        const char *What;
        std::vector<TAnalyserNote> Notes;
        // In the walk 48, 43, 45 the notes join end to end and the lowest, 43, is the bass. A
        // pause of 12 ticks still joins two notes, one of 152 ends the line, so a lower key after
        // it no longer counts.
        int Want;
    } cases[] = {
        {"nothing", {}, 127},
        {"held bass", {{-96, 300, 40}}, 40},
        {"held too briefly", {{-96, 96, 40}}, 127},
        {"held above the bass range", {{-96, 300, 60}}, 127},
        {"a walk takes its lowest note", {{0, 96, 48}, {96, 192, 43}, {192, 288, 45}}, 43},
        {"a long note under a chord", {{0, 96, 64}, {0, 96, 60}, {0, 384, 41}}, 41},
        {"a lower but shorter note is passed over", {{0, 192, 50}, {96, 120, 40}}, 50},
        {"the walk ends at a gap", {{0, 96, 50}, {250, 300, 40}}, 50},
        {"short notes join", {{0, 48, 50}, {60, 100, 45}, {110, 150, 47}}, 45},
        {"short notes end at a gap", {{0, 48, 50}, {200, 260, 40}}, 50},
        {"too near the end to start", {{320, 384, 40}}, 127},
        {"held bass below the line", {{-96, 300, 36}, {0, 96, 48}}, 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The window is one bar from tick 0. The note that begins at 320 has only 64 ticks left in
        // it, less than a quarter, and is not accepted as the start of a line.
        EXPECT_EQ(FindBassLine(c.Notes, 0, Bar, Q), c.Want);
    }
}

TEST(SongAnalyserSteps, ChordTextsAndSplits)
{
    // The arguments are root, level, flats, bass and type. Every text ends in a blank, and a bass
    // of 12 adds nothing after the name.
    EXPECT_EQ(AnalyserChordText(0, 1, false, 12, 0), "C ");
    EXPECT_EQ(AnalyserChordText(7, 0, false, 12, 24), "G7 ");
    // The same chord type is spelled "G7 " at level 0 and "G79 " at level 2, so the level decides
    // how much of the chord appears in the name.
    EXPECT_EQ(AnalyserChordText(7, 2, false, 12, 24), "G79 ");
    // The flat switch changes only the spelling of root 10, Bb or A#. The slash bass needs a level
    // above 0 and a bass other than the root, which is why the F chord over F below has none.
    EXPECT_EQ(AnalyserChordText(10, 1, true, 2, 1), "Bbm/D ");
    EXPECT_EQ(AnalyserChordText(10, 1, false, 2, 1), "A#m/D ");
    EXPECT_EQ(AnalyserChordText(10, 0, true, 2, 1), "Bbm "); // no slash bass at level 0
    EXPECT_EQ(AnalyserChordText(5, 5, false, 5, 26), "Fj7#11 ");
    // In quarters the bar is divided into 2+1 for 3/4, 3+2 for 5/4 and 4+3 for 7/4. For 6/8, 3/8
    // and 12/8 the value is at or past the end of the bar, for example 192 against 144 ticks, so
    // no second half remains.
    const struct {
        uint8_t Num, Den;
        int32_t BarTicks, Split;
    } splits[] = {
        {4, 4, 384, 192}, {3, 4, 288, 192}, {5, 4, 480, 288},  {7, 4, 672, 384}, {2, 4, 192, 96},
        {6, 8, 288, 288}, {3, 8, 144, 192}, {12, 8, 576, 576}, {8, 4, 768, 384}, {3, 2, 576, 288},
    };
    for (const auto &s : splits)
        EXPECT_EQ(AnalyserSplitTicks(s.Num, s.Den, s.BarTicks, Q), s.Split) << int(s.Num) << "/" << int(s.Den);
}

TEST(SongAnalyser, MajorTriadGivesItsNameWithATrailingBlank)
{
    TSongBuilder b(Q, 2);
    b.Track(1).Part(1, 2).Chord3(0, Bar, 60);
    // An analysis replaces the list instead of adding to it, so this text must be gone although
    // its bar has no notes.
    b.Song().ChordList->AddText(Bar, 0, false, "old");
    AnalyseSong(b.Song(), 1, false);
    EXPECT_EQ(ChordTexts(b.Song()), (std::vector<std::string>{"0:C "}));
}

TEST(SongAnalyser, MinorTriadOverTheSixthBelowIsAMajorSeventh)
{
    for (int level : {1, 2}) {
        TSongBuilder b(Q, 2);
        // The F sounds once for the whole bar while A, C and E are struck on every beat, so the
        // triad outweighs it. It is still the bass, and A minor over F reads as F major seven.
        b.Track(1).Part(1, 2).Note(0, Bar, 41);
        for (int beat = 0; beat < 4; ++beat)
            for (uint8_t key : {57, 60, 64})
                b.Note(beat * Q, Q, key);
        AnalyseSong(b.Song(), level, false);
        EXPECT_EQ(ChordTexts(b.Song()), (std::vector<std::string>{"0:Fj7 "})) << level;
    }
}

// I-IV-V7-I in G, worked by hand through the Part's rules: each bar's
// window holds its chord's classes, each note weighing 2 (it starts and
// ends inside), the bass doubling the root; five, four and three strongest
// classes find the same root, so the five-class candidate is written.  For
// the seventh chord the three strongest are D, C and F# (ties go to the
// lower class), a seventh without fifth, with root D as well.
TEST(SongAnalyser, PlainOneFourFiveSevenSong)
{
    // The bass has a track of its own below, so the analyser has to combine both tracks to find
    // chord and root.
    struct TBarChord {
        uint8_t Bass;
        std::vector<uint8_t> Keys;
    };
    const TBarChord bars[] = {{43, {55, 59, 62}}, {48, {60, 64, 67}}, {50, {62, 66, 69, 72}}, {43, {55, 59, 62}}};
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        TSongBuilder b(Q, 5);
        // Starts with key code 0, so that the 9 expected at the end must have been written by the
        // analysis.
        b.Key(1, 0).Track(2).Part(1, 5);
        for (int bar = 0; bar < 4; ++bar)
            for (uint8_t key : bars[bar].Keys)
                b.Note(bar * Bar, Bar - Q / 8, key);
        b.Track(3).Part(1, 5);
        for (int bar = 0; bar < 4; ++bar)
            b.Note(bar * Bar, Bar - Q / 8, bars[bar].Bass);
        const TAnalyseResult r = AnalyseSong(b.Song(), level, true);
        // One chord per bar, at multiples of 384. Equal halves of a bar do not repeat the name,
        // and the empty fifth bar adds nothing.
        EXPECT_EQ(ChordTexts(b.Song()), (std::vector<std::string>{"0:G ", "384:C ", "768:D7 ", "1152:G "}));
        // The three chords together contain G, A, B, C, D, E and F sharp, which is exactly the
        // mask of entry 6.
        EXPECT_EQ(r.ScaleIndex, 6); // G major
        EXPECT_EQ(b.Song().TuneList->GetSongKey(), 9);
    }
}

// What an accompaniment that plays the chord a fourth below on the off
// beats sounds like: G B D with D F# A is G major seven with a ninth.
TEST(SongAnalyser, TriadsAFifthApartAreOneChordWithSeventhAndNinth)
{
    TSongBuilder b(Q, 2);
    b.Track(2).Part(1, 2).Note(0, 2 * Q, 43).Note(2 * Q, 2 * Q, 50);
    // Even beats play the G triad from 67, odd beats the D triad from 62. Each chord ends 12 ticks
    // early, so it stays within its beat.
    for (int beat = 0; beat < 4; ++beat)
        b.Chord3(beat * Q, Q - Q / 8, beat % 2 ? 62 : 67);
    // Level 1 leaves the ninth out of the name and level 2 shows it. The song is analysed twice in
    // a row, which works because each run replaces the chord list.
    for (const auto &[level, text] : {std::pair{1, "0:Gj7 "}, std::pair{2, "0:Gj79 "}}) {
        AnalyseSong(b.Song(), level, false);
        EXPECT_EQ(ChordTexts(b.Song()), (std::vector<std::string>{text})) << level;
    }
}

TEST(SongAnalyser, KeyOfTheSong)
{
    // G major with its F sharp, G strongest.
    TSongBuilder g(Q, 4);
    g.Track(1).Part(1, 4);
    // G is in the list at both ends, and the long low G below sounds as well, which makes it the
    // strongest class.
    const uint8_t gMajor[] = {67, 69, 71, 72, 74, 76, 78, 79};
    for (int i = 0; i < 8; ++i)
        g.Note(i * Q, Q, gMajor[i]);
    // Ends one tick before the end of the fourth bar, so it still ends within the song's bars.
    g.Note(0, 4 * Bar - 1, 43);
    const TAnalyseResult r = AnalyseSong(g.Song(), 1, true);
    EXPECT_EQ(r.ScaleIndex, 6);
    EXPECT_EQ(g.Song().TuneList->GetSongKey(), 9);
    EXPECT_TRUE(r.KeyChanged);

    // A minor pentatonic sets C; without the option the key stays.
    for (bool setKey : {true, false}) {
        TSongBuilder a(Q, 4);
        // Starts from key code 9, which differs from the 0 of the found scale; only so does the
        // option make a visible difference.
        a.Key(1, 9).Track(2).Part(1, 4);
        const uint8_t pentatonic[] = {57, 60, 62, 64, 67, 69};
        for (int i = 0; i < 6; ++i)
            a.Note(i * Q, Q, pentatonic[i]);
        const TAnalyseResult p = AnalyseSong(a.Song(), 1, setKey);
        // The scale is reported whether or not the key is to be written. The option decides only
        // about the song and KeyChanged.
        EXPECT_EQ(p.ScaleIndex, 20);
        EXPECT_EQ(a.Song().TuneList->GetSongKey(), setKey ? 0 : 9);
        EXPECT_EQ(p.KeyChanged, setKey);
        // The key before the analysis is returned in both cases, even when nothing was written.
        EXPECT_EQ(p.FormerKey, 9);
    }
}

TEST(SongAnalyser, FlatKeysSpellRootsWithFlats)
{
    // B flat major: Bb D F triads, the scale Bb C D Eb F G A.
    TSongBuilder b(Q, 3);
    b.Track(1).Part(1, 3);
    // Bb C D Eb F G A as keys. The scale needs all seven, since the triad in the next bar has only
    // three of them.
    const uint8_t scale[] = {58, 60, 62, 63, 65, 67, 69};
    for (int i = 0; i < 7; ++i)
        b.Note(i * Q / 2, Q / 2, scale[i]);
    b.Note(Bar, Bar, 58).Note(Bar, Bar, 62).Note(Bar, Bar, 65);
    AnalyseSong(b.Song(), 1, true);
    EXPECT_EQ(b.Song().TuneList->GetSongKey(), 12);
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(b.Song().ChordList->Empty());
    // Only the last chord is checked. What the scale run in the first bar is taken for does not
    // matter to the spelling.
    EXPECT_EQ(ChordTexts(b.Song()).back(), std::to_string(Bar) + ":Bb ");
}

TEST(SongAnalyser, OnlyMelodicTracksOneToTwentyCount)
{
    // Builds the same C major bar each time and varies only the track, the channel and the
    // condition, so an empty chord list can be put down to that one setting.
    auto song = [](int track, uint8_t channel, uint8_t condition) {
        auto b = std::make_unique<TSongBuilder>(Q, 2);
        b->Track(track).Part(1, 2).Chord3(0, Bar, 60);
        b->Song().Track(track)->MidiChannel = channel;
        b->Song().Track(track)->Condition = condition;
        return b;
    };
    // Track 20 is the last one that counts; 21 in the loop below is the first that does not.
    auto counted = song(20, 0, 0);
    AnalyseSong(counted->Song(), 1, false);
    EXPECT_EQ(ChordTexts(counted->Song()), (std::vector<std::string>{"0:C "}));
    // Each entry breaks one condition and meets the others: a track above 20, channel 9, which is
    // General MIDI's percussion channel counted from 0, and a hidden track.
    for (auto [track, channel, condition] : {std::tuple{21, 0, 0}, {2, 9, 0}, {2, 0, int(NTC_Hide)}}) {
        auto b = song(track, uint8_t(channel), uint8_t(condition));
        AnalyseSong(b->Song(), 1, false);
        EXPECT_TRUE(b->Song().ChordList->Empty()) << track << " " << channel << " " << condition;
    }
}

TEST(SongAnalyser, HalfBarsAndMetersWithoutASplitEntry)
{
    // C for two beats, then G7: two chords, the second at the split.
    TSongBuilder b(Q, 2);
    b.Track(1).Part(1, 2).Chord3(0, 2 * Q, 60);
    // G, B, D and F for the second half. They start at tick 192, just where a 4/4 bar is split, so
    // each half contains one chord only.
    b.Note(2 * Q, 2 * Q, 67).Note(2 * Q, 2 * Q, 71).Note(2 * Q, 2 * Q, 74).Note(2 * Q, 2 * Q, 77);
    AnalyseSong(b.Song(), 1, false);
    EXPECT_EQ(ChordTexts(b.Song()), (std::vector<std::string>{"0:C ", "192:G7 "}));

    // 8/4 splits at half the bar.
    TSongBuilder e(Q, 2);
    // The bar has 8 quarters or 768 ticks, so its half is 384, where the F major triad begins.
    e.Meter(1, 8, 4).Track(1).Part(1, 2).Chord3(0, 4 * Q, 60).Chord3(4 * Q, 4 * Q, 65);
    AnalyseSong(e.Song(), 1, false);
    EXPECT_EQ(ChordTexts(e.Song()), (std::vector<std::string>{"0:C ", "384:F "}));
}

// A second chord of type 7 a minor third below the first is absorbed by
// it; one a whole tone above is folded into a suspended first chord.
TEST(SongAnalyser, SecondChordIsAbsorbedOrFolded)
{
    // The second chord starts at the split, tick 192, after C major. A, C, G and D, F, C both have
    // the steps 0, 3 and 10 above their root, the type in question; G, B, D is a plain triad and
    // stays a chord of its own.
    const struct {
        uint8_t Second[3];
        std::vector<std::string> Want;
    } cases[] = {
        {{57, 60, 67}, {"0:C "}},
        {{62, 65, 72}, {"0:C ", "192:Csus "}},
        {{55, 59, 62}, {"0:C ", "192:G "}},
    };
    for (const auto &c : cases) {
        TSongBuilder b(Q, 2);
        b.Track(1).Part(1, 2).Chord3(0, 2 * Q, 60);
        for (uint8_t key : c.Second)
            b.Note(2 * Q, 2 * Q, key);
        AnalyseSong(b.Song(), 1, false);
        EXPECT_EQ(ChordTexts(b.Song()), c.Want) << int(c.Second[0]);
    }
}

TEST(SongAnalyser, SongWithoutNotesGetsNoChordsAndNoKey)
{
    TSongBuilder b(Q, 4);
    // There is a part but no note, and the key is set to 5. Although writing the key is requested,
    // no scale is found, so 5 has to stay.
    b.Key(1, 5).Track(1).Part(1, 4);
    b.Song().ChordList->AddText(0, 0, false, "C");
    std::vector<int> progress;
    // Collects the reported percentages, so that their order can be checked after the run.
    const TAnalyseResult r = AnalyseSong(b.Song(), 1, true, [&](int p) { progress.push_back(p); });
    EXPECT_TRUE(b.Song().ChordList->Empty());
    EXPECT_EQ(r.ScaleIndex, -1);
    EXPECT_EQ(b.Song().TuneList->GetSongKey(), 5);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    // Progress has to rise strictly up to the value before the last. The final step to 100 is left
    // out of the comparison, as it may repeat the value before it.
    for (std::size_t i = 1; i + 1 < progress.size(); ++i)
        EXPECT_LT(progress[i - 1], progress[i]);

    // Here not even a part exists; the run must still finish and leave an empty list.
    TSongBuilder empty(Q, 4);
    AnalyseSong(empty.Song(), 1, true);
    EXPECT_TRUE(empty.Song().ChordList->Empty());
}

TEST(SongAnalyser, UndoAndRedoExchangeTheChordLists)
{
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    TSongBuilder b(Q, 2);
    b.Track(1).Part(1, 2).Chord3(0, Bar, 60);
    b.ChordSymbol(0, "Am").ChordSymbol(Bar, "E7");
    TTapeSong &song = b.Song();
    // Texts are copied out as strings, so they remain valid when the analysis replaces the chord
    // objects.
    const auto before = ChordTexts(song);
    // Changes the song at once and returns the step without pushing it, which the test does itself
    // below.
    TAnalyseStep s = DoAnalyseSong(song, 1, false);
    ASSERT_TRUE(s.Step);
    EXPECT_EQ(s.Step->Count(), 1); // the key did not change
    // Named for the analysis, not for deleting a chord symbol.
    EXPECT_EQ(s.Step->DescriptionId, acSongAnalysis);
    const auto after = ChordTexts(song);
    EXPECT_EQ(after, (std::vector<std::string>{"0:C "}));
    PushUndoStep(*song.Undo, std::move(s.Step));
    // Undo and redo swap the recorded list with the song's. The second round shows that each swap
    // leaves a record that can be swapped back again.
    for (int round = 0; round < 2; ++round) {
        const TUndoRunResult u = RunUndoRedo(song, *song.Undo, true, appliers, false);
        EXPECT_TRUE(u.Ran);
        EXPECT_EQ(u.Flags, 0x1Cu);
        EXPECT_EQ(ChordTexts(song), before);
        RunUndoRedo(song, *song.Undo, false, appliers, false);
        EXPECT_EQ(ChordTexts(song), after);
    }
}

// Covers the two things an analysis can change. A step is needed even when there were no chords
// before, since undo must then remove the new ones, and a changed key adds a second record.
TEST(SongAnalyser, StepIsMadeForAnEmptyChordListAndRecordsTheKey)
{
    TSongBuilder b(Q, 4);
    // Key code 9 differs from what the pentatonic notes lead to, so that the key record is made at
    // all.
    b.Key(1, 9).Track(2).Part(1, 4);
    const uint8_t pentatonic[] = {57, 60, 62, 64, 67, 69};
    for (int i = 0; i < 6; ++i)
        b.Note(i * Q, Q, pentatonic[i]);
    // A clear triad in the third bar, so the analysis has a chord to write and undo has something
    // to remove.
    b.Chord3(2 * Bar, Bar, 60);
    TAnalyseStep s = DoAnalyseSong(b.Song(), 1, true);
    ASSERT_TRUE(s.Step);
    ASSERT_EQ(s.Step->Count(), 2);
    // The chord list record comes first and the key record second. A wrong type gives null from
    // the cast, which the assertion below catches before the members are read.
    auto *chords = dynamic_cast<TUndoGlobalObject *>(s.Step->RecordAt(0));
    auto *key = dynamic_cast<TUndoGlobalObject *>(s.Step->RecordAt(1));
    ASSERT_TRUE(chords && key);
    EXPECT_EQ(chords->Action, gaChordListReplaced);
    EXPECT_EQ(chords->Kind, ukGlobal);
    // Empty because the record keeps the former list, and the song had no chord symbols.
    EXPECT_TRUE(chords->Entries.empty());
    EXPECT_EQ(key->Action, gaKeyChanged);
    ASSERT_EQ(key->Entries.size(), 1u);
    const TTonartObj *entry = key->Entries[0].Get<TTonartObj>();
    ASSERT_TRUE(entry);
    // The entry is the former key: first bar, the tick reserved for the song key, and the 9 set
    // above.
    EXPECT_EQ(entry->BarNr, 1);
    EXPECT_EQ(entry->Tick, SongKeyTick);
    EXPECT_EQ(entry->Tonart, 9);
    // Kept for the redo check at the end, where the same key must come back.
    const uint8_t analysed = b.Song().TuneList->GetSongKey();
    EXPECT_NE(analysed, 9);
    // Undo empties the chord list the analysis wrote and gives the key back.
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    // Without this the empty list after undo would prove nothing.
    ASSERT_FALSE(b.Song().ChordList->Empty());
    PushUndoStep(*b.Song().Undo, std::move(s.Step));
    RunUndoRedo(b.Song(), *b.Song().Undo, true, appliers, false);
    EXPECT_TRUE(b.Song().ChordList->Empty());
    EXPECT_EQ(b.Song().TuneList->GetSongKey(), 9);
    RunUndoRedo(b.Song(), *b.Song().Undo, false, appliers, false);
    EXPECT_EQ(b.Song().TuneList->GetSongKey(), analysed);
}

} // namespace song_analyser_test
