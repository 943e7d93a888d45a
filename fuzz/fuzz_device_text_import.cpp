// The device editor's text import: the first byte chooses the member file
// of an instrument family, of a drum set, or the message file; the rest is
// the file.  A member file imports or raises ETextImportError, and a refused
// file leaves the family as it was; a message file appends the messages it
// could read and tells what stopped it.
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
    if (kind == fkSysex) {
        // Messages are appended, those before a line that stops the reading
        // included, and the family's own stay first.
        for (int round = 0; round < 2; ++round) {
            const int before = family.Count();
            const TSysexImportResult r = ImportSysexText(family, round == 0 ? lines : ExportSysexText(family));
            if (family.Count() != before + int(r.Appended) || family.GetItem(0)->GetName() != "Kept" ||
                r.Problem.empty() != (r.StopLine == 0))
                __builtin_trap();
        }
        return 0;
    }
    try {
        ImportMembersText(family, lines);
        ImportMembersText(family, ExportMembersText(family));
    } catch (const ETextImportError &) {
        if (family.Count() != 1 || family.GetItem(0)->GetName() != "Kept")
            __builtin_trap();
    }
    return 0;
}
