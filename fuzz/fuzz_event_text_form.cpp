// Any text given to the readers of the text form of events (MIDI messages
// with attributes, text, meta, system-exclusive events and score symbols)
// either reads or raises a read error, and never reads past its lines.
#include "base/QorErrors.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 5;
    TTextLines lines;
    std::string line;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(char(data[i]));
        }
    }
    lines.push_back(line);
    std::size_t cursor = 0;
    try {
        switch (which) {
        case 0: {
            TNoteCounterColl l;
            l.ReadText(lines, cursor, "</List>");
            break;
        }
        case 1: {
            TStrCounterColl l;
            l.ReadText(lines, cursor, "</List>");
            for (const auto &e : l)
                (void)DecodeFontText(e->Text);
            break;
        }
        case 2: {
            TMetaStrCounterColl l;
            l.ReadText(lines, cursor, "</List>");
            (void)l.GetResolution();
            break;
        }
        case 3: {
            TSysexCounterColl l;
            l.ReadText(lines, cursor, "</List>");
            for (const auto &e : l)
                (void)e->Msg.GetText();
            break;
        }
        default: {
            TGraficCollection l;
            l.ReadText(lines, cursor, (data[0] & 0x80) != 0, "</List>");
            break;
        }
        }
    } catch (const EReadError &) {
    } catch (const ERangeError &) {
    }
    if (cursor > lines.size())
        std::abort();
    return 0;
}
