// The device editor's text import: the first byte chooses the member file
// of an instrument family, of a drum set, or the message file; the rest is
// the file.  Any text imports or raises ETextImportError, and a refused
// file leaves the family as it was.
#include "base/AnsiText.h"
#include "devices/DeviceTextExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0] % 3;
    const TLines lines = SplitTextLines(AnsiToUtf8(std::string(reinterpret_cast<const char *>(data + 1), size - 1)));
    const uint8_t kind = choice == 0 ? fkInstruments : choice == 1 ? fkDrumSet : fkSysex;
    TInstrFamily family("Fuzz", kind, 0);
    if (kind == fkSysex)
        family.Members.Add(std::make_unique<TSysex>("Kept", "F0 F7"));
    else
        family.Members.Add(std::make_unique<TInstrument>("Kept", 0, 0, 0, 0));
    try {
        if (kind == fkSysex) {
            ImportSysexText(family, lines);
            ImportSysexText(family, ExportSysexText(family));
        } else {
            ImportMembersText(family, lines);
            ImportMembersText(family, ExportMembersText(family));
        }
    } catch (const ETextImportError &) {
        if (family.Count() != 1 || family.GetItem(0)->GetName() != "Kept")
            __builtin_trap();
    }
    return 0;
}
