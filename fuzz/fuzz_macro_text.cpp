// Any macro text reads without an error; the text written from what was read
// reads back to the same macro, and a copy writes the same text.
#include "song/TMacroObject.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto first = TMacroObject::CreateFromText(input);
    const std::string text = first->ToText();
    const auto second = TMacroObject::CreateFromText(text);
    if (second->ToText() != text || !TMacroObject::CreateCopy(*second)->SameAs(*second))
        std::abort();
    const auto third = TMacroObject::CreateFromText(second->ToText());
    if (!third->SameAs(*second))
        std::abort();
    return 0;
}
