// Any bytes given to the file header reader either read or raise EReadError;
// a header that read writes and reads back again.
#include "base/QorErrors.h"
#include "base/TFileHeader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TReader reader(TBytes(data, data + size));
    try {
        if (!IsFileHeaderAt(reader))
            return 0;
        TFileHeader header = TFileHeader::CreateFromReader(reader);
        header.MakeCurrent(reader);
        if (header.FormatVersion == 1) // only read, never written
            return 0;
        TWriter writer(header.FormatVersion);
        header.WriteTo(writer);
        TReader back(writer.TakeData());
        const TFileHeader copy = TFileHeader::CreateFromReader(back);
        if (copy.Kind != header.Kind || copy.FormatVersion != header.FormatVersion || !back.AtEnd())
            std::abort();
    } catch (const EReadError &) {
    }
    return 0;
}
