// The MIDI probe looks at the head of any file without reading outside it.
#include "base/FileKinds.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TMidiProbe p = ProbeMidiBytes(data, size);
    if (!p.Found && (p.Format != 0 || p.TrackCount != 0 || p.FileSize != 0))
        std::abort();
    return 0;
}
