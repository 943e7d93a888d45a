// The layout report: what the pages of an imported file drew, staff by
// staff and bar by bar, as the PDF benchmark prints it for any file.
#include "ImportedScoreRig.h"

#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layout_report_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Quarter = Ppq, Eighth = Ppq / 2, Bar = 4 * Ppq;
constexpr uint8_t DrumChannel = 9;

using TChunk = TSmfTrackChunk;

} // namespace

// A piano part on a grand staff, a flute part in D major and a drum part:
// each staff has its line per bar, with the key and clef it was drawn in,
// the meter, and one voice that adds up to the bar.
TEST(LayoutReport, ListsEveryStaffAndBarAsDrawn)
{
    TChunk flute, piano, drums;
    flute.Name("Flute").Program(0, 73);
    piano.Name("Piano").Program(1, 0);
    drums.Name("Drums");
    for (uint32_t bar = 0; bar < 3; ++bar)
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t t = bar * Bar + i * Quarter;
            flute.Note(0, t, uint8_t(74 + i), Quarter);
            piano.Note(1, t, uint8_t(72 + i), Quarter).Note(1, t, uint8_t(40 + i), Quarter);
            drums.Note(DrumChannel, t, 36, Eighth).Note(DrumChannel, t + Eighth, 42, Eighth);
        }
    TImportedScore score(SmfFormat1({Conductor(2), flute, piano, drums}, Ppq));
    ASSERT_EQ(score.Staves().Count(), 3);
    ASSERT_EQ(score.Staves().Items(1)->KeyType, KeyTypeGrand);

    const std::vector<TLayoutReportBar> report = score.Report();
    const int32_t barLength = 4 * TickerResolution().Quarter;
    struct TStaff {
        int Fifths;
        const char *Clef;
    };
    // The grand staff counts as two; the drum staff carries no key.
    const TStaff staves[] = {{2, "treble"}, {2, "treble"}, {2, "bass"}, {0, "percussion"}};
    // The layout's bars after the music hold whole rests.
    const int32_t bars = score.View.Engine().CountLayoutBars();
    ASSERT_GE(bars, 3);
    ASSERT_EQ(report.size(), std::size_t(bars) * 4u);
    for (const TLayoutReportBar &r : report) {
        SCOPED_TRACE(TLayoutReport::FormatLine(r));
        ASSERT_GE(r.Staff, 0);
        ASSERT_LT(r.Staff, 4);
        EXPECT_GE(r.Bar, 1);
        EXPECT_LE(r.Bar, bars);
        EXPECT_EQ(r.Fifths, staves[r.Staff].Fifths);
        EXPECT_EQ(r.Clef, staves[r.Staff].Clef);
        EXPECT_EQ(r.Numerator, 4);
        EXPECT_EQ(r.Denominator, 4);
        EXPECT_EQ(r.Length, barLength);
        EXPECT_EQ(r.Voices, std::vector<int64_t>{barLength});
        EXPECT_EQ(r.DrumTies, 0);
        // Four quarters on each staff of the music's bars, two eighths a
        // beat on the drums; none after them.
        const std::size_t heads[] = {4, 4, 4, 8};
        EXPECT_EQ(r.Notes.size(), r.Bar <= 3 ? heads[r.Staff] : 0u);
        EXPECT_EQ(r.Tuplets, 0);
    }
    // The printed form, as the benchmark writes it.
    std::string notes;
    for (const std::string &n : report.back().Notes)
        notes += (notes.empty() ? "" : ",") + n;
    EXPECT_EQ(TLayoutReport::FormatLine(report.back()),
              "bar staff=3 bar=" + std::to_string(bars) + " key=0 clef=percussion time=4/4 length=" + std::to_string(barLength) +
                  " voices=" + std::to_string(barLength) + " drum_ties=0 notes=" + notes + " tuplets=0");
}

// Every head drawn is listed with its tick in the bar and its name as
// written: sharps in a sharp key, flats in a flat key, and the octave a
// guitar's notes sound in under the treble clef with the octave below.
TEST(LayoutReport, NamesEveryDrawnHead)
{
    struct TCase {
        const char *Name;
        int8_t Sharps;
        uint8_t Program;
        uint8_t Keys[4];
        const char *Names[4];
    };
    const TCase cases[] = {
        {"flute in D", 2, 73, {74, 78, 73, 81}, {"D5", "F#5", "C#5", "A5"}},
        {"flute in F", -1, 73, {70, 65, 69, 72}, {"Bb4", "F4", "A4", "C5"}},
        {"guitar", 0, 25, {52, 55, 59, 64}, {"E3", "G3", "B3", "E4"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TChunk part;
        part.Name("Part").Program(0, c.Program);
        for (uint32_t i = 0; i < 4; ++i)
            part.Note(0, i * Quarter, c.Keys[i], Quarter);
        TImportedScore score(SmfFormat1({Conductor(c.Sharps), part}, Ppq));
        const std::vector<TLayoutReportBar> report = score.Report();
        ASSERT_FALSE(report.empty());
        const int32_t quarter = TickerResolution().Quarter;
        std::vector<std::string> expected;
        for (int i = 0; i < 4; ++i)
            expected.push_back(std::to_string(i * quarter) + ":" + c.Names[i]);
        EXPECT_EQ(report.front().Notes, expected) << TLayoutReport::FormatLine(report.front());
        EXPECT_EQ(report.front().Tuplets, 0);
    }
}

// The names of the alterations a head can be written with.
TEST(LayoutReport, PitchNames)
{
    constexpr int C4 = 28, B3 = 27, G5 = 39;
    EXPECT_EQ(TLayoutReport::PitchName(C4, 0), "C4");
    EXPECT_EQ(TLayoutReport::PitchName(C4, 1), "C#4");
    EXPECT_EQ(TLayoutReport::PitchName(B3, -1), "Bb3");
    EXPECT_EQ(TLayoutReport::PitchName(B3, -2), "Bbb3");
    EXPECT_EQ(TLayoutReport::PitchName(G5, 2), "Gx5");
    EXPECT_EQ(TLayoutReport::PitchName(0, 0), "C0");
}

} // namespace layout_report_test
