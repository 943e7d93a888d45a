// A triplet of an imported file is drawn whole: the rests it begins or
// ends with stand under its bracket, so the bar reads as many beats as it
// holds, and the layout report counts the brackets the page shows.  In
// 3/4 the notation writes triplets beat by beat as eighth triplets, so a
// quarter-note triplet over two beats becomes two bracketed beats with a
// tie between them.
#include "ImportedScoreRig.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace tuplets_drawn_whole_test {

namespace {

using namespace imported_score_test;

constexpr uint32_t QuarterTriplet = 2 * Quarter / 3;
constexpr uint8_t G4 = 67, A4 = 69, B4 = 71, C5 = 72;
constexpr uint8_t ThreeFour = 3;

struct TNote {
    uint32_t Start;
    uint8_t Key;
    uint32_t Length;
};

// Two bars of 3/4 of a string part, each holding the notes.
TBytes TwoBarsOfThreeFour(const std::vector<TNote> &bar)
{
    TChunk part;
    part.Name("Violin").Program(0, 40);
    for (uint32_t b = 0; b < 2; ++b)
        for (const TNote &n : bar)
            part.Note(0, b * ThreeFour * Quarter + n.Start, n.Key, n.Length);
    return Format1({Conductor(0, 0, ThreeFour), part});
}

// The tuplet numbers the page shows: "3" centred on its baseline.
int DrawnTupletNumbers(const std::vector<std::string> &log)
{
    int count = 0;
    for (const TDrawnText &t : DrawnTexts(log))
        count += t.Text == "3" && t.Align == (TA_BASELINE | TA_CENTER);
    return count;
}

} // namespace

// A quarter-note triplet beginning with a rest (rest, G, A, then a
// quarter), one beginning with two rests, one whose only note is a short
// one between two rests, and one beginning with a note as a check of the
// same rules: every bar adds up as drawn and each triplet beat has its
// bracket.
TEST(TupletsDrawnWhole, TripletsBeginningWithRests)
{
    constexpr uint32_t q3 = QuarterTriplet, e3 = Quarter / 3;
    struct TCase {
        const char *Name;
        std::vector<TNote> Notes;
        std::vector<std::string> Heads; // as the report names them
        int Brackets;                   // per bar
    };
    const auto at = [](uint32_t tick, const char *name) { return std::to_string(tick) + ":" + name; };
    const std::vector<TCase> cases = {
        {"rest, G, A",
         {{q3, G4, q3}, {2 * q3, A4, q3}, {2 * Quarter, C5, Quarter}},
         {at(q3, "G4"), at(Quarter, "G4"), at(2 * q3, "A4"), at(2 * Quarter, "C5")},
         2},
        {"rest, rest, A",
         {{2 * q3, A4, q3}, {2 * Quarter, C5, Quarter}},
         {at(2 * q3, "A4"), at(2 * Quarter, "C5")},
         1},
        {"rest, short G, rest",
         {{q3, G4, e3}, {2 * Quarter, C5, Quarter}},
         {at(q3, "G4"), at(2 * Quarter, "C5")},
         1},
        {"G, A, B",
         {{0, G4, q3}, {q3, A4, q3}, {2 * q3, B4, q3}, {2 * Quarter, C5, Quarter}},
         {at(0, "G4"), at(q3, "A4"), at(Quarter, "A4"), at(2 * q3, "B4"), at(2 * Quarter, "C5")},
         2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(TwoBarsOfThreeFour(c.Notes));
        const std::vector<TLayoutReportBar> report = score.Report();
        int brackets = 0;
        for (const TLayoutReportBar &r : report) {
            SCOPED_TRACE(TLayoutReport::FormatLine(r));
            EXPECT_EQ(r.Voices, std::vector<int64_t>{r.Length});
            brackets += r.Tuplets;
            if (r.Bar > 2)
                continue;
            EXPECT_EQ(r.Notes, c.Heads);
            EXPECT_EQ(r.Tuplets, c.Brackets);
        }
        EXPECT_EQ(DrawnTupletNumbers(score.Page()), brackets);
    }
}

// Notes of no length on the triplet grid leave a triplet of rests around
// nothing that sounds: the page is drawn, every bar adds up and no
// bracket is counted that the page does not show.
TEST(TupletsDrawnWhole, TripletOfNotesWithoutLength)
{
    TImportedScore score(TwoBarsOfThreeFour(
        {{QuarterTriplet, G4, 0}, {2 * QuarterTriplet, A4, 0}, {2 * Quarter, C5, Quarter}}));
    const std::vector<TLayoutReportBar> report = score.Report();
    ASSERT_FALSE(report.empty());
    int brackets = 0;
    for (const TLayoutReportBar &r : report) {
        SCOPED_TRACE(TLayoutReport::FormatLine(r));
        EXPECT_EQ(r.Voices, std::vector<int64_t>{r.Length});
        brackets += r.Tuplets;
    }
    EXPECT_EQ(DrawnTupletNumbers(score.Page()), brackets);
}

} // namespace tuplets_drawn_whole_test
