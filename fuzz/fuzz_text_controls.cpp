// Any page text parses without failing; a parsed list holds only known codes,
// texts only in text objects, sub-codes only under placements, and its walk
// visits every object once and then starts again.
#include "scoreeditor/TStringCtrlList.h"

#include <cstdlib>
#include <string_view>

namespace {

int CountObjects(const TStringCtrlList &list)
{
    int n = 0;
    for (const auto &item : list) {
        if (item->Code < scLeftTop || item->Code > scText)
            std::abort();
        if (!IsPlacementCode(item->Code) && !item->SubCodes.Empty())
            std::abort();
        if (item->Code != scText && !item->Text.empty())
            std::abort();
        n += 1 + item->SubCodes.Count();
        for (const auto &sub : item->SubCodes)
            if (IsPlacementCode(sub->Code) || sub->Code > scText || !sub->SubCodes.Empty())
                std::abort();
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::unique_ptr<TStringCtrlList> list;
    const bool parsed = ParseControlText(text, list);
    if (parsed != bool(list) || (parsed && list->Empty()))
        std::abort();
    if (!parsed)
        return 0;
    const int objects = CountObjects(*list);
    for (int round = 0; round < 2; ++round) {
        int walked = 0;
        TStringCTRLObject *object = nullptr;
        while (list->Next(object))
            if (!object || ++walked > objects)
                std::abort();
        if (walked != objects || object)
            std::abort();
    }
    return 0;
}
