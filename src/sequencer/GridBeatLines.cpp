/*
 * Walks the bars from the window's first one, takes each bar's meter and start tick from the
 * song's meter list, and adds a column per beat until a bar starts beyond the right edge.
 */
#include "sequencer/GridBeatLines.h"

#include "sequencer/TFirstWindow.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"

#include <algorithm>

std::vector<QRect> BeatLineRects(const TFirstWindow &window)
{
    std::vector<QRect> lines;
    const TTapeSong *song = window.GetSong();
    if (!song || !song->TaktArtList || window.GetTicksPerPixel() <= 0)
        return lines;
    TTaktArtListe &meters = *song->TaktArtList;
    const TTickerResolution &r = TickerResolution();
    for (int32_t bar = window.GetFirstBar();; ++bar) {
        uint16_t meter = 0;
        int32_t start = 0;
        meters.GetBarMeterAndTick(bar, meter, start);
        if (window.XOfTick(start) > window.width())
            break;
        const int32_t numerator = MeterNumerator(meter);
        const int32_t denominator = MeterDenominator(meter);
        const int32_t beat = denominator == 8 ? r.Eighth : r.Quarter;
        // A 2/2 bar gives four lines a quarter apart, a 6/8 bar six lines an eighth apart.
        const int32_t count = denominator == 2 ? 2 * numerator : numerator;
        // A numerator of 0 still gives the line at the bar's start.
        for (int32_t i = 0; i < std::max(count, int32_t(1)); ++i)
            lines.emplace_back(window.XOfTick(start + i * beat), 0, 1, window.height());
    }
    return lines;
}
