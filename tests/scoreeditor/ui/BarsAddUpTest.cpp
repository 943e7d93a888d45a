// Every drawn bar of an imported file adds up to its meter: notes of one
// voice that start together but end apart, or a note held while others
// start and end over it, are written as chords of one value with the
// longer notes tied on.
#include "ImportedScoreRig.h"

#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bars_add_up_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Quarter = Ppq, Eighth = Ppq / 2, Bar = 4 * Ppq;

using TChunk = TSmfTrackChunk;

struct TNote {
    uint32_t Start;
    uint8_t Key;
    uint32_t Length;
};

struct TCase {
    const char *Name;
    std::vector<TNote> Notes;
};

// The file of one string part holding the notes, in 4/4 or the meter given.
TBytes StringPart(const std::vector<TNote> &notes, uint8_t numerator = 4)
{
    TChunk part;
    part.Name("Violin").Program(0, 40);
    for (const TNote &n : notes)
        part.Note(0, n.Start, n.Key, n.Length);
    return SmfFormat1({Conductor(0, 0, numerator), part}, Ppq);
}

// Each bar's voices as drawn, against the bar's length.
void ExpectBarsAddUp(const std::vector<TLayoutReportBar> &report)
{
    ASSERT_FALSE(report.empty());
    for (const TLayoutReportBar &r : report) {
        SCOPED_TRACE(TLayoutReport::FormatLine(r));
        ASSERT_FALSE(r.Voices.empty());
        for (const int64_t v : r.Voices)
            EXPECT_EQ(v, r.Length);
    }
}

} // namespace

// A fiftieth of a beat struck with a note of almost four beats (a string
// piece's grace-like short note), in either order of pitch; three notes
// of three lengths; a whole note held under a melody of quarters; a long
// note over the bar line under a short one; a note of one tick.
TEST(BarsAddUp, NotesStartingTogetherButEndingApart)
{
    const std::vector<TCase> cases = {
        {"short over long", {{0, 76, Quarter / 50}, {0, 64, Bar - 20}, {Bar, 64, Bar}}},
        {"long over short", {{0, 76, Bar - 20}, {0, 64, Quarter / 50}, {Bar, 64, Bar}}},
        {"three lengths", {{0, 72, Eighth}, {0, 67, 3 * Eighth}, {0, 60, 5 * Quarter / 2}, {3 * Quarter, 69, Quarter}}},
        {"held under a melody",
         {{0, 48, Bar}, {0, 64, Quarter}, {Quarter, 65, Quarter}, {2 * Quarter, 67, Quarter}, {3 * Quarter, 69, Quarter}}},
        {"over the bar line", {{3 * Quarter, 72, Eighth}, {3 * Quarter, 60, 3 * Quarter}, {Bar + 2 * Quarter, 62, Quarter}}},
        {"one tick", {{Quarter, 60, 1}, {Quarter, 64, 2 * Quarter}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(StringPart(c.Notes));
        ExpectBarsAddUp(score.Report());
    }
}

// The same in 3/4: a chord of a short and a long note whose long note
// runs into the next bar.
TEST(BarsAddUp, InThreeFour)
{
    TImportedScore score(StringPart({{0, 74, Eighth / 4}, {0, 62, 4 * Quarter}, {4 * Quarter, 64, 2 * Quarter}}, 3));
    const std::vector<TLayoutReportBar> report = score.Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.front().Numerator, 3);
    ExpectBarsAddUp(report);
}

// Sixteen notes of sixteen lengths struck together: a bad file's chord
// still adds up, bar by bar.
TEST(BarsAddUp, ChordOfSixteenLengths)
{
    std::vector<TNote> notes;
    for (uint32_t i = 0; i < 16; ++i)
        notes.push_back({0, uint8_t(48 + 2 * i), (i + 1) * Quarter / 3 + i});
    TImportedScore score(StringPart(notes));
    ExpectBarsAddUp(score.Report());
}

} // namespace bars_add_up_test
