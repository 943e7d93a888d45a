#include "scorelayout/TBarStructObject.h"

#include "base/CheckedMath.h"

uint32_t &TBarStructObject::Beat(int index)
{
    return BeatRecords[CheckedIndex(index, BeatRecords.size())];
}

uint32_t &TBarStructObject::Group(int index)
{
    return GroupRecords[CheckedIndex(index, GroupRecords.size())];
}

uint32_t TBarStructObject::BeatFlags(int index) const
{
    return BeatRecords[CheckedIndex(index, BeatRecords.size())];
}

// Meters with more beam groups than records, or none at all, read as plain
// groups.
uint32_t TBarStructObject::GroupFlags(int index) const
{
    return index >= 0 && index < GroupRecordCount ? GroupRecords[std::size_t(index)] : 0;
}
