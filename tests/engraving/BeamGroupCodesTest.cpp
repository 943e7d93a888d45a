/*
 * Checks how a beamed group gets its beam codes, stem direction, slope flags and trimmed ends. Two
 * helpers turn short table rows into a NoteGroupRecord whose slots count from 1. Codes runs
 * SetBeamCode over the entries from left to right, handing each returned mode to the next call,
 * while Group stores ready-made codes and steps for SetGroupDirection, which rewrites the record
 * in place. The tests then compare the record's fields with the row, using the row's name or
 * values as the failure message.
 */
#include "engraving/BeamGroupCodes.h"
#include "engraving/TScoreBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace beam_group_codes_test {

namespace {

// Ticks at 96 per quarter.
constexpr TBeamTicks Ticks96{48, 12, 16};

// Tick counts from the start of the beat, since Codes passes a BeatStart of 0. EntryKind comes
// last with a default, so a row such as {13, 48} is a note and only rests have to spell it out.
struct TEntry {
    int Kind;
    int32_t Tick;
    uint8_t EntryKind = ekNote;
};

// Gives every entry its code as the group renderer does: mode 0 first,
// then the mode each call returns; the beat starts at tick 0.
std::vector<int> Codes(const std::vector<TEntry> &entries)
{
    NoteGroupRecord g;
    g.Count = uint8_t(entries.size());
    int mode = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int pos = int(i) + 1;
        // The slots are filled just ahead of each call, so SetBeamCode finds the kinds up to pos
        // in the record and learns of the following entry only through NextKind.
        g.ElementKind[pos] = uint8_t(entries[i].Kind);
        g.EntryKind[pos] = entries[i].EntryKind;
        TBeamCodeEntry e;
        e.Kind = entries[i].Kind;
        // For two eighths the first call gets 13 here and the second gets NoNextKind, which marks
        // the end of the group.
        e.NextKind = i + 1 < entries.size() ? entries[i + 1].Kind : NoNextKind;
        // A beam rest sets both flags, a plain rest only Rest.
        e.Rest = entries[i].EntryKind != ekNote;
        e.BeamRest = entries[i].EntryKind == ekBeamRest;
        e.Tick = entries[i].Tick;
        e.BeatStart = 0;
        // The returned mode carries the state of the beam, so the calls must run in ascending
        // order without skipping an entry.
        mode = SetBeamCode(g, e, pos, mode, Ticks96);
    }
    std::vector<int> out;
    for (int i = 1; i <= g.Count; ++i)
        out.push_back(g.BeamCode[i]);
    return out;
}

} // namespace

