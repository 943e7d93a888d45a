// Any bytes read as the binary form of an accordion layout either read or
// raise EReadError; a layout that read writes and reads back the same.  The
// first 256 bytes also go through the compact code of old track records.
#include "scorelayout/THarmonicaLayout.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (size >= 257) {
        try {
            THarmonicaLayout::CreateFromCode(TBytes(data + 1, data + 257));
        } catch (const EReadError &) {
        }
    }
    // First byte: format version 2 or 5, and the bass-note layout version.
    const int16_t version = (data[0] & 1) ? 2 : 5;
    TFileFormat format;
    format.Version = version;
    format.ClassVersions[csAccordionLayout] = (data[0] & 2) ? 1 : 0;
    TReader reader(TBytes(data + 1, data + size), format);
    try {
        auto layout = THarmonicaLayout::CreateFromReader(reader);
        if (format.Slot(csAccordionLayout) == 0)
            return 0; // written back it would carry four notes
        TWriter writer(version);
        try {
            layout->WriteToStream(writer);
        } catch (const ERangeError &) {
            return 0; // a value too big for a 2-byte field is refused
        }
        TReader back(writer.TakeData(), format);
        auto copy = THarmonicaLayout::CreateFromReader(back);
        if (copy->Druck != layout->Druck || copy->BassLabel != layout->BassLabel ||
            copy->BassPull != layout->BassPull || copy->Instr != layout->Instr || !back.AtEnd())
            std::abort();
    } catch (const EReadError &) {
    }
    return 0;
}
