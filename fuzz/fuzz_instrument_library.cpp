// Any bytes given to the binary library and device-file readers either read
// or raise EReadError.  What was read writes, reads back to the same bytes,
// and goes through the text form.
#include "base/QorErrors.h"
#include "devices/TInstrLib.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TBytes bytes(data, data + size);
    TOutDevice::SystemOutPortCount = 8;
    try {
        auto lib = TInstrLib::LoadFromBytes(bytes);
        const TBytes written = lib->SaveToBytes(5);
        auto again = TInstrLib::LoadFromBytes(written);
        if (again->SaveToBytes(5) != written)
            std::abort();
        auto text = TInstrLib::CreateFromTextLines(lib->TextLines(), "fuzz");
        text->TextLines();
        lib->SaveToBytes(2);
    } catch (const EReadError &) {
    } catch (const ERangeError &) {
        // Format 2 holds 2-byte integers and 254-character texts only.
    }
    try {
        auto device = ReadDeviceFileBytes(bytes);
        const TBytes written = WriteDeviceFileBytes(*device, 5);
        if (WriteDeviceFileBytes(*ReadDeviceFileBytes(written), 5) != written)
            std::abort();
        device->TextDeviceFile();
    } catch (const EReadError &) {
    }
    return 0;
}
