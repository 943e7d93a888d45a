/*
 * Holds the metre and key tables and the lookups into them. The metre functions convert between a
 * list index and a metre, the key functions share one key index across names, signature sizes and
 * the flat test.
 */
#include "base/MusicTables.h"

#include "base/CheckedMath.h"

const TMeterEntry MeterList[MeterListCount] = {
    {2, 2},  {3, 2}, {4, 2}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4},  {8, 4},  {9, 4},  {10, 4},
    {11, 4}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 8},
};

namespace {

const char *const KeyNames[KeyNameCount] = {"C ", "C#", "Db", "D ", "Eb", "E ", "F ", "F#", "Gb", "G ",
                                            "Ab", "A ", "Bb", "H ", "B ", "Cb", "D#", "G#", "A#"};

// Runs parallel to KeyNames: index 4 is "Eb" with 3 accidentals, and IsFlatKey(4) is true.
const int AccidentalCount[SignatureKeyCount] = {0, 7, 5, 2, 3, 4, 1, 6, 6, 1, 4, 3, 2, 5, 5, 7};

} // namespace

TMeterEntry MeterFromComboIndex(int index) { return MeterList[CheckedIndex(index, MeterListCount)]; }

int MeterToComboIndex(int numerator, int denominator)
{
    // The offsets rest on the order of MeterList, where halves start at index 0, quarters at 3 and
    // eighths at 14: 6/8 gives 6 + 12 = 18.
    int index;
    switch (denominator) {
    case 2: index = numerator - 2; break;
    case 8: index = numerator + 12; break;
    default: index = numerator + 2; break; // 4 and every other
    }
    return (index < 0 || index >= MeterListCount) ? 5 : index;
}

void GetKeyName(int key, std::string &name)
{
    if (key >= 0 && key < KeyNameCount)
        name = KeyNames[key];
}

std::string GetKeyName(int key)
{
    std::string name;
    GetKeyName(key, name);
    return name;
}

int KeyAccidentalCount(int key) { return (key >= 0 && key < SignatureKeyCount) ? AccidentalCount[key] : 0; }

bool IsFlatKey(int key)
{
    switch (key) {
    case 2:
    case 4:
    case 6:
    case 8:
    case 10:
    case 12:
    case 15: return true;
    default: return false;
    }
}
