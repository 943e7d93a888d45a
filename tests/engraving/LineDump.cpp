/*
 * Turns the bars of a laid-out line into text, so that layouts can be compared as strings. Layout
 * values come from the line's own bar list; the song bar is looked up under the same index in the
 * voices the engine returns.
 */
#include "LineDump.h"

#include "engraving/TScoreBase.h"

#include <sstream>

std::string DumpLine(const TScoreBase &engine, const TPageLineObject &line)
{
    std::ostringstream out;
    const TLineVoices *voices = engine.LineVoices(line);
    if (!line.BarInfos)
        return "no bars\n";
    for (int i = 0; i < line.BarInfos->Count(); ++i) {
        const TBarInfoObject &b = *line.BarInfos->Items(i);
        // -1 marks a bar that has no entry there, or a line without voices.
        const int32_t songBar = voices && i < int(voices->Bars.size()) ? voices->Bars[std::size_t(i)].SongBar : -1;
        out << "bar " << b.BarNumber << " song " << songBar << " tick " << b.StartTick << " x " << b.XStart
            << " w " << b.TotalWidth << " head " << b.SavedLeftOffset << " end " << b.SavedRightOffset << " court "
            << (b.HasEndSign ? 1 : 0) << "/" << b.EndSignWidth << " flags " << (b.ShowClef ? 'C' : '-')
            << (b.ShowKey ? 'K' : '-') << (b.ShowMeter ? 'M' : '-') << "\n";
    }
    return out.str();
}
