/*
 * Creates, copies, reads and writes one tick's entry: its tick and the list of messages at it. The
 * record's fixed head is handled here, while the messages themselves are left to the list.
 */
#include "song/TMidiCounter.h"

TMidiCounter TMidiCounter::CreateWithMsg(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2,
                                         uint16_t flags, const TAttributeList *attributes)
{
    TMidiCounter c(tick);
    c.Messages.Add(TMidiMsg(status, data1, data2, flags, attributes));
    return c;
}

TMidiCounter TMidiCounter::CreateCopy(const TMidiCounter &src)
{
    TMidiCounter c(src.Tick);
    c.Messages = TMidiList::CreateCopy(src.Messages);
    return c;
}

TMidiCounter TMidiCounter::CreateFromReader(TReader &reader)
{
    TMidiCounter c;
    c.ReadRecord(reader, TMidiMsg::RecordTail(reader.Format()));
    return c;
}

void TMidiCounter::ReadRecord(TReader &reader, TMsgRecordTail tail)
{
    // Tag (carries nothing), tick, then the list header: count, capacity
    // and its mark, of which only the count matters.
    const uint8_t *p = reader.Take(RecordHeadBytes);
    // The tag fills bytes 0 and 1, the tick 2 to 5 and the count 6 and 7. The last four of the
    // twelve bytes are taken but not used.
    Tick = int32_t(UInt32At(p + 2));
    Messages.ReadRecords(reader, WordAt(p + 6), tail);
}

void TMidiCounter::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(205);
    writer.WriteInt32(Tick);
    Messages.WriteToStream(writer);
}
