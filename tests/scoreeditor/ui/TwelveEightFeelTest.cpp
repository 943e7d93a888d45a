// A slow-rock right hand (a 12/8 feel in 4/4: beats of eighth triplets,
// long-short pairs and triplets beginning with a rest) is written the same
// way whatever division its file counts in, and when its notes stand a tick
// or two beside their places.  A division that is no multiple of 3 writes
// each triplet place rounded to a tick beside it; read as it stands, a beat
// became a sixteenth figure beside a triplet beside plain eighths.
// Straight rhythm keeps its own notes.
#include "ImportedScoreRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace twelve_eight_feel_test {

namespace {

using namespace imported_score_test;

constexpr uint32_t E3 = Quarter / 3;
constexpr uint8_t G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74;

struct TNote {
    uint32_t Start; // ticks at 480 per quarter
    uint8_t Key;
    uint32_t Length;
};

// Three bars of the notes in a file of the division, every tick rounded as
// a writer at that division rounds it, each start but the bar's first moved
// by the next of the shifts (in ticks of the division).
TBytes ThreeBars(const std::vector<TNote> &bar, uint16_t division, const std::vector<int> &shifts = {0})
{
    const auto at = [division](uint32_t tick) { return uint32_t(std::lround(tick * double(division) / Ppq)); };
    TChunk part;
    part.Name("Piano").Program(0, 0);
    std::size_t shift = 0;
    for (uint32_t b = 0; b < 3; ++b)
        for (const TNote &n : bar) {
            const int moved = n.Start ? shifts[shift++ % shifts.size()] : 0;
            const uint32_t start = uint32_t(int(at(b * Bar + n.Start)) + moved);
            part.Note(0, start, n.Key, at(b * Bar + n.Start + n.Length) - start);
        }
    return SmfFormat1({Conductor(), part}, division);
}

struct TWritten {
    std::vector<std::string> Notes; // as the report gives them, at 480 per quarter
    int Tuplets = 0;
};

// What the page writes of the second bar; every bar adds up.
TWritten SecondBar(const TBytes &file)
{
    TImportedScore score(file);
    const long quarter = TickerResolution().Quarter;
    TWritten written;
    for (const TLayoutReportBar &r : score.Report()) {
        SCOPED_TRACE(TLayoutReport::FormatLine(r));
        EXPECT_EQ(r.Voices, std::vector<int64_t>{r.Length});
        if (r.Bar != 2)
            continue;
        for (const std::string &n : r.Notes) {
            const std::size_t colon = n.find(':');
            written.Notes.push_back(std::to_string(std::stol(n.substr(0, colon)) * long(Quarter) / quarter) + n.substr(colon));
        }
        written.Tuplets = r.Tuplets;
    }
    return written;
}

} // namespace

TEST(TwelveEightFeel, WrittenAlikeInEveryDivision)
{
    struct TCase {
        const char *Name;
        std::vector<TNote> Bar;
        int Tuplets; // of the bar
    };
    const std::vector<TCase> cases = {
        {"long-short, a triplet, long-short, a quarter",
         {{0, G4, 2 * E3}, {2 * E3, A4, E3}, {Quarter, B4, E3}, {Quarter + E3, C5, E3}, {Quarter + 2 * E3, D5, E3},
          {2 * Quarter, C5, 2 * E3}, {2 * Quarter + 2 * E3, B4, E3}, {3 * Quarter, A4, Quarter}},
         3},
        {"short triplets and a beat beginning with a rest",
         {{0, G4, 100}, {E3, A4, 100}, {2 * E3, B4, 100}, {Quarter + E3, C5, 100}, {Quarter + 2 * E3, B4, 100},
          {2 * Quarter, A4, 2 * E3}, {2 * Quarter + 2 * E3, G4, E3}, {3 * Quarter, A4, Quarter}},
         3},
        {"straight: a dotted eighth and a sixteenth, eighths, sixteenths",
         {{0, G4, 360}, {360, A4, 120}, {Quarter, B4, 240}, {Quarter + 240, C5, 240}, {2 * Quarter, D5, 120},
          {2 * Quarter + 120, C5, 120}, {2 * Quarter + 240, B4, 120}, {2 * Quarter + 360, A4, 120},
          {3 * Quarter, G4, Quarter}},
         0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TWritten plain = SecondBar(ThreeBars(c.Bar, Ppq));
        EXPECT_EQ(plain.Tuplets, c.Tuplets);
        for (const uint16_t division : {uint16_t(1024), uint16_t(1000), uint16_t(100)}) {
            SCOPED_TRACE(division);
            const TWritten written = SecondBar(ThreeBars(c.Bar, division));
            EXPECT_EQ(written.Notes, plain.Notes);
            EXPECT_EQ(written.Tuplets, plain.Tuplets);
        }
        for (const uint16_t division : {uint16_t(480), uint16_t(96)}) {
            SCOPED_TRACE("a tick or two beside the places at " + std::to_string(division));
            const std::vector<int> shifts = division == 96 ? std::vector<int>{1, -1, 0}
                                                           : std::vector<int>{2, -3, 1, -1, 3, -2};
            const TWritten written = SecondBar(ThreeBars(c.Bar, division, shifts));
            EXPECT_EQ(written.Notes, plain.Notes);
            EXPECT_EQ(written.Tuplets, plain.Tuplets);
        }
    }
}

} // namespace twelve_eight_feel_test
