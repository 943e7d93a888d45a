/*
 * Builds the description of a file format that a writer follows: field widths and a vector of
 * class versions. ForWriting combines the other functions, which depend on the version number
 * alone.
 */
#include "base/TFileFormat.h"

// Indexed by TClassSlot: csSong is slot 2 and has 6, 7 and 9 in the three vectors.
const TClassVersions ProgramClassVersions2 = {3, 3, 6, 7, 1, 3, 1, 2, 1, 1, 2, 2, 1, 1, 1, 2, 1, 1,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const TClassVersions ProgramClassVersions3 = {3, 3, 7, 8, 1, 5, 1, 3, 1, 1, 3, 3, 1, 1, 3, 4, 3, 2,
                                              2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const TClassVersions ProgramClassVersions4 = {3, 3, 9, 9, 1, 5, 1, 3, 1, 1, 3, 3, 1, 1, 3, 5, 3, 2,
                                              2, 1, 1, 0, 1, 1, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0};

const TClassVersions &ProgramClassVersionsOf(int16_t version)
{
    switch (version) {
    case 2:
        return ProgramClassVersions2;
    case 3:
        return ProgramClassVersions3;
    default:
        return ProgramClassVersions4;
    }
}

void SetHeaderSlots(TClassVersions &v, int16_t version)
{
    switch (version) {
    case 3:
    case 4:
        v[csSysexDef] = 3;
        v[csStringFlag] = 2;
        break;
    case 5:
        v[csSysexDef] = 4;
        v[csStringFlag] = 2;
        break;
    // Format 2 and every unlisted version end here, whereas ProgramClassVersionsOf gives unlisted
    // versions the vector of 4 and 5.
    default:
        v[csSysexDef] = 2;
        v[csStringFlag] = 0;
        break;
    }
    v[csWave] = 0;
}

TFieldWidths FieldWidthsOf(int16_t version)
{
    return version == 2 ? TFieldWidths{2, 6} : TFieldWidths{4, 8};
}

TFileFormat TFileFormat::ForWriting(int16_t version)
{
    TFileFormat f;
    f.Version = version;
    f.Widths = FieldWidthsOf(version);
    // This is a copy, so setting the header slots next leaves the shared constants unchanged. For
    // format 5 slot 10 goes from 3 to 4 and slot 19 from 1 to 0.
    f.ClassVersions = ProgramClassVersionsOf(version);
    SetHeaderSlots(f.ClassVersions, version);
    return f;
}
