// Any bytes given to the meter map readers either read or raise an error of
// the program's own kinds; a map read from records writes, reads back and
// writes the same bytes, and every query on it answers.
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TTaktArtListe.h"

#include <cstdlib>

namespace {

// The first input byte selects text or records and the format version, and the rest becomes a
// meter map. A map from records is written, read back and written again before Query runs, because
// Query also sets a meter and renumbers the fields. Query calls the conversions between ticks and
// bars first and those changes last, so the conversions see the map as it was passed in.
void Query(TTaktArtListe &map, int32_t tick, int32_t bar)
{
    int32_t b = 0, beat = 0, rest = 0, start = 0;
    uint16_t meter = 0;
    // Each query has its own catch, so a range error in one does not skip those after it; other
    // errors leave Query.
    const auto guarded = [](auto &&f) {
        try {
            f();
        } catch (const ERangeError &) {
        }
    };
    guarded([&] { map.BarToTick(bar); });
    guarded([&] { map.TickToBarStart(tick, b, start); });
    guarded([&] { map.RoundTickToGrid(tick, false, b); });
    guarded([&] { map.RoundTickToGrid(tick, true, b); });
    guarded([&] { map.TickToBarBeatText(tick); });
    guarded([&] { map.BarBeatToTick(bar, 3, 5); });
    guarded([&] { map.GetBarLengthTicks(bar); });
    guarded([&] {
        map.GetBarMeterAndTick(bar, meter, start);
        for (int i = 0; i < 8; ++i)
            map.NextBar(b, meter, start);
    });
    guarded([&] { map.SetMeterAt(tick, uint16_t(bar)); });
    guarded([&] { map.RenumberFields(); });
    (void)beat;
    (void)rest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const TBytes input(data + 1, data + size);
    // Bit 0 picks version 2 or 5 for records only; when bit 1 selects the text form, the version
    // is not used.
    const int16_t version = (data[0] & 1) ? 2 : 5;
    try {
        if (data[0] & 2) {
            const std::vector<std::string> lines = SplitIniLines(input);
            TTaktArtListe map(TTaktArtListe::TEmpty{});
            int index = 0;
            map.ReadText(lines, index, "</TaktArtList>");
            Query(map, 1000, 7);
            return 0;
        }
        TFileFormat format;
        format.Version = version;
        TReader reader(input, format);
        auto first = TTaktArtListe::CreateFromReader(reader);
        TWriter w1(version);
        first->WriteToStream(w1);
        TReader back(w1.Data(), w1.Format());
        auto second = TTaktArtListe::CreateFromReader(back);
        TWriter w2(version);
        second->WriteToStream(w2);
        if (w1.Data() != w2.Data() || !back.AtEnd())
            std::abort();
        // The tick is built low byte first from three of the last four bytes, leaving out the very
        // last, so it lies between 0 and 16777215. Bytes 0, 3, 0 in those places give 768.
        const int32_t tick = input.size() >= 4 ? int32_t(input[input.size() - 4] | input[input.size() - 3] << 8
                                                         | input[input.size() - 2] << 16)
                                               : 0;
        // Tick 768 gives bar 768 / 384 + 1 = 3; the largest tick gives 43691, which still fits the
        // uint16_t cast in Query.
        Query(*second, tick, tick / 384 + 1);
        // This pass works on the map the first one changed, now with a tick of zero or below.
        Query(*second, -tick, 2000);
    } catch (const EQorError &) {
    }
    return 0;
}
