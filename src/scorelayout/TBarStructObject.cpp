/*
 * Hands out single beat and group records for reading or writing, each index checked first.
 */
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
