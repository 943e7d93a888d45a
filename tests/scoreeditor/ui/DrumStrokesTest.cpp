// A drum note is a stroke: drawn at its own value, cut at the next note of
// its staff, never tied within a bar or over a bar line, whatever lengths
// the file gives its notes.
#include "ImportedScoreRig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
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

namespace {

// A drawn head of the layout report: its tick and place with its column,
// and its head.
struct TDrawnHead {
    std::string At; // "<tick>:<place>[@<column>]"
    std::string Head;
};

std::vector<TDrawnHead> DrawnHeads(const TLayoutReportBar &bar)
{
    std::vector<TDrawnHead> heads;
    for (const std::string &note : bar.Notes) {
        const std::size_t slash = note.find('/');
        heads.push_back({note.substr(0, slash), slash == std::string::npos ? "" : note.substr(slash + 1)});
    }
    return heads;
}

// Every hit of the instruments at each sixteenth of a bar.
std::vector<THit> Together(std::initializer_list<uint8_t> keys, uint32_t step = Sixteenth, uint32_t offset = 0)
{
    std::vector<THit> hits;
    for (uint32_t t = 0; t < Bar; t += step)
        for (const uint8_t key : keys)
            hits.push_back({t + offset, key, step / 2});
    return hits;
}

} // namespace

// Two instruments that meet on a place at one tick stand side by side as a
// second's heads do, however many meet there; an instrument struck twice at
// one tick, or two that the map draws alike on one place, is drawn once.  No
// head is drawn on another.
TEST(DrumStrokes, HeadsOfOnePlaceStandSideBySide)
{
    constexpr uint8_t OpenHat = 46, LowMidTom = 47, HighMidTom = 48, CrashOne = 49, HighTom = 50, RideOne = 51,
                      RideBell = 53, Cowbell = 56, HighBongo = 60;
    struct {
        const char *Name;
        std::vector<THit> Hits;
        std::size_t HeadsAtEachHit;
        std::size_t PlacesAtEachHit;
    } cases[] = {
        {"a closed and an open hi-hat at every sixteenth", Together({ClosedHat, OpenHat}), 2, 1},
        {"hi-hats and a tom a step under them", Together({ClosedHat, OpenHat, HighMidTom}, Eighth), 3, 2},
        {"a hi-hat and a tom the map draws alike", Together({ClosedHat, LowMidTom}, Eighth), 1, 1},
        {"an instrument struck twice within a tick's reach", Together({Snare}, Quarter), 1, 1},
        {"six instruments on one line, five heads",
         Together({CrashOne, HighTom, RideOne, RideBell, Cowbell, HighBongo}, Quarter), 5, 1},
    };
    // The snare's second strike, a few ticks after each of the first.
    for (THit &hit : Together({Snare}, Quarter, 8))
        cases[3].Hits.push_back(hit);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TImportedScore score(DrumPart(c.Hits));
        ASSERT_EQ(score.Staves().Items(0)->KeyType, KeyTypeNoteMap);
        const std::vector<TLayoutReportBar> report = score.Report();
        ASSERT_FALSE(report.empty());
        const TLayoutReportBar &bar = report.front();
        SCOPED_TRACE(TLayoutReport::FormatLine(bar));
        std::map<std::string, std::set<std::string>> headsAt;
        std::map<std::string, std::size_t> headsAtTick;
        std::map<std::string, std::set<std::string>> placesAtTick;
        for (const TDrawnHead &h : DrawnHeads(bar)) {
            EXPECT_TRUE(headsAt[h.At].insert(h.Head).second) << h.At << " drawn twice";
            EXPECT_EQ(headsAt[h.At].size(), 1u) << "heads drawn on one another at " << h.At;
            const std::string tick = h.At.substr(0, h.At.find(':'));
            ++headsAtTick[tick];
            placesAtTick[tick].insert(h.At.substr(0, h.At.find('@')));
        }
        ASSERT_FALSE(headsAtTick.empty());
        for (const auto &[tick, count] : headsAtTick) {
            EXPECT_EQ(count, c.HeadsAtEachHit) << tick;
            EXPECT_EQ(placesAtTick[tick].size(), c.PlacesAtEachHit) << tick;
        }
    }
}

} // namespace drum_strokes_test