// Element kinds: 10 dotted eighth, 13 eighth, 16 dotted sixteenth, 18
// eighth triplet, 19 sixteenth, 20 dotted 32nd, 21 sixteenth triplet, 22
// 32nd.  Codes below 7 carry only the primary beam, 7 and above a second,
// 15 and above a third; 10, 14, 18 and 21 end a segment.
TEST(BeamGroupCodes, BeamCodeTable)
{
    // The member Codes hides the helper function of the same name only inside this struct; the
    // loop below still calls the function.
    struct TCase {
        const char *Name;
        std::vector<TEntry> Entries;
        std::vector<int> Codes;
    };
    // Tick 48 is the middle of the quarter. Four sixteenths run across it with 12, but sixteenth
    // triplets end a segment before it and go on after it (10, then 9), and so do 32nds (18, then
    // 17).
    const TCase cases[] = {
        {"two eighths", {{13, 0}, {13, 48}}, {1, 5}},
        {"four sixteenths", {{19, 0}, {19, 24}, {19, 48}, {19, 72}}, {7, 12, 12, 14}},
        {"eighth and two sixteenths", {{13, 0}, {19, 48}, {19, 72}}, {1, 9, 14}},
        {"two sixteenths and an eighth", {{19, 0}, {19, 24}, {13, 48}}, {7, 10, 5}},
        {"dotted eighth and sixteenth: left hook", {{10, 0}, {19, 72}}, {1, 14}},
        {"sixteenth and dotted eighth: right hook", {{19, 0}, {10, 24}}, {7, 5}},
        {"eighth triplets", {{18, 0}, {18, 32}, {18, 64}}, {2, 4, 6}},
        {"sixteenth triplets in two threes",
         {{21, 0}, {21, 16}, {21, 32}, {21, 48}, {21, 64}, {21, 80}},
         {7, 12, 10, 9, 12, 14}},
        {"four 32nds", {{22, 0}, {22, 12}, {22, 24}, {22, 36}}, {15, 16, 16, 21}},
        {"32nds break their inner beams at the eighth",
         {{22, 0}, {22, 12}, {22, 24}, {22, 36}, {22, 48}, {22, 60}},
         {15, 16, 16, 18, 17, 21}},
        {"eighth and two 32nds", {{13, 0}, {22, 48}, {22, 60}}, {1, 17, 21}},
        {"sixteenth and two 32nds", {{19, 0}, {22, 24}, {22, 36}}, {7, 16, 21}},
        {"dotted 32nd and 64th value", {{20, 0}, {22, 18}}, {15, 21}},
        {"a group of one gets no code", {{13, 0}}, {0}},
        {"a quarter-note neighbour keeps the start plain", {{13, 0}, {8, 48}}, {0, 0}},
        {"a leading rest leaves the beam to the next entry", {{13, 0, ekRest}, {19, 48}, {19, 72}}, {1, 7, 14}},
        {"a leading beam rest passes the beam on", {{13, 0, ekBeamRest}, {13, 48}, {13, 96}}, {1, 3, 5}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Codes(c.Entries), c.Codes) << c.Name;
}

TEST(BeamGroupCodes, StrictMonotony)
{
    // Both flags are listed because they are not opposites: {28, 32, 30} is neither rising nor
    // falling, and a single step counts as both.
    struct TCase {
        std::vector<int32_t> Steps;
        bool Rising, Falling;
    };
    // The rows {0, 1} and {127, 126} would pass a plain comparison of neighbours, yet both answers
    // are expected to be false for them.
    const TCase cases[] = {
        {{28, 30, 32}, true, false},  {{32, 30, 28}, false, true},  {{28, 32, 30}, false, false},
        {{28, 28, 28}, false, false}, {{28, 28, 30}, false, false}, {{30}, true, true},
        {{0, 1}, false, false},       {{127, 126}, false, false},
    };
    for (const TCase &c : cases) {
        TGroupEntries<int32_t> steps;
        for (std::size_t i = 0; i < c.Steps.size(); ++i)
            steps[int(i) + 1] = c.Steps[i];
        const int n = int(c.Steps.size());
        EXPECT_EQ(IsStrictlyRising(1, n, steps), c.Rising) << ::testing::PrintToString(c.Steps);
        EXPECT_EQ(IsStrictlyFalling(1, n, steps), c.Falling) << ::testing::PrintToString(c.Steps);
    }
    // The walk reads only its own range.
    TGroupEntries<int32_t> steps;
    // The drop from 40 to 20 lies between slots 1 and 2. A walk starting at slot 2 must not see
    // it, while one starting at slot 1 must fail on it.
    steps[1] = 40, steps[2] = 20, steps[3] = 22, steps[4] = 24;
    EXPECT_TRUE(IsStrictlyRising(2, 3, steps));
    EXPECT_FALSE(IsStrictlyRising(1, 4, steps));
}

TEST(BeamGroupCodes, EndFormsOfATrimmedGroup)
{
    struct TCase {
        int Code, AfterBeamRest, AfterRest;
    };
    // The kind of rest matters only for 9, 17 and 19. After a beam rest 17 becomes 5, which keeps
    // just the primary beam; after a plain rest it becomes 21. Codes 1, 5 and 21 stay as they are
    // in both cases.
    const TCase cases[] = {
        {1, 1, 1},    {3, 5, 5},    {4, 6, 6},   {5, 5, 5},    {9, 5, 14},   {10, 14, 14}, {11, 13, 13},
        {12, 14, 14}, {16, 21, 21}, {17, 5, 21}, {18, 21, 21}, {19, 14, 21}, {20, 21, 21}, {21, 21, 21},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(BeamCodeEndForm(c.Code, true), c.AfterBeamRest) << c.Code;
        EXPECT_EQ(BeamCodeEndForm(c.Code, false), c.AfterRest) << c.Code;
    }
}

namespace {

struct TGroupEntry {
    int32_t Top, Bottom;
    uint8_t EntryKind = ekNote;
    uint8_t Code = 3;
};

// Stores the codes as given instead of computing them, so a test can start from a chosen state.
// First and Count span the whole group until SetGroupDirection trims it.
NoteGroupRecord Group(const std::vector<TGroupEntry> &entries)
{
    NoteGroupRecord g;
    g.Count = uint8_t(entries.size());
    g.First = 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int p = int(i) + 1;
        g.TopStep[p] = entries[i].Top;
        g.BottomStep[p] = entries[i].Bottom;
        g.EntryKind[p] = entries[i].EntryKind;
        g.BeamCode[p] = entries[i].Code;
    }
    return g;
}

// Treble staff steps: C4 28, E4 30, G4 32, B4 34 (the middle line), the
// rest's range 33..34.
constexpr int32_t C4 = 28, E4 = 30, G4 = 32, C5 = 35, E5 = 37, G5 = 39;

// A single voice on a treble staff.
TGroupDirectionInput Treble(int voiceCode = 9)
{
    TGroupDirectionInput in;
    // The voice code is captured by value because the callback is called after Treble has
    // returned.
    in.StemDirection = [voiceCode](int highest, int lowest) {
        return TScoreBase::StemDirection(highest, lowest, 0, 0, voiceCode, 0);
    };
    return in;
}

} // namespace

