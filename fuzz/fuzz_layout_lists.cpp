// The lists a score layout stores beside its print section: bar fields,
// pages and line infos, from any bytes.  The first byte chooses the list
// (bits 0-1), the text form (bit 2), and for binary forms the class-version
// bytes of line infos (bit 3) and pages (bit 4) and 2-byte integers (bit 5).
// Whatever reads is written, and from then on reading and writing keep the
// bytes.
#include "scorelayout/TFieldCollection.h"
#include "FuzzTextLines.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <cstdlib>

namespace {

template <typename TList>
TBytes Write(TList &list)
{
    TWriter w;
    list.WriteToStream(w);
    return w.TakeData();
}

template <typename TList>
void Settle(TList &list)
{
    TWriter first;
    try {
        list.WriteToStream(first);
    } catch (const ERangeError &) {
        return;
    }
    TReader r(first.Data(), first.Format());
    auto back = TList::CreateFromReader(r);
    if (!r.AtEnd() || Write(*back) != first.Data())
        std::abort();
}

template <typename TList>
void Run(bool text, const TTextLines &lines, TReader &reader, std::string_view endTag)
{
    if (text) {
        TList list;
        std::size_t index = 0;
        list.ReadText(lines, index, endTag);
        Settle(list);
    } else {
        Settle(*TList::CreateFromReader(reader));
    }
}

// The format the input bytes are read in: format 5 with 2- or 4-byte
// integers and those line-info and page class versions.
TFileFormat InputFormat(uint8_t how)
{
    TFileFormat f;
    f.Widths = (how & 32) ? TFieldWidths{2, 6} : TFieldWidths{4, 8};
    f.ClassVersions[csLineInfo] = (how >> 3) & 1;
    f.ClassVersions[csPage] = (how >> 4) & 1;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t how = data[0];
    TTextLines lines = FuzzTextLines(data + 1, size - 1);
    TReader reader(TBytes(data + 1, data + size), InputFormat(how));
    const bool text = how & 4;
    try {
        switch (how & 3) {
        case 0:
            Run<TFieldCollection>(text, lines, reader, "</FieldList>");
            break;
        case 1:
            Run<TPageList>(text, lines, reader, "</PageList>");
            break;
        default:
            Run<TLineInfoList>(text, lines, reader, "</LineInfoList>");
            break;
        }
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    } catch (const ERangeError &) {
    }
    return 0;
}
