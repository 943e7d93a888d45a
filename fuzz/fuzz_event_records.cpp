// Any bytes given to the event record readers (MIDI messages with their
// attributes, tick lists, text, meta, score-symbol and system-exclusive
// events) either read or raise a
// read error; what was read writes, reads back and writes the same bytes.
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "song/TAttributeList.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TSysexMsg.h"

#include <cstdlib>

namespace {

// The first two bytes of an input choose a reader and set five class-version slots; the remaining
// bytes go to RoundTrip with a reading and a writing lambda for the chosen class. RoundTrip reads
// them in the chosen format, writes the object, reads that output in the writer's own format and
// writes once more. Only the two written forms are compared, so the input itself may differ from
// its first writing. A mismatch aborts, which the fuzzer reports as a crash, while read and range
// errors end the input normally.
template <typename Read, typename Write>
void RoundTrip(const TBytes &input, const TFileFormat &format, Read read, Write write)
{
    TReader reader(input, format);
    auto first = read(reader);
    TWriter w1;
    write(*first, w1);
    // Written in the program's own layouts.
    TReader back(w1.Data(), w1.Format());
    auto second = read(back);
    TWriter w2;
    write(*second, w2);
    // Equal bytes alone would miss a reader that stops early, so the second reading must also have
    // used up everything in w1.
    if (w1.Data() != w2.Data() || !back.AtEnd())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the reader, the second the class-version slots.
    const uint8_t which = data[0] % 8;
    const uint8_t slots = data[1];
    // The size check above makes data + 2 valid; an input of exactly two bytes gives the reader an
    // empty buffer.
    const TBytes input(data + 2, data + size);
    TFileFormat format;
    TClassVersions &cv = format.ClassVersions;
    // cv refers into format, so the whole table is copied first and five slots are replaced after
    // it; the other order would lose them.
    cv = ProgramClassVersions4;
    // Two bits plus one give 1 to 4, so neither message slot becomes 0: slots 0x06 sets csMidiMsg2
    // to 3 and csMidiMsg to 2.
    cv[csMidiMsg2] = uint8_t(slots & 3) + 1;
    cv[csMidiMsg] = uint8_t((slots >> 2) & 3) + 1;
    cv[csNoteAttr] = uint8_t((slots >> 4) & 1);
    cv[csTextEvent] = uint8_t((slots >> 5) & 3);
    // Bits 5 and 6 also feed the text slot, so the two do not vary independently. The sum runs
    // from 0 to 4: slots 0xE0 gives text 3 and symbol 3 + 1 = 4.
    cv[csScoreSymbol] = uint8_t((slots >> 6) & 3) + uint8_t((slots >> 5) & 1);
    try {
        switch (which) {
        case 0:
            RoundTrip(input, format, [](TReader &r) { return TAttributeList::CreateFromReader(r); },
                      [](TAttributeList &l, TWriter &w) { l.WriteToStream(w); });
            break;
        case 1:
            RoundTrip(input, format, [](TReader &r) { return TNoteCounterColl::CreateFromReader(r); },
                      [](TNoteCounterColl &l, TWriter &w) { l.WriteToStream(w); });
            break;
        case 2:
            RoundTrip(input, format, [](TReader &r) { return TGlobalCtrlColl::CreateFromReader(r); },
                      [](TGlobalCtrlColl &l, TWriter &w) {
                          l.WriteToStream(w);
                          l.TempoAtTick(NoTick);
                      });
            break;
        case 4:
            RoundTrip(input, format, [](TReader &r) { return TStrCounterColl::CreateFromReader(r); },
                      [](TStrCounterColl &l, TWriter &w) { l.WriteToStream(w); });
            break;
        case 5:
            RoundTrip(input, format, [](TReader &r) { return TMetaStrCounterColl::CreateFromReader(r); },
                      [](TMetaStrCounterColl &l, TWriter &w) {
                          l.WriteToStream(w);
                          (void)l.GetResolution();
                      });
            break;
        case 6:
            RoundTrip(input, format, [](TReader &r) { return TGraficCollection::CreateFromReader(r); },
                      [](TGraficCollection &l, TWriter &w) { l.WriteToStream(w); });
            break;
        case 7:
            RoundTrip(input, format, [](TReader &r) { return TSysexCounterColl::CreateFromReader(r); },
                      [](TSysexCounterColl &l, TWriter &w) { l.WriteToStream(w); });
            break;
        // Only remainder 3 arrives here. The message is wrapped in a unique_ptr because RoundTrip
        // dereferences whatever read returns.
        default:
            RoundTrip(input, format, [](TReader &r) { return std::make_unique<TSysexMsg>(TSysexMsg::CreateFromReader(r)); },
                      [](TSysexMsg &m, TWriter &w) {
                          m.WriteToStream(w);
                          uint8_t out[255];
                          m.CopyForOutput(out, sizeof out);
                          (void)m.GetText();
                      });
            break;
        }
    } catch (const EReadError &) {
    } catch (const ERangeError &) {
    }
    return 0;
}
