// A drum note is a stroke: drawn at its own value, cut at the next note of
// its staff, never tied within a bar or over a bar line, whatever lengths
// the file gives its notes.
#include "ImportedScoreRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drum_strokes_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Quarter = Ppq, Eighth = Ppq / 2, Sixteenth = Ppq / 4, Bar = 4 * Ppq;
constexpr uint8_t DrumChannel = 9;
constexpr uint8_t BassDrum = 36, Snare = 38, ClosedHat = 42, Crash = 49;

using TChunk = TSmfTrackChunk;

struct THit {
    uint32_t Start;
    uint8_t Key;
    uint32_t Length;
};

struct TCase {
    const char *Name;
    std::vector<THit> Hits;
};

TBytes DrumPart(const std::vector<THit> &hits)
{
    TChunk drums;
    drums.Name("Drums");
    for (const THit &h : hits)
        drums.Note(DrumChannel, h.Start, h.Key, h.Length);
    return SmfFormat1({Conductor(), drums}, Ppq);
}

// Sixteen bass-drum hits an eighth apart, each sounding on past the next.
std::vector<THit> SixteenLongHits()
{
    std::vector<THit> hits;
    for (uint32_t i = 0; i < 16; ++i)
        hits.push_back({i * Eighth, BassDrum, Eighth + Sixteenth});
    return hits;
}

} // namespace

TEST(DrumStrokes, NeverTiedAndEveryBarAddsUp)
{
    const std::vector<TCase> cases = {
        {"hits longer than their distance", SixteenLongHits()},
        {"a crash held over the bar line",
         {{0, Crash, Bar + Quarter}, {0, BassDrum, Eighth}, {Quarter, Snare, Eighth}, {3 * Quarter + Eighth, ClosedHat, Quarter},
          {Bar + Quarter, Snare, Quarter}}},
        {"off the beat and over beats",
         {{Eighth, BassDrum, 3 * Quarter}, {2 * Quarter + Sixteenth, Snare, Quarter}, {Bar - Sixteenth, ClosedHat, Quarter}}},
        {"a note of one tick", {{Quarter, Snare, 1}, {2 * Quarter, BassDrum, 1}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(DrumPart(c.Hits));
        ASSERT_EQ(score.Staves().Count(), 1);
        ASSERT_EQ(score.Staves().Items(0)->KeyType, KeyTypeNoteMap);
        const std::vector<TLayoutReportBar> report = score.Report();
        ASSERT_FALSE(report.empty());
        for (const TLayoutReportBar &r : report) {
            SCOPED_TRACE(TLayoutReport::FormatLine(r));
            EXPECT_EQ(r.Clef, "percussion");
            EXPECT_EQ(r.DrumTies, 0);
            for (const int64_t v : r.Voices)
                EXPECT_EQ(v, r.Length);
        }
    }
}

} // namespace drum_strokes_test
