#pragma once
// The messages of one tick, in descending order of Data1.  One message is
// held in place (most ticks hold one); more go to a heap array.  Pointers to
// messages stay valid until the list is next changed.

#include "base/QorStream.h"
#include "song/TMidiMsg.h"

#include <cstdint>
#include <new>

class TMidiList {
public:
    TMidiList() noexcept {}
    ~TMidiList() { Clear(); }
    TMidiList(TMidiList &&other) noexcept;
    TMidiList &operator=(TMidiList &&other) noexcept;
    TMidiList(const TMidiList &) = delete;
    TMidiList &operator=(const TMidiList &) = delete;

    static TMidiList CreateCopy(const TMidiList &src);
    static TMidiList CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    TMidiMsg *Items(int index);
    const TMidiMsg *Items(int index) const;
    TMidiMsg *operator[](int index) { return Items(index); }
    TMidiMsg *begin() { return Data(); }
    TMidiMsg *end() { return Data() + FCount; }
    const TMidiMsg *begin() const { return Data(); }
    const TMidiMsg *end() const { return Data() + FCount; }

    TMidiMsg *Add(TMidiMsg msg);
    TMidiMsg *Insert(int index, TMidiMsg msg);
    TMidiMsg Extract(int index);
    void Delete(int index) { Extract(index); }
    void Clear();

    // Inserts before the older messages of the same Data1; a message equal
    // in status and data bytes to one already held is dropped.  Returns the
    // message held.
    TMidiMsg *AddUnique(uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags = 0,
                        const TAttributeList *attributes = nullptr);
    // The first message matching the three values (-1 = any): 1 with its
    // index, else -1 with index 0x7FFFFFFF and no message.
    int FindMsg(int status, int data1, int data2, int &index, TMidiMsg **msg = nullptr);
    int IndexOfMsg(const TMidiMsg *msg) const;

private:
    TMidiMsg *Data() { return FCapacity > 1 ? FHeap : &FOne; }
    const TMidiMsg *Data() const { return FCapacity > 1 ? FHeap : &FOne; }
    void Grow();

    union {
        TMidiMsg FOne;
        TMidiMsg *FHeap;
    };
    uint16_t FCount = 0;
    uint16_t FCapacity = 1; // 1: the message in place
};

bool MsgMatches(const TMidiMsg &m, int status, int data1, int data2);
