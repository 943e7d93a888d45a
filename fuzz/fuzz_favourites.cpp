// Favourites and style-folder files from any text: every text reads, and
// what reads is written and read back equal, in both kinds.
#include "base/IniFileLines.h"
#include "base/StyleLinkFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::string> lines = SplitIniLines(TBytes(data, data + size));
    for (TLinkFileKind kind : {TLinkFileKind::Favourites, TLinkFileKind::Styles}) {
        const auto list = ReadStyleLinkLines(lines, kind, "/docs/");
        const TBytes written = JoinIniLines(StyleLinkLines(*list));
        const auto back = ReadStyleLinkLines(SplitIniLines(written), kind, "/docs/");
        if (!back->SameAs(*list))
            std::abort();
        const auto copy = TStyleLinkList::CreateCopy(*back);
        if (!copy->SameAs(*list) || JoinIniLines(StyleLinkLines(*copy)) != written)
            std::abort();
    }
    return 0;
}
