/*
 * Holds the index check behind the one-based group entries and the fixed lookups from key type to
 * staff geometry and from element kind to tuplet number.
 */
#include "engraving/NoteGroupRecord.h"

#include "base/CheckedMath.h"

template <class T>
std::size_t TGroupEntries<T>::Slot(int i)
{
    return CheckedIndex(i - 1, MaxGroupItems);
}

// Slot is defined in this file, so each element type the records use must be instantiated here or
// it fails to link.
template class TGroupEntries<int32_t>;
template class TGroupEntries<uint8_t>;

const TStaffKindRow& StaffKindGeometry(int keyType)
{
    static const TStaffKindRow treble{390, 40, 28};
    static const TStaffKindRow bass{270, 28, 16};
    static const TStaffKindRow alto{330, 34, 22};
    static const TStaffKindRow tenor{310, 32, 20};
    switch (keyType) {
    case 2: case 5: case 10: return bass;
    case 6: return alto;
    case 7: return tenor;
    default: return treble;
    }
}

int TupletNumber(int elementKind)
{
    switch (elementKind) {
    case 9: return 5;
    case 12: return 7;
    case 14: return 9;
    case 15: return 10;
    case 17: return 11;
    default: return 3;
    }
}
