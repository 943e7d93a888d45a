/*
 * Fills the program-wide notation font records, or a separate set of them, from one table of font
 * names. MakeNotationFonts builds a set without touching the globals, and SetupNotationFonts
 * copies such a set into them. ResetNotationFontRecords writes fixed start values straight into
 * the globals through the table's pointers.
 */
#include "base/NotationFontRecords.h"

#include "base/CheckedMath.h"

TFontSetting MainFontSetting;
TFontSetting SymbolFontSetting;
TFontSetting ChordFontSetting;
TFontSetting NoteFontSetting;

namespace {

struct TRecordName {
    TFontSetting *Record;
    const char *Name;
};

constexpr int RecordCount = 4;

const TRecordName *Records()
{
    static const TRecordName records[RecordCount] = {{&MainFontSetting, "ZE6"},
                                                     {&SymbolFontSetting, "VU6 Virudaz"},
                                                     {&ChordFontSetting, "DA5d Odizav"},
                                                     {&NoteFontSetting, "VE6 Zerez"}};
    return records;
}

void SetRecord(TFontSetting &r, const char *name, int size, int secondSize, double scale)
{
    r.Colour1 = 0xFFFFFF;
    r.Colour = 0;
    r.Name = name;
    r.Angle = 0;
    r.Size = size;
    r.Size2 = secondSize;
    r.Style = 0;
    r.Scale = scale;
}

} // namespace

void ResetNotationFontRecords()
{
    for (int i = 0; i < RecordCount; ++i)
        SetRecord(*Records()[i].Record, Records()[i].Name, 10, 10, 1.0);
}

TNotationFontSet MakeNotationFonts(int size, int secondSize, int dpi, double zoom)
{
    // Shrinks as the resolution grows: 600 dpi gives 96 / 600 = 0.16.
    const double scale = 96.0 / (dpi > 0 ? dpi : 96);
    TNotationFontSet set;
    // Must stand in the same order as Records(), because the loop pairs both by index and a swap
    // would give a record another one's font name.
    TFontSetting *records[RecordCount] = {&set.Main, &set.Symbol, &set.Chord, &set.Note};
    for (int i = 0; i < RecordCount; ++i)
        SetRecord(*records[i], Records()[i].Name, TruncToInt(size * zoom), TruncToInt(secondSize * zoom), scale);
    return set;
}

void SetupNotationFonts(int size, int secondSize, int dpi, double zoom)
{
    const TNotationFontSet set = MakeNotationFonts(size, secondSize, dpi, zoom);
    MainFontSetting = set.Main;
    SymbolFontSetting = set.Symbol;
    ChordFontSetting = set.Chord;
    NoteFontSetting = set.Note;
}
