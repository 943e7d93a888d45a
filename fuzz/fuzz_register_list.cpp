// Register lists from any bytes.  The first byte chooses the form: bit 0 the
// "<ArrangeList>" text form; else the binary form of a format 5 song body.
// Whatever reads is written, and from then on reading and writing keep the
// bytes.
#include "songfiles/TRegisterCollection.h"
#include "FuzzTextLines.h"

#include "SettleRoundTrip.h"
#include "base/QorErrors.h"
#include "base/TConfigFile.h"
#include "songfiles/SongLayoutDefaults.h"
#include "scorelayout/TPrintInfos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    try {
        if (data[0] & 1) {
            TTextLines lines = FuzzTextLines(data + 1, size - 1);
            lines.insert(lines.begin(), "<ArrangeList>");
            TConfigFile store("unused", 1);
            const TPrintInfos infos = DefaultPrintInfosStart();
            TRegisterCollection list;
            std::size_t index = 0;
            ReadArrangeListText(list, lines, index, "</ArrangeList>", {&infos, &store, nullptr});
            if (index > lines.size())
                std::abort();
            SettleRoundTrip(list);
            return 0;
        }
        TReader r(TBytes(data + 1, data + size), TFileFormat::ForWriting(5));
        SettleRoundTrip(*TRegisterCollection::CreateFromReader(r));
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    } catch (const ERangeError &) {
    }
    return 0;
}
