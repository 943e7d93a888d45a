/*
 * Walks the bars from the first visible one, asks the meter list for each bar's start and meter,
 * and turns the beat ticks into columns.
 */
#include "sequencer/BeatLines.h"

#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"

#include <algorithm>

std::vector<int32_t> BeatLineColumns(TTaktArtListe &meters, int32_t firstBar, int32_t width,
                                     const std::function<int32_t(int32_t)> &columnOf)
{
    const TTickerResolution &r = TickerResolution();
    std::vector<int32_t> columns;
    // Below any valid start, so a first bar at tick 0 passes the advance test.
    int32_t lastStart = -1;
    for (int32_t bar = std::max(firstBar, int32_t(1));; ++bar) {
        uint16_t meter = 0;
        int32_t start = 0;
        meters.GetBarMeterAndTick(bar, meter, start);
        // A damaged meter list whose bars do not advance ends the lines.
        if (start <= lastStart || columnOf(start) > width)
            break;
        lastStart = start;
        const int32_t numerator = MeterNumerator(meter);
        const int32_t denominator = MeterDenominator(meter);
        const int32_t beat = denominator == 8 ? r.Eighth : r.Quarter;
        // A 3/2 bar gives six quarter steps, a 6/8 bar six eighth steps. The last bar is finished
        // even where its beats pass the width.
        const int32_t count = denominator == 2 ? 2 * numerator : numerator;
        // A numerator of 0 still gives the bar line.
        for (int32_t i = 0; i < std::max(count, int32_t(1)); ++i)
            columns.push_back(columnOf(start + i * beat));
    }
    return columns;
}
