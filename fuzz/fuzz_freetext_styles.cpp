// Free-text style libraries from any text: what reads is written, and from
// then on reading and writing keep the lines.
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TFreeTextStyles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<TFreeTextStyleList> styles;
    try {
        styles = ReadFreeTextStyles(SplitIniLines(TBytes(data, data + size)));
    } catch (const EConvertError &) {
        return 0;
    }
    const std::vector<std::string> first = FreeTextStylesToLines(*styles);
    const auto back = ReadFreeTextStyles(first);
    if (FreeTextStylesToLines(*back) != first || back->Count() != styles->Count())
        std::abort();
    for (int i = 0; i < back->Count(); ++i) {
        TFreeTextObject *s = back->Items(i);
        s->BuildStyleCode();
        s->ParseStyleCode();
    }
    return 0;
}
