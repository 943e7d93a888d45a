// Any bytes given as the data of a "CASM" chunk read or raise a read error;
// what was read is grouped and written again, and from then on reading and
// writing keep the same tables per section.  (The first write may still
// merge sections whose tables differed only in the byte that is always
// written as 0, and merged sections may list their names in another order.)
#include "base/QorErrors.h"
#include "song/CasmData.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, TBytes>> Tables(const TCASM_CtabList &list)
{
    std::vector<std::pair<int, TBytes>> r;
    for (const auto &e : list) {
        TBytes b;
        WriteCtabChunk(*e, b);
        r.emplace_back(e->SectionIndex, b);
    }
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        auto list = TCASM_CtabList::ReadCasmData(data, size);
        const TBytes first = BuildCasmChunk(*list);
        auto back = TCASM_CtabList::ReadCasmData(first.data() + 8, first.size() - 8);
        const TBytes second = BuildCasmChunk(*back);
        auto again = TCASM_CtabList::ReadCasmData(second.data() + 8, second.size() - 8);
        if (Tables(*again) != Tables(*back) || BuildCasmChunk(*again).size() != second.size())
            std::abort();
    } catch (const EReadError &) {
    }
    return 0;
}
