// Any bytes given to the track-file reader either read or raise an error
// of the program's hierarchy; a track that reads writes in the current
// format and reads back to the same bytes.
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "song/TTrackHeader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TBytes input(data, data + size);
    std::unique_ptr<TTrackHeader> track;
    try {
        track = ReadTrackFileBytes(input);
    } catch (const EQorError &) {
        return 0;
    }
    try {
        const TBytes first = WriteTrackFileBytes(*track, 5);
        auto back = ReadTrackFileBytes(first);
        if (WriteTrackFileBytes(*back, 5) != first)
            std::abort();
    } catch (const ERangeError &) {
        // Values an old file held that the current layout cannot take.
    }
    return 0;
}