// For stems up the top steps decide the slope, for stems down the bottom
// steps; only a strictly monotone group slopes.
TEST(BeamGroupCodes, DirectionAndSlope)
{
    struct TCase {
        const char *Name;
        std::vector<int32_t> Steps;
        int Direction, Rising, Falling, Extreme;
    };
    // With stems down the flags run against the pitch: C5-E5-G5 climbs from 35 to 39 but expects
    // Falling, and G5-E5-C5 expects Rising. Extreme is the highest top step for stems up (G4 in
    // C-E-G) and the lowest bottom step for stems down (C5).
    const TCase cases[] = {
        {"C-E-G", {C4, E4, G4}, 1, 1, 0, G4},    {"G-E-C", {G4, E4, C4}, 1, 0, 1, G4},
        {"C-G-E", {C4, G4, E4}, 1, 0, 0, G4},    {"C-C-C", {C4, C4, C4}, 1, 0, 0, C4},
        {"C5-E5-G5", {C5, E5, G5}, 2, 0, 1, C5}, {"G5-E5-C5", {G5, E5, C5}, 2, 1, 0, C5},
        {"C5-G5-E5", {C5, G5, E5}, 2, 0, 0, C5},
    };
    for (const TCase &c : cases) {
        std::vector<TGroupEntry> entries;
        for (int32_t s : c.Steps)
            entries.push_back({s, s});
        NoteGroupRecord g = Group(entries);
        SetGroupDirection(g, Treble());
        EXPECT_EQ(g.Direction, c.Direction) << c.Name;
        EXPECT_EQ(g.Rising, c.Rising) << c.Name;
        EXPECT_EQ(g.Falling, c.Falling) << c.Name;
        EXPECT_EQ(g.ExtremeStep, c.Extreme) << c.Name;
        for (int i = 1; i <= g.Count; ++i)
            EXPECT_EQ(g.StemCode[i], c.Direction) << c.Name << " " << i;
    }
}

// The group's direction comes from its extremes: the highest top step and
// the lowest bottom step; a voice overrides the pitch.
TEST(BeamGroupCodes, DirectionFromTheGroupsExtremes)
{
    // Measured from the middle line at 34, C6 is 8 steps above and C4 is 6 below, so the stems go
    // down. In the next group step 40 is 6 above, and the tie goes up.
    constexpr int32_t C6 = 42;
    NoteGroupRecord straddling = Group({{C4, C4}, {C6, C6}});
    SetGroupDirection(straddling, Treble());
    EXPECT_EQ(straddling.Direction, 2); // C6 is further above B4 than C4 below
    NoteGroupRecord even = Group({{C4, C4}, {G5 + 1, G5 + 1}});
    SetGroupDirection(even, Treble());
    EXPECT_EQ(even.Direction, 1); // A5 as far above as C4 below: up
    NoteGroupRecord second = Group({{C4, C4}, {E4, E4}});
    // Both notes lie below the middle line and would take stems up by pitch; voice code 1 turns
    // them down, which also moves the extreme to the lowest step, C4.
    SetGroupDirection(second, Treble(1));
    EXPECT_EQ(second.Direction, 2);
    EXPECT_EQ(second.ExtremeStep, C4);
}

