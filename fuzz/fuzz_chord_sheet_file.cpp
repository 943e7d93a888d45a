// Any bytes given to the chord-sheet file reader either read or raise an
// error of the program's hierarchy.  A sheet that reads is written in the
// program's format and reads back equal, and writing it again keeps the
// bytes (the first write may still differ from the input: an old slot's mask,
// the unused bytes after a name).
#include "base/QorErrors.h"
#include "styles/ChordSheetFile.h"
#include "styles/TBandSong.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<TBandSong> sheet;
    try {
        sheet = ReadChordSheetFileBytes(TBytes(data, data + size));
    } catch (const EQorError &) {
        return 0;
    }
    if (!sheet)
        return 0;
    try {
        const TBytes first = WriteChordSheetFileBytes(*sheet);
        const auto back = ReadChordSheetFileBytes(first);
        if (!back || !(*back == *sheet) || WriteChordSheetFileBytes(*back) != first)
            std::abort();
    } catch (const ERangeError &) {
        // A sheet with more bars than a file can list is never saved.
    }
    return 0;
}
