// Any bytes read as the text form of a song fill a song or raise an error
// of the program's hierarchy; what was read saves as a song file.
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/TextSong.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TTapeSong song("fuzz.tsn");
    try {
        ReadTextSongLines(song, SplitIniLines(TBytes(data, data + size)), ProgramLayoutDefaults());
        SongFileBytes(song);
    } catch (const EQorError &) {
    }
    return 0;
}
