// Free-drawing lists from any bytes.  The first byte chooses the form: bit 0
// the text form, else the binary form.  Whatever reads is written, and from
// then on reading and writing keep the bytes.
#include "scorelayout/TFreeDrawList.h"
#include "FuzzTextLines.h"

#include "base/QorErrors.h"

#include <cstdlib>

namespace {

TBytes Write(TFreeDrawList &list)
{
    TWriter w;
    list.WriteToStream(w);
    return w.TakeData();
}

void Settle(TFreeDrawList &list)
{
    TBytes first;
    try {
        first = Write(list);
    } catch (const ERangeError &) {
        return;
    }
    TReader r(first);
    auto back = TFreeDrawList::CreateFromReader(r);
    if (!r.AtEnd() || Write(*back) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    try {
        if (data[0] & 1) {
            TTextLines lines = FuzzTextLines(data + 1, size - 1);
            TFreeDrawList list;
            std::size_t index = 0;
            list.ReadText(lines, index, "</FreeDrawList>");
            Settle(list);
            return 0;
        }
        TReader r(TBytes(data + 1, data + size));
        Settle(*TFreeDrawList::CreateFromReader(r));
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    } catch (const ERangeError &) {
    }
    return 0;
}
