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
    reader.ReadWord(); // tag
    TMidiCounter c(reader.ReadInt32());
    c.Messages = TMidiList::CreateFromReader(reader);
    return c;
}

void TMidiCounter::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(205);
    writer.WriteInt32(Tick);
    Messages.WriteToStream(writer);
}
