/*
 * Reads and writes the three-word header in front of a stored list.
 */
#include "base/TQorList.h"

uint16_t TQorListHeader::ReadHeader(TReader &reader)
{
    StreamCount = reader.ReadWord();
    const uint16_t capacity = reader.ReadWord();
    reader.ReadWord(); // always 8; carries no meaning for the reader
    return capacity;
}

void TQorListHeader::WriteHeaderFor(TWriter &writer, std::size_t count)
{
    // Checked before the first write, so a refused list leaves the stream and StreamCount
    // untouched: 65535 items pass, 65536 throw.
    if (count > 0xFFFF)
        throw ERangeError("a list of " + std::to_string(count)
                          + " items is too long to be stored (at most 65535)");
    StreamCount = int32_t(count);
    writer.WriteWord(uint16_t(count));
    writer.WriteWord(uint16_t(count));
    StreamCount = 8;
    writer.WriteWord(8);
}
