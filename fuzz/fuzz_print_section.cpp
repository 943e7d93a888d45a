// Print sections from any bytes.  The first byte chooses the form: bit 0 the
// text form, else the binary form with the section class version 0-2 in
// bits 1-2.  Whatever reads is written, and from then on reading and writing
// keep the bytes.
#include "scorelayout/TPrintSectionData.h"

#include "FuzzTextLines.h"
#include "SettleRoundTrip.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <cstdlib>

namespace {

// The format the input bytes are read in: format 5 with stream texts and
// that section class version.
TFileFormat InputFormat(uint8_t sectionVersion)
{
    TFileFormat f;
    f.ClassVersions[csStringFlag] = 2;
    f.ClassVersions[csPrintSection] = sectionVersion;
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
            TTextLines lines = FuzzTextLines(data + 1, size - 1);
            TPrintSectionData s;
            s.SetDefaults();
            std::size_t index = 0;
            s.ReadText(lines, index, "</PrintSectionList>");
            SettleRoundTrip(s);
            return 0;
        }
        TReader r(TBytes(data + 1, data + size), InputFormat(uint8_t(((how >> 1) & 3) % 3)));
        SettleRoundTrip(*TPrintSectionData::CreateFromReader(r));
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    }
    return 0;
}
