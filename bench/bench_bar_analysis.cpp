// The score engine's work per bar at 480 ticks per quarter: 10,000 bars of
// 4/4, 6/8 and 7/8 with four voices of mixed material (eighth triplets,
// chords, rests, notes over beats and over the bar line).  Measuring: bar
// set-up, spacing points, point widths, text items, layout, and one
// justification per line of four bars.  Analysis: every bar and voice
// through notes in, close, rests and beams.  Prints bars, voices, items and
// the times (total_cpu_ms: the processor time of both) and the pages both
// touched first (page_faults).
#include "BenchClock.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TBarNoteObject.h"
#include "song/TTickerResolution.h"

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Bars = 10000;
constexpr int Voices = 4;
constexpr int BarsPerLine = 4;

struct TNote {
    int32_t Start, End;
    uint8_t Key;
    int Value = nvQuarter; // the spacing value of its length
};

struct TBarMaterial {
    uint16_t Meter;
    bool Triplets; // beat 0 in eighth triplets
    std::vector<TNote> Voice[Voices];
};

std::vector<TBarMaterial> MakeMaterial(std::mt19937 &rng)
{
    const TTickerResolution &r = TickerResolution();
    const uint16_t meters[] = {MeterWord(4, 4), MeterWord(6, 8), MeterWord(7, 8)};
    const int32_t steps[] = {r.Eighth, r.Sixteenth, r.Quarter, r.QuarterDotted, r.Eighth};
    std::vector<TBarMaterial> bars(Bars);
    for (int b = 0; b < Bars; ++b) {
        TBarMaterial &m = bars[std::size_t(b)];
        m.Meter = meters[b % 3];
        m.Triplets = b % 5 == 0;
        const int32_t length = MeterNumerator(m.Meter) * (r.Whole / MeterDenominator(m.Meter));
        for (int v = 0; v < Voices; ++v) {
            int32_t t = 0;
            if (m.Triplets && v == 0)
                for (int k = 0; k < 3; ++k, t += r.EighthTriplet)
                    m.Voice[v].push_back({t, t + r.EighthTriplet, uint8_t(30 + k)});
            while (t < length) {
                const int32_t len = steps[rng() % 5];
                if (rng() % 6 == 0) { // a rest
                    t += len;
                    continue;
                }
                // Now and then a note over the bar line.
                const int32_t end = t + len + (rng() % 9 == 0 ? r.Eighth : 0);
                const uint8_t key = uint8_t(20 + rng() % 20);
                m.Voice[v].push_back({t, end, key});
                if (rng() % 4 == 0) // a chord
                    m.Voice[v].push_back({t, end, uint8_t(key + 2)});
                t += len;
            }
        }
    }
    // The engine knows each item's value before it measures; so does the
    // material, and the measuring below only hands it on.
    for (TBarMaterial &m : bars)
        for (auto &voice : m.Voice)
            for (TNote &n : voice) {
                const int v = TBarNoteObject::DurationIndex(n.End - n.Start - 1);
                n.Value = v == nvNoStandardValue ? int(nvQuarter) : v;
            }
    return bars;
}

} // namespace

int main()
{
    TickerResolution().SetResolution(480);
    UpdateNoteWidthTable(smStandard, nullptr);
    std::mt19937 rng(19);
    const std::vector<TBarMaterial> bars = MakeMaterial(rng);
    const TTickerResolution &r = TickerResolution();

    // Line by line, as the engine lays out, analyses and paints a line and
    // then lets it go.
    TPrintSectionData section;
    section.SetDefaults();
    std::size_t items = 0;
    Clock::duration measure{}, analysis{};
    // Processor time beside the wall clock: on a loaded machine the wall
    // clock of so short a run mostly measures the load.
    const double cpu0 = CpuMs();
    const long faults0 = MinorFaults();
    int32_t start = 0;
    for (int first = 0; first < Bars; first += BarsPerLine) {
        const auto m0 = Clock::now();
        TBarInfoColl line(false);
        int32_t barStart = start;
        for (int b = first; b < first + BarsPerLine && b < Bars; ++b) {
            const TBarMaterial &m = bars[std::size_t(b)];
            const bool lineStart = b == first;
            TBarInfoObject *bar = line.AddBar(b - first + 1, b + 1, 0, 0, false, -9, 38, barStart, false, lineStart,
                                              m.Meter, lineStart, -1, -1);
            for (const auto &voice : m.Voice)
                for (const TNote &n : voice)
                    bar->AddSpacePoint(barStart + n.Start, n.Value, false, 0, 0, 0, 0, n.End - n.Start - 1);
            bar->ComputePointWidths(0);
            bar->ReserveSpaceAtTick(barStart, 40, TextKindCentred);
            bar->ReserveSpaceAtTick(barStart + r.Quarter, 60, TextKindCentred);
            bar->FitTextItems();
            barStart += bar->Length;
        }
        line.LayoutAll(0);
        line.JustifyLine(2400, 0, 1.0, 100, 0);
        const auto m1 = Clock::now();
        for (int b = first; b < first + BarsPerLine && b < Bars; ++b) {
            const TBarMaterial &m = bars[std::size_t(b)];
            TBarInfoObject *info = line.Items(b - first);
            for (int v = 0; v < Voices; ++v) {
                TBarStructObject bs;
                if (m.Triplets)
                    bs.Beat(0) = brEighthTriplets;
                TBarNoteObject notes(nullptr, b + 1, info->StartTick + info->Length, 0, info->StartTick);
                notes.SetContext(0, false, m.Meter, 2, r.Sixteenth, info, &bs);
                notes.SetPositionTick(info->StartTick);
                for (const TNote &n : m.Voice[v]) {
                    notes.AddNote(n.Key, info->StartTick + n.Start, false, section, 0, 0, 0, nullptr);
                    notes.CloseNotesAt(info->StartTick + n.End, false, false, section, 0, n.Key, false, true);
                }
                notes.CloseAll(0, section, false);
                notes.FillRestsTo(0, notes.BarEnd, section);
                notes.BuildBeams(0, 9, section, 0, false, 0);
                items += std::size_t(notes.Count());
            }
        }
        const auto m2 = Clock::now();
        measure += m1 - m0;
        analysis += m2 - m1;
        start = barStart;
    }

    const double cpu = CpuMs() - cpu0;
    const long faults = MinorFaults() - faults0;
    std::printf("bars: %d\nvoices: %d\nitems: %zu\nmeasure_ms: %.2f\nanalysis_ms: %.2f\ntotal_ms: %.2f\ntotal_cpu_ms: "
                "%.2f\npage_faults: %ld\n",
                Bars, Voices, items, Ms(measure), Ms(analysis), Ms(measure + analysis), cpu, faults);
    return 0;
}
