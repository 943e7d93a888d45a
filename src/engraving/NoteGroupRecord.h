#pragma once
// The records in which the note renderers hand a chord or beam group of up to
// 16 items to the stem, beam, flag, articulation and tuplet routines, and the
// ledger-line extents of a chord; the fixed geometry of each staff kind.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int MaxGroupItems = 16;

// Entries 1..16; any other index is a range error, never a read outside.
template <class T>
class TGroupEntries {
public:
    T& operator[](int i) { return FItems[Slot(i)]; }
    const T& operator[](int i) const { return FItems[Slot(i)]; }
    // The entry, or a zero value for an index outside 1..16 (an item after
    // the last of a walk).
    T Or0(int i) const { return (i >= 1 && i <= MaxGroupItems) ? FItems[std::size_t(i - 1)] : T{}; }
private:
    static std::size_t Slot(int i);
    std::array<T, MaxGroupItems> FItems{};
};

// Entry kinds.
enum : uint8_t { ekRest = 1, ekNote = 2, ekBeamRest = 6 };

inline bool StemIsUp(int stemCode) { return stemCode == 1 || stemCode == 3; }

struct NoteGroupRecord {
    uint8_t Count = 0;       // index of the last item
    uint8_t First = 0;       // index of the first item of the beam
    uint8_t Direction = 0;   // 1, 3 stems up; 2, 4 stems down
    uint8_t Falling = 0;
    uint8_t Rising = 0;
    uint8_t RestInBeam = 0;
    uint8_t ExtremeStep = 0;
    // Element kind of the tuplet the group forms (its value decides the
    // number printed over it); 0 for a triplet or no tuplet.
    uint8_t TupletKind = 0;
    int32_t ValueCode = 0;   // largest element kind of the items
    TGroupEntries<int32_t> TopStep;
    TGroupEntries<uint8_t> ShiftedLeft;
    TGroupEntries<int32_t> BottomStep;
    TGroupEntries<uint8_t> ShiftedRight;
    TGroupEntries<int32_t> X;
    TGroupEntries<uint8_t> BeamCode;
    TGroupEntries<uint8_t> StemCode;
    TGroupEntries<uint8_t> EntryKind;
    TGroupEntries<uint8_t> ElementKind;
    TGroupEntries<int32_t> HeadEndY;
    TGroupEntries<int32_t> StemTipY;
};

// Per chord and side; left and right are offsets in staff units from the
// chord's column.  Kind 0 no lines, 1 the main column, 2 and 3 a displaced
// second column too.
struct LedgerLineRecord {
    int32_t Kind = 0;
    int32_t FirstStep = 0;
    int32_t SecondStep = 0;
    int32_t Unused1 = 0;
    int32_t FirstLeft = 0;
    int32_t SecondLeft = 0;
    int32_t Unused2 = 0;
    int32_t FirstRight = 0;
    int32_t SecondRight = 0;
    int32_t Unused3 = 0;
};

struct TStaffKindRow {
    int Y0;          // y of step 0 below the top line, at zoom 1
    int LedgerAbove; // first ledger step above
    int LedgerBelow; // first ledger step below
};

// Rows of key types 0..12; any other key type takes the treble row.
const TStaffKindRow& StaffKindGeometry(int keyType);

// The number printed over a tuplet group of this element kind: 5, 7, 9, 10
// or 11 for the quintuplet to undecuplet values, else 3.
int TupletNumber(int elementKind);
