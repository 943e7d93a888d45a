// Any bytes given to the band style reader either read or raise an error of
// the program's hierarchy.  A style that reads (the oldest form with three
// pattern lists, the form without tempo and the current one) is written in
// the program's format, reads back, and writing it again keeps the bytes.
#include "base/QorErrors.h"
#include "styles/BandStyleFile.h"
#include "styles/TStyleObject.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<TStyleObject> style;
    try {
        style = ReadBandStyleBytes(TBytes(data, data + size));
    } catch (const EQorError &) {
        return 0;
    }
    if (!style)
        return 0;
    // A format-2 file keeps the tempo's low two bytes without sign; a wider
    // tempo from a later format is cut on the first save and then stable.
    style->Tempo = int32_t(uint16_t(style->Tempo));
    try {
        const TBytes first = WriteBandStyleBytes(*style);
        const auto back = ReadBandStyleBytes(first);
        if (!back || WriteBandStyleBytes(*back) != first)
            std::abort();
    } catch (const ERangeError &) {
        // A value a format-2 file cannot hold (a transposition beyond 16
        // bits, more patterns than a list counts) is never saved.
    }
    return 0;
}
