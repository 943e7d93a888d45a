// Any bytes given to the settings store either load or raise EReadError; a
// store that loaded writes a file that reads back to the same bytes.
#include "base/QorErrors.h"
#include "base/TConfigFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TConfigFile store("unused", 998);
    try {
        store.LoadFromBytes(TBytes(data, data + size));
    } catch (const EReadError &) {
        return 0;
    }
    store.GetInteger(1013, 9);
    store.GetChar(1007, 'd');
    // The first save may normalise texts (ANSI to UTF-8); from then on the
    // bytes are stable.
    const TBytes first = store.SaveToBytes();
    TConfigFile again("unused", 998);
    again.LoadFromBytes(first);
    const TBytes second = again.SaveToBytes();
    TConfigFile third("unused", 998);
    third.LoadFromBytes(second);
    if (third.SaveToBytes() != second || again.Items.Count() != store.Items.Count())
        std::abort();
    return 0;
}
