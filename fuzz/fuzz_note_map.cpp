// Any bytes given to the note map readers (tag 480 records and the text
// form) either read or raise an error of the program's own kinds; a map read
// from records writes, reads back and writes the same bytes.
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TNotenMap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const TBytes input(data + 1, data + size);
    TFileFormat format;
    format.Version = (data[0] & 1) ? 2 : 5;
    try {
        if (data[0] & 2) {
            TNotenMap map;
            int index = 0;
            map.ReadText(SplitIniLines(input), index, "</NoteMap>");
            for (int k = -1; k <= 128; ++k) {
                map.StaffPositionOfKey(k);
                map.NoteheadOfKey(k);
                map.ValueForKey(k);
            }
            return 0;
        }
        TReader reader(input, format);
        auto first = TNotenMap::CreateFromReader(reader);
        TWriter w1(5);
        first->WriteToStream(w1);
        TReader back(w1.Data(), w1.Format());
        auto second = TNotenMap::CreateFromReader(back);
        TWriter w2;
        second->WriteToStream(w2);
        if (w1.Data() != w2.Data() || !back.AtEnd())
            std::abort();
        second->RebuildKeyTable();
        second->KeyForStaffPosition(60);
    } catch (const EQorError &) {
    }
    return 0;
}
