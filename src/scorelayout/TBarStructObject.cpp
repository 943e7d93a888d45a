#include "scorelayout/TBarStructObject.h"

#include "scorelayout/TableIndex.h"

uint32_t &TBarStructObject::Beat(int index)
{
    return BeatRecords[TableIndex(index, BeatRecords.size())];
}

uint32_t &TBarStructObject::Group(int index)
{
    return GroupRecords[TableIndex(index, GroupRecords.size())];
}

uint32_t TBarStructObject::BeatFlags(int index) const
{
    return BeatRecords[TableIndex(index, BeatRecords.size())];
}

// Meters with more beam groups than records, or none at all, read as plain
// groups.
uint32_t TBarStructObject::GroupFlags(int index) const
{
    return index >= 0 && index < GroupRecordCount ? GroupRecords[std::size_t(index)] : 0;
}
