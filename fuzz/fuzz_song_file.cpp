// Any bytes given to the song loader either load, are refused as no song,
// or raise an error of the program's hierarchy.  A song that loads saves,
// and the bytes settle: the first save may still change what an older file
// held (merged meter fields, the current record layouts), and a song read
// without a sequencer layout (the text form) gets one at its first binary
// load, whose staff settings reach the tracks at the next save.  From the
// third save on, save, load and save keep the bytes.
#include "base/QorErrors.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

#include <cstdlib>

namespace {

std::unique_ptr<TTapeSong> Load(const TBytes &bytes)
{
    std::unique_ptr<TTapeSong> song;
    if (!LoadSongBytes(bytes, "fuzz.tsn", song, false))
        return nullptr;
    return song;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<TTapeSong> song;
    try {
        song = Load(TBytes(data, data + size));
    } catch (const EQorError &) {
        return 0;
    }
    if (!song)
        return 0;
    try {
        const TBytes first = SongFileBytes(*song);
        const TBytes second = SongFileBytes(*Load(first));
        const TBytes third = SongFileBytes(*Load(second));
        const TBytes fourth = SongFileBytes(*Load(third));
        if (third != fourth)
            std::abort();
    } catch (const ERangeError &) {
        // Values an old file held that the current layout cannot take.
    }
    return 0;
}
