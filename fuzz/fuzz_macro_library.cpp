// Any text given to the macro library reader reads without an error; every
// macro it holds writes a macro text that reads back to the same text.
#include "song/IniFileLines.h"
#include "song/TGraficLibrary.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TGraficLibrary library;
    library.LoadLines(SplitIniLines(TBytes(data, data + size)));
    for (std::size_t g = 0; g < library.Groups.size(); ++g)
        for (std::size_t m = 0; m < library.Groups[g]->Macros.size(); ++m) {
            const TMacroObject *macro = library.GetMacro(int(g), int(m));
            if (!macro)
                std::abort();
            const std::string text = macro->ToText();
            if (TMacroObject::CreateFromText(text)->ToText() != text)
                std::abort();
        }
    return 0;
}
