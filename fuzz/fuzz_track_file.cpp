// Any bytes given to the track-file reader either read or raise an error
// of the program's hierarchy.  A track that reads writes in the current
// format, and from then on reading and writing keeps the bytes: the first
// write may still change what it was given (a part writes the bar options
// of its symbol list in their converted form).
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
        const TBytes second = WriteTrackFileBytes(*ReadTrackFileBytes(first), 5);
        const TBytes third = WriteTrackFileBytes(*ReadTrackFileBytes(second), 5);
        if (second != third)
            std::abort();
    } catch (const ERangeError &) {
        // Values an old file held that the current layout cannot take.
    }
    return 0;
}
