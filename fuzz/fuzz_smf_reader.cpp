// Standard MIDI Files from any bytes, as they are and inside a RIFF "RMID"
// wrapper: each reads into a song or raises a read error, nothing else.
#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"

#include <cstdlib>

namespace {

void Read(const uint8_t *data, size_t size)
{
    TTapeSong song("fuzz");
    TSMFReader reader(song, TSMFReadOptions{});
    try {
        reader.ReadFromBytes(data, size, "fuzz.mid");
    } catch (const EQorError &) {
        return;
    }
    for (int n = 2; n <= SMFLastTargetTrack; ++n)
        if (song.Track(n)->PartList->Count() > 2)
            std::abort();
}

TBytes InRiff(const uint8_t *data, size_t size)
{
    TBytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    b.insert(b.end(), data, data + size);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Read(data, size);
    const TBytes wrapped = InRiff(data, size);
    Read(wrapped.data(), wrapped.size());
    return 0;
}
