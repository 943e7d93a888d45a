// Any bytes given to the key map readers either read or raise a read error;
// a map read from records writes, reads back and writes the same bytes.
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TTonartListe.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const TBytes input(data + 1, data + size);
    TFileFormat format;
    format.Version = (data[0] & 1) ? 2 : 5;
    format.ClassVersions[csKeyEntry] = (data[0] & 4) ? 1 : 0;
    try {
        if (data[0] & 2) {
            TTonartListe map;
            int index = 0;
            map.ReadText(SplitIniLines(input), index, "</TuneList>");
            map.KeyAtBar(5);
            map.TransposeKeysInRange(-13, 0, 100000);
            return 0;
        }
        TReader reader(input, format);
        auto first = TTonartListe::CreateFromReader(reader);
        TWriter w1(5);
        first->WriteToStream(w1);
        TReader back(w1.Data(), w1.Format());
        auto second = TTonartListe::CreateFromReader(back);
        TWriter w2;
        second->WriteToStream(w2);
        if (w1.Data() != w2.Data() || !back.AtEnd())
            std::abort();
        second->KeyAtBar(3);
        second->SetKeyAtBar(3, 768, 9);
        second->TransposeKeysInRange(7, 0, 1000000);
    } catch (const EQorError &) {
    }
    return 0;
}
