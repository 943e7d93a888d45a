// Help-line libraries from any text.  Whatever reads is written, and from
// then on reading and writing keep the lines.
#include "scorelayout/THelpLineLibrary.h"

#include "base/IniFileLines.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    THelpLineLibrary lib;
    lib.LoadFromLines(SplitIniLines(TBytes(data, data + size)));
    const THelpTextLines first = lib.ToLines();
    THelpLineLibrary back;
    back.LoadFromLines(first);
    if (back.ToLines() != first || back.Count() != lib.Count())
        std::abort();
    return 0;
}
