// Print tracks from any bytes.  The first byte chooses the form: bit 0 the
// text form, else the binary form; bits 1-3 the old binary form of class
// version 0-3 (format 2) or the current one.  Whatever reads is written in
// the current form, and from then on reading and writing keep the bytes.
#include "scorelayout/TPrintTrackObject.h"

#include "FuzzTextLines.h"
#include "SettleRoundTrip.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <cstdlib>
#include <string>

namespace {

// The format the input bytes are read in: format 2 with that print-track
// class version for the old forms, else format 5 with stream texts.
TFileFormat InputFormat(int old)
{
    TFileFormat f;
    if (old < 4) {
        f.Version = 2;
        f.Widths = {2, 6};
        f.ClassVersions[csPrintTrack] = uint8_t(old);
    } else {
        f.ClassVersions[csStringFlag] = 2;
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t how = data[0];
    try {
        if (how & 1) {
            const TTextLines lines = FuzzTextLines(data + 1, size - 1);
            TPrintTrackList list;
            std::size_t index = 0;
            list.ReadText(lines, index);
            SettleRoundTrip(list);
            return 0;
        }
        const int old = (how >> 1) & 7;
        TReader r(TBytes(data + 1, data + size), InputFormat(old));
        auto list = old < 4 ? TPrintTrackList::CreateFromReaderOld(r, old) : TPrintTrackList::CreateFromReader(r);
        SettleRoundTrip(*list);
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    }
    return 0;
}
