// Files no musician would write, read and laid out on pages: one pitch in
// three octaves at once, twelve drums struck at one tick, a part from C1 to
// C7, two piano hands crossed for a hundred bars, twenty staves reaching two
// ledger lines out on both sides.  Every bar adds up, no head is drawn twice
// at one place, and nothing is drawn off the page.
#include "ImportedScoreRig.h"
#include "StaffInk.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bad_input_scores_test {

namespace {

using namespace imported_score_test;

// Eight bars of a part: the keys each tick of the step strikes, chosen by
// the step's number.
TChunk Part(const char *name, uint8_t program, uint8_t channel, uint32_t bars, uint32_t step,
            const std::function<std::vector<uint8_t>(uint32_t)> &keys)
{
    TChunk part;
    part.Name(name).Program(channel, program);
    for (uint32_t n = 0; n * step < bars * Bar; ++n)
        for (const uint8_t key : keys(n))
            part.Note(channel, n * step, key, step);
    return part;
}

// A head's tick and place as the report names it, without its head type:
// two heads with one name are drawn on one another.
std::string Place(const std::string &head)
{
    return head.substr(0, head.find('/'));
}

} // namespace

TEST(BadInputScores, LaidOutWholeAndOnThePage)
{
    const auto ledgers = [](uint32_t n) { return std::vector<uint8_t>{uint8_t(n % 2 ? 57 : 84)}; };
    std::vector<TChunk> twenty = {Conductor()};
    for (int s = 0; s < 20; ++s)
        twenty.push_back(Part("Part", uint8_t(5 * s), uint8_t(s % 9), 8, Quarter, ledgers));
    const uint8_t wide[] = {24, 96, 36, 84, 48, 72, 30, 90};
    struct TCase {
        const char *Name;
        TBytes File;
    } cases[] = {
        {"one pitch in three octaves at once",
         Format1({Conductor(), Part("Piano", 0, 0, 8, Quarter, [](uint32_t) { return std::vector<uint8_t>{48, 60, 72}; }),
                  Part("Strings", 48, 1, 8, Quarter, [](uint32_t) { return std::vector<uint8_t>{55, 67, 79}; })})},
        {"twelve drums at one tick, six at the off-beats",
         Format1({Conductor(), Part("Drums", 0, DrumChannel, 8, Eighth, [](uint32_t n) {
                      return n % 2 ? std::vector<uint8_t>{42, 44, 46, 49, 51, 57}
                                   : std::vector<uint8_t>{35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
                  })})},
        {"a part from C1 to C7",
         Format1({Conductor(), Part("Lead", 80, 0, 8, Eighth, [&](uint32_t n) {
                      return std::vector<uint8_t>{wide[(n + n / 8) % 8]};
                  })})},
        {"piano hands crossed for a hundred bars",
         Format1({Conductor(),
                  Part("Piano RH", 0, 0, 100, Eighth,
                       [](uint32_t n) { return std::vector<uint8_t>{uint8_t(48 + (2 * n + n / 8) % 12)}; }),
                  Part("Piano LH", 0, 1, 100, Quarter,
                       [](uint32_t n) { return std::vector<uint8_t>{uint8_t(72 + (3 * n + n / 4) % 12)}; })})},
        {"twenty staves two ledger lines out on both sides", Format1(twenty)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(c.File);
        const std::vector<TLayoutReportBar> report = score.Report();
        ASSERT_FALSE(report.empty());
        for (const TLayoutReportBar &r : report) {
            SCOPED_TRACE(TLayoutReport::FormatLine(r));
            for (const int64_t voice : r.Voices)
                EXPECT_EQ(voice, r.Length);
            std::map<std::string, int> heads;
            for (const std::string &head : r.Notes)
                EXPECT_EQ(++heads[Place(head)], 1) << head;
        }
        const int width = score.View.ScoreData()->PWith, height = score.View.ScoreData()->PHeight;
        const int pages = score.View.PageCount();
        ASSERT_GT(pages, 0);
        for (int n = 0; n < pages; ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            const std::vector<std::string> page = score.Page(n);
            const std::vector<int> ink = staff_ink::InkYs(page, 0, INT_MIN, INT_MAX);
            ASSERT_FALSE(ink.empty());
            for (const int y : ink) {
                EXPECT_GE(y, 0);
                EXPECT_LE(y, height);
            }
            for (const std::string &line : page) {
                int x = 0, y = 0;
                if (line.rfind("TextOut ", 0) == 0 && std::sscanf(line.c_str() + 8, "%d,%d", &x, &y) == 2) {
                    EXPECT_GE(x, 0) << line;
                    EXPECT_LE(x, width) << line;
                    EXPECT_GE(y, 0) << line;
                    EXPECT_LE(y, height) << line;
                }
            }
        }
    }
}

} // namespace bad_input_scores_test