// Rests at the group's ends leave the beam unless the section keeps them
// in; the note before a trimmed final rest takes its code's end form.
TEST(BeamGroupCodes, RestsAtTheEnds)
{
    // First and Count are slot numbers after trimming, so Count is the last slot kept rather than
    // the number of entries: 2 and 3 mean that two entries remain.
    struct TCase {
        const char *Name;
        std::vector<TGroupEntry> Entries;
        bool InBeam, AtEnds, InMiddle;
        int First, Count, RestInBeam;
        std::vector<int> Codes;
    };
    // Trimming a final rest leaves the rest's own code and changes the note before it: 17 becomes
    // 5 before a beam rest and 21 before a plain one. At the front a trimmed beam rest has its
    // code set to 0, while a plain rest keeps its code. A group of nothing but rests stops at its
    // last entry, so First never passes Count.
    const TCase cases[] = {
        {"rests at both ends leave",
         {{33, 34, ekRest, 1}, {C4, C4, ekNote, 3}, {E4, E4, ekNote, 3}, {33, 34, ekRest, 5}},
         false,
         false,
         false,
         2,
         3,
         0,
         {1, 3, 5, 5}},
        {"a final beam rest gives its end form",
         {{C4, C4, ekNote, 1}, {E4, E4, ekNote, 17}, {33, 34, ekBeamRest, 21}},
         false,
         false,
         false,
         1,
         2,
         0,
         {1, 5, 21}},
        {"a final plain rest gives its end form",
         {{C4, C4, ekNote, 1}, {E4, E4, ekNote, 17}, {33, 34, ekRest, 21}},
         false,
         false,
         false,
         1,
         2,
         0,
         {1, 21, 21}},
        {"a leading beam rest loses its code",
         {{33, 34, ekBeamRest, 7}, {C4, C4, ekNote, 12}, {E4, E4, ekNote, 14}},
         false,
         false,
         false,
         2,
         3,
         0,
         {0, 12, 14}},
        {"rests kept in the beam at the ends",
         {{33, 34, ekBeamRest, 1}, {C4, C4, ekNote, 3}, {33, 34, ekBeamRest, 5}},
         true,
         true,
         false,
         1,
         3,
         1,
         {1, 3, 5}},
        {"middle rests kept, end rests not",
         {{33, 34, ekBeamRest, 1}, {C4, C4, ekNote, 3}, {33, 34, ekBeamRest, 3}, {E4, E4, ekNote, 5}},
         true,
         false,
         true,
         2,
         4,
         1,
         {0, 3, 3, 5}},
        {"a group of rests keeps one entry",
         {{33, 34, ekRest, 1}, {33, 34, ekRest, 5}},
         false,
         false,
         false,
         2,
         2,
         0,
         {1, 5}},
    };
    for (const TCase &c : cases) {
        NoteGroupRecord g = Group(c.Entries);
        TGroupDirectionInput in = Treble();
        in.RestsInBeam = c.InBeam;
        in.RestsAtEnds = c.AtEnds;
        in.RestsInMiddle = c.InMiddle;
        SetGroupDirection(g, in);
        EXPECT_EQ(g.First, c.First) << c.Name;
        EXPECT_EQ(g.Count, c.Count) << c.Name;
        EXPECT_EQ(g.RestInBeam, c.RestInBeam) << c.Name;
        std::vector<int> codes;
        // Runs over the row's original length, not g.Count, so that the codes left in the trimmed
        // slots are compared too.
        for (std::size_t i = 1; i <= c.Entries.size(); ++i)
            codes.push_back(g.BeamCode[int(i)]);
        EXPECT_EQ(codes, c.Codes) << c.Name;
    }
}

} // namespace beam_group_codes_test
