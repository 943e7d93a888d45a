/*
 * Builds and copies notes that own their attribute list, and looks up or removes a part's slur
 * ends in it; a note without attributes has a null list, which the slur methods accept.
 */
#include "song/TNoteMsg.h"

TNoteMsg::TNoteMsg(uint8_t key, int32_t tag, const TAttributeList *attributes, uint32_t flags,
                   int32_t length, int32_t start, uint8_t offVelocity, uint8_t velocity)
    : Key(key), Velocity(velocity), OffVelocity(offVelocity), Start(start), Length(length),
      Flags(flags), Tag(tag)
{
    if (attributes)
        Attributes = TAttributeList::CreateCopy(attributes);
}

std::unique_ptr<TNoteMsg> TNoteMsg::CreateCopy(const TNoteMsg &s)
{
    auto n = std::make_unique<TNoteMsg>(s.Key, 0, s.Attributes.get(), s.Flags, s.Length, s.Start,
                                        s.OffVelocity, s.Velocity);
    return n;
}

// Null also when the attribute found is not a TBogenAttribut. The result still belongs to the
// note's list.
TBogenAttribut *TNoteMsg::FindSlur(int32_t part, bool start) const
{
    if (!Attributes)
        return nullptr;
    return dynamic_cast<TBogenAttribut *>(Attributes->FindForPart(part, start ? atSlurStart : atSlurEnd));
}

void TNoteMsg::RemoveSlur(int32_t part, bool start)
{
    if (!Attributes)
        return;
    if (start)
        Attributes->RemoveSlurStart(part);
    else
        Attributes->RemoveSlurEnd(part);
}
