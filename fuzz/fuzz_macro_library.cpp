// Any text given to the macro library reader reads without an error; every
// macro it holds writes a macro text, and what that text reads into writes a
// text that reads back to the same text (names and captions holding the
// text form's own ";" or brackets are cut on the first reading).
#include "base/IniFileLines.h"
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
            const std::string text = TMacroObject::CreateFromText(macro->ToText())->ToText();
            if (TMacroObject::CreateFromText(text)->ToText() != text)
                std::abort();
        }
    return 0;
}
