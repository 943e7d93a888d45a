// Any text given to the "Metas.ini" reader reads; the events survive the
// editing operations, and the library writes and reads again.
#include "base/AnsiText.h"
#include "devices/TMetaLibrary.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMetaLibrary lib("");
    lib.LoadFromLines(SplitTextLines(AnsiToUtf8(std::string(reinterpret_cast<const char *>(data), size))));
    auto copy = lib.CreateCopy();
    for (const auto &event : lib) {
        event->InsertInfo(1, std::make_unique<TExtendetInfo>());
        event->DeleteInfo(3);
        event->SetMetaType(5);
    }
    const TLines saved = lib.SaveToLines();
    TMetaLibrary back("");
    back.LoadFromLines(saved);
    (void)copy;
    return 0;
}
