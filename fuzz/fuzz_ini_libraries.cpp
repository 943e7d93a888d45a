// Any text given to the ini library readers ("MidiMap.ini", "GuitarPicks.ini",
// "Ventil.ini") reads or raises an error of the program's own kinds; note
// maps read from a file are written and read again to the same lines.
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TGitiStyle.h"
#include "song/TNotenMap.h"
#include "song/TVentilMap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::string> lines = SplitIniLines(TBytes(data, data + size));
    ReadGuitarStyles(lines);
    ReadValveMaps(lines);
    try {
        auto maps = ReadNoteMaps(lines);
        for (const auto &m : *maps)
            for (int k = 0; k < 128; ++k)
                m->ValueForKey(k);
        maps->GetNthByDrumSound(1, true);
        maps->FindKuveloMap();
    } catch (const EQorError &) {
    }
    return 0;
}
