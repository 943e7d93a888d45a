// Any text given to the library and device text readers reads or raises
// EReadError (numbers beyond 32 bits); what was read writes as text and
// reads again, and writes in the binary form.
#include "base/AnsiText.h"
#include "base/QorErrors.h"
#include "devices/TInstrLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TLines lines = SplitTextLines(AnsiToUtf8(std::string(reinterpret_cast<const char *>(data), size)));
    try {
        auto lib = TInstrLib::CreateFromTextLines(lines, "fuzz.lbr");
        auto again = TInstrLib::CreateFromTextLines(lib->TextLines(), "fuzz.lbr");
        again->TextLines();
        lib->SaveToBytes(5);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (LineHasKey(lines[i], "<OutDevice>"))
                TOutDevice::ReadText(lines, i)->TextDeviceFile();
    } catch (const EReadError &) {
    }
    return 0;
}
