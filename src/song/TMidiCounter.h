#pragma once
// One tick of MIDI channel events: the tick and every message at it.  In an
// event list each entry is a pooled node (TEventPool.h) that keeps its
// address while it is in the list.

#include "base/QorStream.h"
#include "song/TCounter.h"
#include "song/TMidiList.h"

class TMidiCounter : public TCounter {
public:
    TMidiCounter() = default;
    explicit TMidiCounter(int32_t tick) : TCounter(tick) {}
    TMidiCounter(TMidiCounter &&) noexcept = default;
    TMidiCounter &operator=(TMidiCounter &&) noexcept = default;

    static TMidiCounter CreateWithMsg(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2,
                                      uint16_t flags = 0, const TAttributeList *attributes = nullptr);
    static TMidiCounter CreateCopy(const TMidiCounter &src);
    static TMidiCounter CreateFromReader(TReader &reader);
    // Reads one entry record, with message records of that layout, into
    // this (empty) entry.
    void ReadRecord(TReader &reader, TMsgRecordTail tail);
    // The fixed start of an entry record: tag, tick and the header of its
    // message list.
    static constexpr std::size_t RecordHeadBytes = 12;
    void WriteToStream(TWriter &writer) const;

    uint8_t GetKind() const { return 32; }

    TMidiList Messages;
};

using TMidiCounterNode = TPooled<TMidiCounter>;
using TMidiCounterRef = TEventRef<TMidiCounter>;
