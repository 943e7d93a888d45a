// Score layouts from any bytes.  The first byte chooses the form: bit 0 the
// text form; else the current binary form with the layout version 4 or 5
// (bit 1) and the line-info and page class-version bytes (bits 2 and 3).
// With bit 4 the second byte chooses the file instead: its format version
// (bits 0-2: 0 to 7, so the current and the old binary form), the layout
// version (bits 3-5) and the string flag (bits 6-7), and bits 5-6 of the
// first byte the print-track class version; the layout is read
// through the entry point the song reader uses.  Whatever reads is
// written, and from then on reading and writing keep the bytes.
#include "scorelayout/TScoreData.h"

#include "FuzzTextLines.h"
#include "SettleRoundTrip.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <cstdlib>

namespace {

// The format the input bytes are read in: format 5 as this program writes
// it, with that layout version and those line-info and page class versions.
TFileFormat InputFormat(uint8_t how)
{
    TFileFormat f;
    f.ClassVersions = ProgramClassVersions4;
    f.ClassVersions[csScoreData] = (how & 2) ? 5 : 4;
    f.ClassVersions[csLineInfo] = (how >> 2) & 1;
    f.ClassVersions[csPage] = (how >> 3) & 1;
    return f;
}

// An old song file's format: its field widths and its class versions, with
// the layout version and string flag of the second byte.
TFileFormat FileFormat(uint8_t how, uint8_t file)
{
    TFileFormat f = InputFormat(how);
    f.Version = int16_t(file & 7);
    f.Widths = FieldWidthsOf(f.Version);
    f.ClassVersions[csScoreData] = (file >> 3) & 7;
    f.ClassVersions[csStringFlag] = file >> 6;
    f.ClassVersions[csPrintTrack] = (how >> 5) & 3;
    return f;
}

constexpr uint8_t ChooseFile = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t how = data[0];
    try {
        if (how & 1) {
            TTextLines lines = FuzzTextLines(data + 1, size - 1);
            TScoreData d;
            d.PrintSection = std::make_unique<TPrintSectionData>("Main");
            d.PrintSection->SetDefaults();
            d.GlobalGraficList = std::make_unique<TGraficCollection>();
            d.ResetForTextRead();
            std::size_t index = 0;
            d.ReadText(lines, index, "</ScoreData>");
            SettleRoundTrip(d);
            return 0;
        }
        if (how & ChooseFile) {
            if (size < 2)
                return 0;
            TReader r(TBytes(data + 2, data + size), FileFormat(how, data[1]));
            SettleRoundTrip(*TScoreData::CreateFromReader(r));
            return 0;
        }
        TReader r(TBytes(data + 1, data + size), InputFormat(how));
        SettleRoundTrip(*TScoreData::CreateFromReader(r));
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    } catch (const ERangeError &) {
    }
    return 0;
}
