#pragma once
// A note made of a note-on and its note-off, built on demand for editors,
// undo records and searches.  An edit of many notes makes as many of them
// for its undo record: they come from the event pool, not the heap.

#include "song/TAttributeList.h"
#include "song/TEventPool.h"

#include <cstdint>
#include <memory>

class TNoteMsg : public TPooledNew<TNoteMsg> {
public:
    TNoteMsg() = default;
    TNoteMsg(uint8_t key, int32_t tag, const TAttributeList *attributes, uint32_t flags, int32_t length, int32_t start,
             uint8_t offVelocity, uint8_t velocity);
    // Every field but Tag, which becomes 0; the attributes deep-copied.
    static std::unique_ptr<TNoteMsg> CreateCopy(const TNoteMsg &src);

    int32_t GetVoice(int32_t part) const { return Attributes ? Attributes->GetNoteVoice(part) : 0; }
    // The slur start (flag set) or slur end attribute for the part.
    TBogenAttribut *FindSlur(int32_t part, bool start) const;
    void RemoveSlur(int32_t part, bool start);

    uint8_t Key = 0;
    uint8_t Velocity = 0;
    uint8_t OffVelocity = 0;
    int32_t Start = 0;
    // Ticks from note-on to note-off; the sounding-notes query stores the
    // note-off's absolute tick here instead.
    int32_t Length = 0;
    std::unique_ptr<TAttributeList> Attributes;
    uint32_t Flags = 0;
    int32_t Tag = -1;
};
