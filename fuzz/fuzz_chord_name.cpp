// Any chord text parses or is "no chord"; a parsed chord formats, transposes
// and makes an XF chord body that reads back; any XF body reads as text.
#include "scorelayout/ChordNames.h"

#include "base/QorErrors.h"

#include <cstdlib>

// Sends one text through the chord parser and, if a chord results, through formatting and
// transposing, then through the conversion to an XF body and back. The first byte supplies the
// options and the rest is the text. Explicit aborts guard the parser's result and the body's
// layout; the other calls only have to finish without crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 256)
        return 0;
    const uint8_t flags = data[0];
    const bool german = flags & 1;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    ChordRecord r;
    std::string root = text;
    const bool ok = ParseChordName(r, root, german);
    if (!ok && !r.NoChord)
        std::abort();
    if (ok && !r.NoChord) {
        if (r.ExtensionCount > 4)
            std::abort();
        TChordNameStyle style;
        style.Maj7Style = flags >> 1 & 3;
        style.MinorStyle = flags >> 3 & 3;
        style.DimStyle = flags >> 5 & 3;
        style.AddWord = flags & 0x80;
        std::string spelled = root;
        FormatChordName(r, spelled, flags & 2, style);
        try {
            // Reuses the flag byte for its numbers: 255 gives 255 % 12 = 3 and 255 % 25 - 12 = -7,
            // the last argument staying within -12 to 12.
            TransposeChordRecord(r, flags % 12, flags & 4, german, int(flags % 25) - 12);
        } catch (const ERangeError &) {
        }
    }
    const TBytes body = ChordTextToXFChord(text, german);
    if (!body.empty()) {
        if (body.size() != 7 || body[0] != 0x43 || body[1] != 0x7B || body[2] != 0x01)
            std::abort();
        // The reader takes the body without its three leading bytes, so it gets the remaining
        // four.
        XFChordToChordText(TBytes(body.begin() + 3, body.end()));
    }
    XFChordToChordText(TBytes(data, data + size));
    std::string suffix;
    GetChordVariantSuffix(text, suffix);
    FormatLyricSyllable(text, flags & 1);
    return 0;
}
