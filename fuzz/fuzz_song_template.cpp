// Song templates from any bytes: a store that loads gives a template whose
// values are all in range, and what it writes reads back to the same bytes.
#include "base/QorErrors.h"
#include "base/TConfigFile.h"
#include "songfiles/TLayout.h"

#include <cstdlib>

namespace {

TBytes Written(const TLayout &layout)
{
    TConfigFile out("unused.lot", TemplateFileVersion);
    layout.WriteToStore(out);
    return out.SaveToBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TLayoutDefaults defaults{};
    TConfigFile store("unused.lot", TemplateFileVersion);
    try {
        store.LoadFromBytes(TBytes(data, data + size));
    } catch (const EReadError &) {
        return 0;
    }
    TLayout first;
    first.ReadFromStore(store, defaults);
    if (first.Tracks.size() > std::size_t(TemplateMaxTracks) || first.Tempo < 1 || first.Scale <= 0)
        std::abort();
    for (const auto &t : first.Tracks)
        if (t->Channel > 15)
            std::abort();
    const TBytes bytes = Written(first);
    TConfigFile again("unused.lot", TemplateFileVersion);
    again.LoadFromBytes(bytes);
    TLayout second;
    second.ReadFromStore(again, defaults);
    if (Written(second) != bytes)
        std::abort();
    return 0;
}
